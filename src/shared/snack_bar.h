#pragma once

// Short messages at the bottom of a window. One snack bar per window: showing
// a new one replaces the one on screen. It hides itself after its display time.

#include <QString>
#include <QWidget>

#include <chrono>

namespace qm {

enum class SnackBarStyle {
    Plain,
    Error,    // a refusal or a failure
    Success,  // a confirmation
};

inline constexpr std::chrono::milliseconds kSnackBarDefaultDuration{4000};

// Shows `text` over the window of `context` (nothing when `context` is null).
void showSnackBar(QWidget* context, const QString& text, SnackBarStyle style = SnackBarStyle::Plain,
                  std::chrono::milliseconds duration = kSnackBarDefaultDuration);
// Hides the snack bar of the window of `context`, if one is shown.
void hideCurrentSnackBar(QWidget* context);
// The text of the snack bar shown over the window of `context`; empty when none.
QString currentSnackBarText(const QWidget* context);

} // namespace qm
