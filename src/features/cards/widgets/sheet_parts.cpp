/*
 * Makes the small themed widgets that sheets and sections share. Fonts and colours are read from
 * the current theme when a widget is made, and each widget belongs to the parent passed in.
 */
#include "features/cards/widgets/sheet_parts.h"

#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

} // namespace

QLabel* sheetTitle(const QString& text, QWidget* parent)
{
    QFont font = t().font(theme::TextRole::titleMedium);
    font.setBold(true);
    return ui::plainText(text, font, t().colors.onSurface, parent, true);
}

QLineEdit* sheetSearchField(const QString& hint, QWidget* parent)
{
    auto* search = new QLineEdit(parent);
    search->setPlaceholderText(hint);
    search->addAction(ui::makeIcon(ui::Icon::search, t().colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    return search;
}

QListWidget* sheetList(QWidget* parent, std::function<void(int row)> chosen, QLineEdit* search)
{
    auto* list = new QListWidget(parent);
    list->setFrameShape(QFrame::NoFrame);
    list->setIconSize(QSize(20, 20));
    // Passes on the row number as it is at the time of the pick, so a caller that refills the list
    // must keep its own data in the same order.
    auto pick = [list, chosen](QListWidgetItem* item) {
        if (chosen)
            chosen(list->row(item));
    };
    QObject::connect(list, &QListWidget::itemClicked, list, pick);
    QObject::connect(list, &QListWidget::itemActivated, list, pick);
    // The list is the context of the connection, so it ends when the list is destroyed, even if
    // the field lives on.
    if (search)
        QObject::connect(search, &QLineEdit::returnPressed, list, [list] {
            // Enter in the field picks nothing itself: it moves the focus to the first row, where
            // a further Enter chooses. An empty list leaves the focus in the field.
            if (list->count() > 0) {
                list->setFocus();
                list->setCurrentRow(0);
            }
        });
    return list;
}

QLabel* outlineSmall(const QString& text, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::bodySmall), t().colors.outline, parent, true);
}

QLabel* bodyText(const QString& text, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, parent, true);
}

} // namespace qm::cards
