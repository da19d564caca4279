#pragma once

// The pieces the card page's sheets and sections are made of: a bold sheet
// title, a search field, a list of rows chosen by a click or Enter, and the
// small texts of the sections.

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace qm::cards {

QLabel* sheetTitle(const QString& text, QWidget* parent);
// A search field with the hint and a search icon.
QLineEdit* sheetSearchField(const QString& hint, QWidget* parent);
// A frameless list whose row `chosen` runs on a click or on Enter; Enter in
// `search` moves into the rows.
QListWidget* sheetList(QWidget* parent, std::function<void(int row)> chosen, QLineEdit* search = nullptr);

// Small text in the outline colour, and body text, both wrapping.
QLabel* outlineSmall(const QString& text, QWidget* parent);
QLabel* bodyText(const QString& text, QWidget* parent);

} // namespace qm::cards
