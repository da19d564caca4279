#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm {

// A person as a filled circle: their picture when one is given and has
// loaded, else (until then, and for good when it fails) their initials in
// white on a colour picked from their seed.
class UserAvatar : public QWidget {
    Q_OBJECT

public:
    UserAvatar(const QString& displayName, const std::optional<QString>& colorSeed = std::nullopt,
        const std::optional<QUrl>& pictureUrl = std::nullopt, int size = 40, QWidget* parent = nullptr);

    // "?" for a blank name; one piece: its first character; more: the first
    // characters of the first and the last piece; upper-cased, by grapheme.
    static QString initials(const QString& displayName);
    // One of eight colours, by the sum of the seed's UTF-16 code units.
    static QColor paletteColor(const QString& seed);

    // How pictures are fetched: by default loadAvatarPicture (the session's
    // media headers, kept in memory); a test may stand in. Given the address
    // and a context that may die, it calls back once with the picture, or a
    // null picture on failure. An empty loader restores the default.
    using ImageLoader = std::function<void(const QUrl& url, QObject* context, std::function<void(QPixmap)> done)>;
    static void setImageLoader(ImageLoader loader);

    QString shownInitials() const { return initials_; }
    QColor background() const { return background_; }
    bool showsPicture() const { return !picture_.isNull(); }
    void setPicture(const QPixmap& picture);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initials_;
    QColor background_;
    QPixmap picture_;
    int size_;
};

} // namespace qm
