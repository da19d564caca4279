#pragma once

#include "shared/widgets/app_icon.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace qm {

// Shown from the first frame until the root container exists: the
// application icon and a progress ring on a white page, in English (US),
// with no router behind it.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
};

// Covers the whole window while the session is being checked: the icon and
// a small progress ring on the theme's page background. They are made when
// it first becomes the face on screen (`makeContents`): a start that goes
// straight to the sign-in form keeps neither.
class SessionSplash : public QWidget {
    Q_OBJECT
public:
    explicit SessionSplash(QWidget* parent = nullptr);
    void makeContents();
};

// Covers the window when the server cannot be reached although the session
// is still valid: what failed, the retry button and, when given, the detail.
class SessionUnreachable : public QWidget {
    Q_OBJECT
public:
    SessionUnreachable(QString message, std::optional<QString> detail, std::function<void()> retry,
                       QWidget* parent = nullptr);

    QPushButton* retryButton() const { return retry_; }

private:
    QPushButton* retry_;
};

// Shown in place of the splash when start-up cannot go on (the server
// address was refused): the icon and the reason.
class StartupFailureScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartupFailureScreen(const QString& reason, QWidget* parent = nullptr);
};

} // namespace qm
