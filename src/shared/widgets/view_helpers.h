#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QCalendarWidget;
class QEvent;
class QFont;
class QLabel;
class QMargins;
class QPlainTextEdit;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class QWidget;

namespace qm::ui {

// A vertical layout with padding that keeps its content in the middle; the
// caller adds the widgets and then the closing stretch.
QVBoxLayout* centredColumn(QWidget* owner);

// `content` in a new widget, centred and at most theme::readableWidth wide
// (the whole width below it): forms and text keep a readable width on a
// wide window.
QWidget* readableColumn(QWidget* content);

// The whole pixels `text` needs in `font`: its advance rounded up, so that
// eliding it to this width never cuts it (QFontMetrics::horizontalAdvance
// rounds to the nearest pixel, which can be a fraction short).
int textWidth(const QFont& font, const QString& text);

// A tooltip that shows `text` as it is: Qt reads a tooltip that looks like
// markup as rich text (server text such as a name or a message must never be).
QString plainToolTip(const QString& text);

// A plain text field of a few lines: it grows from `minLines` to
// `maxLines`, then scrolls. Tab moves on instead of typing a tab.
QPlainTextEdit* linesField(int minLines, int maxLines, QWidget* parent);

// The month calendar of the day pickers on the app's Spanish screens: the
// month and day names that Qt draws in Spanish ("marzo", "lun"), whatever
// the system's locale, and weeks from Monday.
QCalendarWidget* spanishCalendar(QWidget* parent);
// A plain-text label in a font and colour.
QLabel* plainText(const QString& text, const QFont& font, const QColor& color, QWidget* parent, bool wrap = false);

// The text with a break opportunity (a zero-width space) every few
// characters of each word longer than a line holds, other text unchanged:
// for a wrapped label of a list row that shows a stranger's text (a title of
// one long word), which then never widens its list. Not for a text the user
// copies or that is an address.
QString breakableText(const QString& text);

// A plain-text label, centred and wrapped, in a font and colour.
QLabel* centredText(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

// Sets a label's text colour through its palette. A colour that is one of the
// theme's roles stays that role: when the app turns light or dark the widget
// takes the role's colour of the new theme.
void setTextColor(QWidget* widget, const QColor& color);

// Sets a style sheet unless the widget has it already: a new one polishes the
// widget and all its children again, which is slow on a large page.
void setStyleSheetIfChanged(QWidget* widget, const QString& sheet);

// Puts a new column of `items` (top to bottom, none skipped, a stretch after
// them) into `scroll` in place of its widget, keeping the scroll position;
// the old column is deleted later. Answers the new column.
QWidget* replaceScrollColumn(QScrollArea* scroll, const QList<QWidget*>& items, const QMargins& margins, int spacing);

// For a widget's changeEvent: on a palette change (the app turned light or
// dark) runs `restyle` once, queued, after the application's style sheet has
// polished the widgets again (which puts back the palettes they had).
// `pending` is the widget's own flag that folds several changes into one.
void restyleAfterPaletteChange(QWidget* widget, const QEvent* event, bool& pending, std::function<void()> restyle);

// A looping animation from `from` to `to` that runs only while `widget` is
// shown, calling onValue with each value (painted indicators use it).
QVariantAnimation* runWhileShown(QWidget* widget, qreal from, qreal to, int durationMs, std::function<void(qreal)> onValue);

// Escape pressed while `widget` has the focus calls `act` and goes no further:
// no shortcut of the window (leaving the page) sees it.
void onEscape(QWidget* widget, std::function<void()> act);

} // namespace qm::ui
