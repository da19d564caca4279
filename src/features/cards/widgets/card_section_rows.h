#pragma once

// The small rows every section of the card page is made of: a section title
// with an optional "Edit" action, an icon-label-value row, the column's rule
// and the agent's next step.

#include "core/models/basic_records.h"
#include "shared/widgets/icons.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace qm::cards {

// The title in the small title style, bold; at the far right, only with an
// action, a text button with a pencil and "Edit".
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& title, std::function<void()> action = nullptr, QWidget* parent = nullptr);
    QString title() const;
    // The "Edit" button; null without an action.
    QPushButton* editButton() const { return edit_; }

private:
    QLabel* title_;
    QPushButton* edit_ = nullptr;
};

// An 18-point icon in the outline colour, the label and ": ", and the value
// taking the rest of the line.
class SectionRow : public QWidget {
    Q_OBJECT
public:
    SectionRow(ui::Icon icon, const QString& label, QWidget* value, QWidget* parent = nullptr);
    QString label() const;
    QWidget* value() const { return value_; }

private:
    QLabel* label_;
    QWidget* value_;
};

// The column's rule: its label and ": " in bold, then the value, or
// "sin dato" in the outline colour.
class ColumnRuleRow : public QWidget {
    Q_OBJECT
public:
    explicit ColumnRuleRow(const ColumnRule& rule, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* text_;
};

// The agent's next step in a tinted box under the caption "Próximo paso".
class NextStepBox : public QWidget {
    Q_OBJECT
public:
    explicit NextStepBox(const QString& text, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
};

// A value of a row that acts when clicked (and on Enter or Space when
// focused): a flat text button, or a plain label when there is no action.
QWidget* rowValue(const QString& text, const QColor& color, std::function<void()> onClick, QWidget* parent = nullptr);
// The same around any widget (badges).
QWidget* clickableValue(QWidget* content, std::function<void()> onClick, QWidget* parent = nullptr);

} // namespace qm::cards
