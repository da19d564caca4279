#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace qm {

enum class SnackKind { error, success };

// A short message floating over the bottom of a window: red for a failure,
// green for a confirmation. A new one replaces the one shown; each hides
// itself after its duration.
class SnackBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 4000;

    static SnackBar* show(QWidget* anywhereInWindow, const QString& text, SnackKind kind,
        int durationMs = defaultDurationMs);
    // The snack bar a window shows now, if any.
    static SnackBar* current(QWidget* anywhereInWindow);

    static QColor colorFor(SnackKind kind);

    QString text() const;
    SnackKind kind() const { return kind_; }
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
    QTimer* timer_;
};

// The two forms every screen uses.
inline SnackBar* showErrorSnack(QWidget* w, const QString& text) { return SnackBar::show(w, text, SnackKind::error); }
inline SnackBar* showSuccessSnack(QWidget* w, const QString& text) { return SnackBar::show(w, text, SnackKind::success); }

} // namespace qm
