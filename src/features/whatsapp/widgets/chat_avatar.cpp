/*
 * Watches the picture provider for one jid and session and passes each result to show(), which
 * swaps the inner UserAvatar. The constructor shows the avatar without a picture first, so the
 * widget has a child before any rebuild.
 */
#include "features/whatsapp/widgets/chat_avatar.h"

#include "features/whatsapp/state/chat_identity.h"
#include "shared/widgets/user_avatar.h"

#include <QUrl>
#include <QVBoxLayout>

namespace qm {

ChatAvatar::ChatAvatar(QString sessionId, QString jid, QString name, int size, QWidget* parent)
    : ConsumerWidget(parent), sessionId_(std::move(sessionId)), jid_(std::move(jid)), name_(std::move(name)), size_(size)
{
    setFixedSize(size_, size_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    show(std::nullopt);
}

void ChatAvatar::rebuild()
{
    const auto picture = watch(profilePictureProvider(ProfilePictureKey{jid_, sessionId_}));
    const std::optional<QString>* url = picture.valueOrNull();
    show(url ? *url : std::nullopt);
}

void ChatAvatar::show(const std::optional<QString>& url)
{
    // avatar_ is null only on the constructor's call. Without that test, nullopt would equal the
    // initial shownUrl_ and no avatar would be built.
    if (avatar_ && url == shownUrl_)
        return;
    shownUrl_ = url;
    delete avatar_;
    avatar_ = new UserAvatar(name_, std::nullopt, url ? std::optional<QUrl>(QUrl(*url)) : std::nullopt, size_, this);
    layout()->addWidget(avatar_);
}

} // namespace qm
