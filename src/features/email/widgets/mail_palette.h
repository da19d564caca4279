#pragma once

// The mail palette: fixed light and dark colours that every e-mail screen
// uses instead of the app's theme. One process-wide flag says which half is
// in force; `MailView` sets it from the app's theme and repaints its subtree
// when the brightness changes.

#include <QColor>
#include <QRgb>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace qm::mail {

bool dark();
void setDark(bool dark);

// Tells when the dark flag turns: screens that took their colours when they
// were built draw themselves again (queued, so that the theme has reached
// every widget first).
class Brightness : public QObject {
    Q_OBJECT
signals:
    void changed(bool dark);
};
Brightness& brightness();
// Runs `style` now, and again (queued) each time the brightness turns, for as
// long as `context` lives: for the colours a screen sets once on its controls
// (style sheets, icons, palettes).
void styleWithBrightness(QObject* context, std::function<void()> style);

// `dark` when the dark half is in force, else `light`.
QColor pick(QRgb light, QRgb dark);
// A colour of the half in force (taken through pick) with its pair: the
// light and the dark colour; none for another colour.
std::optional<std::pair<QColor, QColor>> halvesOf(const QColor& color);
// A colour of the half that was in force (taken through pick) in the half
// now in force, at its opacity; none for another colour, white or black.
std::optional<QColor> otherHalf(const QColor& color);

inline QColor ink() { return pick(0xFF1F1F1F, 0xFFE3E3E3); }
inline QColor ink2() { return pick(0xFF3C4043, 0xFFC4C7C5); }
inline QColor muted() { return pick(0xFF444746, 0xFFC4C7C5); }
inline QColor surface() { return pick(0xFFFFFFFF, 0xFF1B1B1B); }
inline QColor card() { return pick(0xFFFFFFFF, 0xFF2A2B2D); }
inline QColor sheet() { return pick(0xFFF2F6FC, 0xFF202124); }
inline QColor drawer() { return pick(0xFFF8FAFD, 0xFF202124); }
inline QColor searchFill() { return pick(0xFFE9EEF6, 0xFF282A2C); }
inline QColor tile() { return pick(0xFFF1F3F4, 0xFF2A2B2D); }
inline QColor chipFill() { return pick(0xFFE8EAED, 0xFF3A3B3C); }
inline QColor outline() { return pick(0xFF747775, 0xFF8E918F); }
inline QColor hairline() { return pick(0xFFDADCE0, 0xFF444746); }
inline QColor divider() { return pick(0xFFE1E3E1, 0xFF3A3B3C); }
inline QColor blue() { return pick(0xFF0B57D0, 0xFFA8C7FA); }
inline QColor selectedFill() { return pick(0xFFD3E3FD, 0xFF004A77); }
inline QColor selectedInk() { return pick(0xFF041E49, 0xFFD3E3FD); }
inline QColor star() { return pick(0xFFF4B400, 0xFFFDD663); }
inline QColor archive() { return pick(0xFF188038, 0xFF6DD58C); }
inline QColor red() { return pick(0xFFB3261E, 0xFFF2B8B5); }
inline QColor redFill() { return pick(0xFFFCE8E6, 0xFF4F1C19); }
inline QColor amber() { return pick(0xFF8C5000, 0xFFFFB95C); }
inline QColor amberFill() { return pick(0xFFFEF7E0, 0xFF3F3000); }
inline QColor draft() { return pick(0xFFD93025, 0xFFF28B82); }
inline QColor composeFill() { return pick(0xFFC2E7FF, 0xFF004A77); }
inline QColor composeInk() { return pick(0xFF001D35, 0xFFC2E7FF); }
inline QColor emptyIcon() { return pick(0xFFC4C7C5, 0xFF5F6368); }

// The palette of standard controls under the mail theme.
QPalette mailQtPalette();

// Shows its child under the mail theme. Built from the app's theme in force
// (setting the dark flag); when the app's brightness changes, the flag
// follows and every widget below is told (QEvent::PaletteChange) and
// repainted, so each colour taken through `pick` is taken again.
class MailView : public QWidget {
    Q_OBJECT
public:
    explicit MailView(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* child_;
    int brightness_ = -1; // none yet, 0 light, 1 dark
};

} // namespace qm::mail
