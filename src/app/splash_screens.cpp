/*
 * Lays out four status pages, each as one centred column, from shared helpers for the icon, the
 * wrapped labels and the font sizes. Three pages are complete when their constructor ends; the
 * session splash stays an empty coloured page until makeContents() is called. Control leaves these
 * pages in one place, the retry button, which runs the callback given at construction.
 */
#include "app/splash_screens.h"

#include "engine/launch_screen.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace qm {
namespace {

QLabel* appIcon(int size, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setTextFormat(Qt::PlainText);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setFixedSize(size, size);
    icon->setPixmap(appIconPixmap(size, parent->devicePixelRatioF()));
    return icon;
}

// A centred column: stretch, the items, stretch.
QVBoxLayout* centredColumn(QWidget* page, int padding = 0)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    // Only the upper stretch is added here; the caller must add the lower one after its last item.
    // Both have factor 1, so 300 spare pixels split into 150 above and 150 below. Without the
    // second the items would sink to the bottom.
    column->addStretch(1);
    return column;
}

void addCentred(QVBoxLayout* column, QWidget* widget)
{
    column->addWidget(widget, 0, Qt::AlignHCenter);
}

QFont scaled(QFont font, qreal factor)
{
    // A font sized in pixels reports -1 as its point size, so the unit in use decides what is
    // scaled: 10 pt times 1.4 gives 14 pt, 13 px times 0.9 gives 11.7, rounded to 12 px.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(qRound(font.pixelSize() * factor));
    return font;
}

QLabel* text(const QString& content, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    // Messages come from the callers, so they are shown literally: under the default automatic
    // format, text that looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void setTextColor(QLabel* label, QPalette::ColorRole role)
{
    QPalette p = label->palette();
    // The role's colour is copied into WindowText, the role a label paints its text with, on this
    // label's own palette; other labels keep theirs.
    p.setColor(QPalette::WindowText, label->palette().color(role));
    label->setPalette(p);
}

} // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashScreen"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);

    // The program's launch screen draws this very page before the library
    // is loaded: both take their figures from one place.
    namespace launch = engine::launch;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgba(launch::kBackground));
    setPalette(p);

    auto* column = centredColumn(this);
    addCentred(column, appIcon(launch::kImageSize, this));
    column->addSpacing(launch::kGap);
    addCentred(column, new ui::ProgressCircle(launch::kArcDiameter, launch::kArcStroke,
                                              QColor::fromRgba(theme::named::splashProgress), this));
    column->addStretch(1);
}

SessionSplash::SessionSplash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sessionSplash"));
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void SessionSplash::makeContents()
{
    // The layout doubles as the mark that the contents exist, so repeated calls add nothing.
    if (layout())
        return;
    auto* column = centredColumn(this);
    auto* icon = appIcon(64, this);
    auto* progress = new ui::ProgressCircle(18, 2, QColor(), this);
    addCentred(column, icon);
    column->addSpacing(20);
    addCentred(column, progress);
    column->addStretch(1);
    // Shown with the page, in the same frame, not a turn later.
    icon->show();
    progress->show();
}

SessionUnreachable::SessionUnreachable(QString message, std::optional<QString> detail, std::function<void()> retry,
                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sessionUnreachable"));
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* column = centredColumn(this, 32);
    const theme::AppTheme& t = theme::currentTheme();
    addCentred(column, new ui::IconView(ui::Icon::cloudOff, 48, t.colors.onSurfaceVariant, this));
    column->addSpacing(16);

    auto* title = text(QStringLiteral("No se pudo conectar"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = scaled(font(), 1.4);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    // Added without an alignment so that the label gets the full column width to wrap in;
    // addCentred() would hold it to its size hint.
    column->addWidget(title);
    column->addSpacing(6);

    const QFont small = scaled(font(), 0.9);
    auto* messageLabel = text(message, this);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setFont(small);
    setTextColor(messageLabel, QPalette::PlaceholderText);
    column->addWidget(messageLabel);
    column->addSpacing(6);

    auto* still = text(QStringLiteral("Tu sesión sigue activa."), this);
    still->setFont(small);
    setTextColor(still, QPalette::PlaceholderText);
    column->addWidget(still);
    column->addSpacing(20);

    retry_ = new ui::PushButton(QStringLiteral("Reintentar"), theme::ButtonKind::filled, this);
    retry_->setIcon(ui::makeIcon(ui::Icon::refresh, t.colors.onPrimary));
    retry_->setObjectName(QStringLiteral("retry"));
    retry_->setCursor(Qt::PointingHandCursor);
    // The callback moves into the connection, so the parameter must not be used below. An empty
    // function is skipped, since calling one throws std::bad_function_call.
    connect(retry_, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    addCentred(column, retry_);

    // Presence decides, not content: a detail holding an empty string still gets its gap and its
    // label.
    if (detail) {
        column->addSpacing(14);
        auto* detailLabel = text(*detail, this);
        detailLabel->setObjectName(QStringLiteral("detail"));
        QFont detailFont = font();
        detailFont.setPointSizeF(10);
        detailLabel->setFont(detailFont);
        setTextColor(detailLabel, QPalette::Mid);
        column->addWidget(detailLabel);
    }
    column->addStretch(1);
    // If the page is not visible yet, Qt remembers the request and focuses the button once the
    // page is shown.
    retry_->setFocus();
}

StartupFailureScreen::StartupFailureScreen(const QString& reason, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupFailure"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* column = centredColumn(this, 32);
    addCentred(column, appIcon(64, this));
    column->addSpacing(20);
    auto* label = text(reason, this);
    label->setObjectName(QStringLiteral("reason"));
    column->addWidget(label);
    column->addStretch(1);
}

} // namespace qm
