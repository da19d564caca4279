#include "features/boards/screens/row_page.h"

#include "shared/widgets/page_frame.h"

#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace qm::boards {

QVBoxLayout* setScrollingRows(ui::PageFrame* frame, QWidget*& list)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(0);
    scroll->setWidget(list);
    frame->setContent(scroll);
    return rows;
}

void clearRows(QVBoxLayout* rows)
{
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void onRefreshKey(QWidget* page, std::function<void()> refresh)
{
    auto* key = new QShortcut(QKeySequence::Refresh, page);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, page, std::move(refresh));
}

} // namespace qm::boards
