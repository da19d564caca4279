#pragma once

// The one dialog look of the application: a title over the content and a
// row of actions at the bottom right, left to right in the order they are
// added (the safe action first: "Cancel", then "Add"). It is modal over its
// window, which is dimmed for as long as the dialog is open.

#include "shared/theme/theme.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace qm::ui {

class PushButton;

class AppDialog : public QDialog {
    Q_OBJECT

public:
    // Opens over the window of `parent` and goes with `parent` (none: a
    // window of its own).
    AppDialog(QWidget* parent, const QString& title);
    ~AppDialog() override;

    QLabel* titleLabel() const { return title_; }
    // Where the dialog's own content goes, between the title and the actions.
    QVBoxLayout* contentLayout() const { return content_; }
    // Appends an action to the row.
    PushButton* addAction(const QString& text, theme::ButtonKind kind);
    // Appends a button made elsewhere (a MutationButton) to the row.
    void addActionButton(PushButton* button);
    // Enter runs the default action and Escape cancels. Unless one was made
    // the default, the last action is, or the first when the last is
    // destructive (Enter on a fresh dialog never destroys).
    PushButton* defaultAction() const;
    // The dimming over the parent's window while the dialog is open.
    QWidget* scrim() const { return scrim_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void undim();

    QLabel* title_;
    QVBoxLayout* content_;
    QHBoxLayout* actions_;
    QList<QPointer<PushButton>> actionButtons_;
    QPointer<QWidget> scrim_;
};

} // namespace qm::ui
