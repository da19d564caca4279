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
// itself after its duration.
class SnackBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 4000;

    // Nothing when `anywhereInWindow` is null.
    static SnackBar* show(QWidget* anywhereInWindow, const QString& text, SnackKind kind = SnackKind::plain,
        int durationMs = defaultDurationMs);
    // The snack bar a window shows now, if any, and its text (empty when none).
    static SnackBar* current(const QWidget* anywhereInWindow);
    static QString currentText(const QWidget* anywhereInWindow);
    // Hides the one a window shows, if any.
    static void hideCurrent(const QWidget* anywhereInWindow);

    static QColor colorFor(SnackKind kind);

    QString text() const;
    SnackKind kind() const { return kind_; }
    // Adds a text button at the end ("Deshacer", "Reintentar"); using it
    // runs `action` and hides the bar. A bar with an action stays until it is
    // used, dismissed or replaced.
    QPushButton* setAction(const QString& label, std::function<void()> action);
    QPushButton* actionButton() const { return action_; }
    QTimer* hideTimer() const { return timer_; }
    // Hides it now and lets it go (what its timer does).
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, SnackKind kind, int durationMs);
    void place();

    SnackKind kind_;
    QLabel* label_;
    QPushButton* action_ = nullptr;
    QTimer* timer_;
};

// The two forms every screen uses.
inline SnackBar* showErrorSnack(QWidget* w, const QString& text) { return SnackBar::show(w, text, SnackKind::error); }
inline SnackBar* showSuccessSnack(QWidget* w, const QString& text) { return SnackBar::show(w, text, SnackKind::success); }

} // namespace qm
