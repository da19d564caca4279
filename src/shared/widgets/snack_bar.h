#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace qm {

enum class SnackKind { plain, error, success };

// A short message floating over the bottom of a window: in the theme's
// inverse surface for plain news, red for a failure, green for a
// confirmation. One per window: a new one replaces the one shown; each hides
// itself after its duration, action or not. It shows above every sheet and
// dialog open over its window (it moves into the top-most dialog while that
// is open), keeps clear of the navigation below the pages and of an open
// sheet's panel (it floats above it), and goes on a click on its text or on
// Escape.
class SnackBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 4000;

    // Nothing when `anywhereInWindow` is null. A widget of a dialog counts as
    // one of the window the dialog opens over.
    static SnackBar* show(QWidget* anywhereInWindow, const QString& text, SnackKind kind = SnackKind::plain,
        int durationMs = defaultDurationMs);
    // The snack bar a window shows now, if any, and its text (empty when none).
    static SnackBar* current(const QWidget* anywhereInWindow);
    static QString currentText(const QWidget* anywhereInWindow);
    // Hides the one a window shows, if any.
    static void hideCurrent(const QWidget* anywhereInWindow);
    // Puts the window's bar, if any, back on top: into the top-most modal
    // dialog open over the window (other than `leaving`, which is closing),
    // else the window itself, raised above its sheets. Sheets and dialogs call
    // it as they open and close.
    static void restack(const QWidget* anywhereInWindow, const QWidget* leaving = nullptr);
    // Marks a bar along the window's bottom (the navigation, a sheet's
    // panel) that snack bars keep clear of while it is visible.
    static void keepClearOf(QWidget* bottomBar);

    static QColor colorFor(SnackKind kind);

    QString text() const;
    SnackKind kind() const { return kind_; }
    // Adds a text button at the end ("Deshacer", "Reintentar"); using it
    // runs `action` and hides the bar. The bar still goes when its time is
    // up (give the undo window as its duration).
    QPushButton* setAction(const QString& label, std::function<void()> action);
    QPushButton* actionButton() const { return action_; }
    QTimer* hideTimer() const { return timer_; }
    // Hides it now and lets it go (what its timer does).
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, SnackKind kind, int durationMs);
    void moveTo(QWidget* host);
    void place();
    void watchFloors();

    QPointer<QWidget> root_;
    SnackKind kind_;
    QLabel* label_;
    QPushButton* action_ = nullptr;
    QTimer* timer_;
    bool gone_ = false;
};

// The two forms every screen uses.
inline SnackBar* showErrorSnack(QWidget* w, const QString& text) { return SnackBar::show(w, text, SnackKind::error); }
inline SnackBar* showSuccessSnack(QWidget* w, const QString& text) { return SnackBar::show(w, text, SnackKind::success); }

} // namespace qm
