/*
 * Builds the common skeleton of a board page: fillWithFrame puts a page frame into the page, then
 * setScrollingRows or setScrollingForm gives that frame its scrolling content and hands back the
 * layout to fill. Both go through one helper and differ in margins and spacing. clearRows empties
 * such a layout before it is filled again, and the remaining two functions tie a refetch to the
 * page and its container.
 */
#include "features/boards/screens/row_page.h"

#include "framework/state/provider_scope.h"

#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

QVBoxLayout* setScrollingColumn(ui::PageFrame* frame, QWidget*& column, QMargins margins, int spacing)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    column = new QWidget(scroll);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(margins);
    rows->setSpacing(spacing);
    scroll->setWidget(column);
    frame->setContent(scroll);
    return rows;
}

} // namespace

ui::PageFrame* fillWithFrame(QWidget* page, const QString& title, std::function<void()> back)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new ui::PageFrame(title, std::move(back), page);
    layout->addWidget(frame);
    return frame;
}

QVBoxLayout* setScrollingRows(ui::PageFrame* frame, QWidget*& list)
{
    return setScrollingColumn(frame, list, QMargins(16, 8, 16, 8), 0);
}

QVBoxLayout* setScrollingForm(ui::PageFrame* frame)
{
    QWidget* body = nullptr;
    return setScrollingColumn(frame, body, QMargins(16, 16, 16, 16), 12);
}

void clearRows(QVBoxLayout* rows)
{
    // A layout item does not own its widget, so both are deleted. This happens at once, so
    // pointers to the old rows dangle afterwards.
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

std::function<void()> refetchFrom(QWidget* page, std::function<void(state::Container&)> refetch)
{
    // The page may be gone by the time this runs, so each call checks the guard and looks the
    // container up afresh.
    const QPointer<QWidget> guard(page);
    return [guard, refetch] {
        if (state::Container* c = guard ? state::ProviderScope::containerOf(guard) : nullptr)
            refetch(*c);
    };
}

} // namespace qm::boards
