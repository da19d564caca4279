/*
 * Draws a round avatar from initials, colour and size fixed at construction, plus a picture that
 * may arrive later. The constructor starts the load through the replaceable loader or the default
 * one, and the callback hands the result to setPicture, which repaints. The loader is shared by
 * all avatars and read at construction, so replacing it does not affect those already built.
 */
#include "shared/widgets/user_avatar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/avatar_pictures.h"
#include "shared/widgets/view_helpers.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace qm {

namespace {

UserAvatar::ImageLoader& loader()
{
    static UserAvatar::ImageLoader instance;
    return instance;
}

QString firstGrapheme(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

constexpr QRgb kPalette[8] = {0xFF1ABC9C, 0xFF2ECC71, 0xFF3498DB, 0xFF9B59B6, 0xFFE67E22, 0xFFE74C3C, 0xFF2C3E50, 0xFFF39C12};

} // namespace

UserAvatar::UserAvatar(const QString& displayName, const std::optional<QString>& colorSeed,
    const std::optional<QUrl>& pictureUrl, int size, QWidget* parent)
    : QWidget(parent)
    , initials_(initials(displayName))
    , background_(paletteColor(colorSeed.value_or(displayName)))
    , size_(size)
{
    setFixedSize(size, size);
    setToolTip(ui::plainToolTip(displayName));
    if (pictureUrl && pictureUrl->isValid() && !pictureUrl->isEmpty()) {
        QPointer<UserAvatar> self(this);
        const auto show = [self](QPixmap picture) {
            // The answer may come after the avatar is gone, hence the guarded pointer; a null
            // picture leaves the initials showing.
            if (self && !picture.isNull())
                self->setPicture(picture);
        };
        if (loader())
            loader()(*pictureUrl, this, show);
        else
            loadAvatarPicture(*pictureUrl, this, show);
    }
}

QString UserAvatar::initials(const QString& displayName)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList pieces = displayName.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("?");
    // Middle pieces are skipped: "one two three" gives "OT".
    QString out = firstGrapheme(pieces.first());
    if (pieces.size() > 1)
        out += firstGrapheme(pieces.last());
    return out.toUpper();
}

QColor UserAvatar::paletteColor(const QString& seed)
{
    // The order of characters does not matter: "AB" and "BA" both sum to 131, and 131 % 8 picks
    // index 3. An empty seed takes index 0.
    quint64 sum = 0;
    for (QChar c : seed)
        sum += c.unicode();
    return QColor::fromRgba(kPalette[sum % 8]);
}

void UserAvatar::setImageLoader(ImageLoader l)
{
    loader() = std::move(l);
}

void UserAvatar::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void UserAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(0, 0, size_, size_);
    QPainterPath circle;
    circle.addEllipse(r);
    p.fillPath(circle, background_);
    if (!picture_.isNull()) {
        p.setClipPath(circle);
        // Cover the circle, keeping the picture's proportions.
        const QSizeF src = picture_.deviceIndependentSize();
        // The larger ratio wins so no gap is left: a 200x100 picture at size 40 scales by 0.4 to
        // 80x40, and the clip cuts 20 off each side.
        const qreal scale = std::max(r.width() / src.width(), r.height() / src.height());
        const QSizeF drawn = src * scale;
        p.drawPixmap(QRectF(r.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture_, QRectF(picture_.rect()));
        return;
    }
    p.setPen(Qt::white);
    p.setFont(theme::AppTheme::font(size_ * 0.38, 600));
    p.drawText(r, Qt::AlignCenter, initials_);
}

} // namespace qm
