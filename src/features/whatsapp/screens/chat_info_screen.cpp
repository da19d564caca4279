/*
 * Shows the info page of a chat: picture, name, number, a way to its media, and the line it
 * belongs to with a mute switch. The constructor builds what stays fixed for the given chat, while
 * rebuild() fills lineBox_ from the watched sessions and push state and replaces those entries
 * only when their content changes. Whether phone_ has a value decides about the copy and call
 * tiles. The two small widget classes draw and handle their own hover, focus and keys, so the page
 * is usable without a mouse.
 */
#include "features/whatsapp/screens/chat_info_screen.h"

#include "core/api_providers.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/state/chat_identity.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/whatsapp_push.h"
#include "features/whatsapp/widgets/chat_avatar.h"
#include "features/whatsapp/widgets/full_screen_image.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "shared/media/html_links.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kCopiedSnackMs = 2000;

// A square tile of the info page: the icon in the primary colour over a small label.
class InfoAction : public QAbstractButton {
public:
    InfoAction(ui::Icon icon, const QString& label, QWidget* parent) : QAbstractButton(parent), icon_(icon)
    {
        // The text is painted by paintEvent(); the accessible name gives screen readers the same
        // label.
        setText(label);
        setAccessibleName(label);
        setFixedSize(96, 72);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::AppTheme& t = theme::currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Focus gets the stronger tint and also the primary outline; without hover or focus no
        // brush is set and the tile stays unfilled.
        if (underMouse() || hasFocus())
            p.setBrush(theme::withAlpha(t.colors.primary, hasFocus() ? 0.10 : 0.05));
        p.setPen(QPen(hasFocus() ? t.colors.primary : t.colors.outlineVariant, 1));
        // The half-pixel inset puts the 1-pixel outline on pixel centres: on the 96-wide tile it
        // runs from 0.5 to 95.5. Without it the line would be smeared or cut at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // Centres the 24-wide icon: 96 / 2 - 12 starts it at 36, and it ends at 60.
        ui::paintIcon(p, icon_, QRectF(width() / 2.0 - 12, 14, 24, 24), t.colors.primary);
        p.setFont(t.font(theme::TextRole::bodySmall));
        p.setPen(t.colors.onSurface);
        p.drawText(QRect(0, 44, width(), 20), Qt::AlignCenter, text());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Enter click the tile here; other keys, such as Space, are left to the base
        // class.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            click();
        else
            QAbstractButton::keyPressEvent(event);
    }

private:
    ui::Icon icon_;
};

// An entry of the page's list: an icon, a title, a subtitle and a trailing widget.
class InfoEntry : public QWidget {
public:
    // An empty `onClick` makes a plain entry: no hand cursor, no place in the tab order, and the
    // mouse and key handlers do nothing with it.
    InfoEntry(ui::Icon icon, const QString& title, const QString& subtitle, QWidget* trailing,
              std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), onClick_(std::move(onClick))
    {
        const theme::AppTheme& t = theme::currentTheme();
        setAccessibleName(title);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(theme::spacing::l, theme::spacing::m, theme::spacing::l, theme::spacing::m);
        row->setSpacing(theme::spacing::l);
        row->addWidget(new ui::IconView(icon, 24, t.colors.onSurfaceVariant, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(title, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, this));
        if (!subtitle.isEmpty())
            texts->addWidget(ui::plainText(subtitle, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this, true));
        row->addLayout(texts, 1);
        // The entry becomes the parent and so the owner of the trailing widget; callers create it
        // without a parent.
        if (trailing) {
            trailing->setParent(this);
            row->addWidget(trailing, 0, Qt::AlignVCenter);
        }
        if (onClick_) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Counts only when the button is released inside the entry, so a press can be called off
        // by moving away first.
        if (onClick_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Gives the keyboard the same action as a click; unhandled keys go on to the parents
        // through the base class.
        if (onClick_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
            onClick_();
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        // Only the focus tint is drawn here; the child widgets paint themselves.
        if (!hasFocus())
            return;
        QPainter p(this);
        p.fillRect(rect(), theme::withAlpha(theme::currentTheme().colors.primary, 0.08));
    }

private:
    std::function<void()> onClick_;
};

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain QWidget paints no background of its own here; with this set it fills itself with the
    // palette's Window colour, which makes the line visible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, theme::currentTheme().colors.outlineVariant);
    line->setPalette(pal);
    return line;
}

} // namespace

// The number is worked out from the member jid_, since the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so jid_ has to stay declared before
// phone_.
ChatInfoScreen::ChatInfoScreen(QString sessionId, QString jid, QString displayName, std::optional<QString> phone,
                               QWidget* parent)
    : ConsumerWidget(parent), sessionId_(std::move(sessionId)), jid_(std::move(jid)),
      displayName_(std::move(displayName)), phone_(chatInfoPhone(jid_, phone))
{
    setObjectName(QStringLiteral("ChatInfoScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    const bool group = isGroupJid(jid_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(group ? QStringLiteral("Info del grupo") : QStringLiteral("Info del contacto"),
                               [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);

    auto* scroll = new QScrollArea(frame_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, theme::spacing::xl, 0, theme::spacing::xl);
    column->setSpacing(theme::spacing::m);

    avatar_ = new ChatAvatar(sessionId_, jid_, displayName_, 120, page);
    // The avatar's clicks are handled in eventFilter().
    avatar_->installEventFilter(this);
    column->addWidget(avatar_, 0, Qt::AlignHCenter);
    QFont nameFont = t.font(theme::TextRole::titleLarge);
    nameFont.setBold(true);
    auto* name = ui::centredText(displayName_, nameFont, t.colors.onSurface, page);
    name->setWordWrap(true);
    name->setObjectName(QStringLiteral("chat-info-name"));
    column->addWidget(name);

    // A number equal to the name is not shown twice. In this branch a group is labelled as such
    // and a linked identity without a number gets its note; another contact gets no second line,
    // and number_ stays null.
    if (!phone_ || *phone_ == displayName_) {
        QString note;
        if (!group && isLinkedIdentityJid(jid_) && !phone_)
            note = QStringLiteral("Identidad enlazada de WhatsApp (sin número visible)");
        else if (group)
            note = QStringLiteral("Grupo");
        if (!note.isEmpty()) {
            number_ = ui::centredText(note, t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, page);
            column->addWidget(number_);
        }
    } else {
        number_ = ui::centredText(*phone_, t.font(theme::TextRole::bodyLarge), t.colors.onSurfaceVariant, page);
        // Selectable, so part of the number can be copied by hand too.
        number_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(number_);
    }
    if (number_)
        number_->setObjectName(QStringLiteral("chat-info-number"));

    // Depends on the number alone: a contact whose name is the number has no second line but still
    // gets both tiles.
    if (phone_) {
        actions_ = new QWidget(page);
        auto* row = new QHBoxLayout(actions_);
        row->setContentsMargins(0, theme::spacing::s, 0, theme::spacing::s);
        row->setSpacing(theme::spacing::xl);
        row->addStretch(1);
        auto* copy = new InfoAction(ui::Icon::contentCopy, QStringLiteral("Copiar número"), actions_);
        auto* callTile = new InfoAction(ui::Icon::phone, QStringLiteral("Llamar"), actions_);
        connect(copy, &QAbstractButton::clicked, this, &ChatInfoScreen::copyNumber);
        connect(callTile, &QAbstractButton::clicked, this, [this] { call(); });
        row->addWidget(copy);
        row->addWidget(callTile);
        row->addStretch(1);
        column->addWidget(actions_);
    }

    column->addWidget(divider(page));
    auto* chevron = new ui::IconView(ui::Icon::chevronRight, 24, t.colors.onSurfaceVariant);
    auto* media = new InfoEntry(ui::Icon::photoLibrary, QStringLiteral("Fotos, enlaces y documentos"), QString(),
                                chevron, [this] { openMedia(); }, page);
    media->setObjectName(QStringLiteral("chat-info-media"));
    column->addWidget(media);
    column->addWidget(divider(page));
    // Left empty here and filled by rebuild(). The stretch after it takes the spare height, so the
    // entries stay together at the top.
    lineBox_ = new QVBoxLayout;
    lineBox_->setSpacing(0);
    column->addLayout(lineBox_);
    column->addStretch(1);
    scroll->setWidget(page);
    frame_->setContent(scroll);
    frame_->showContent();
}

void ChatInfoScreen::rebuild()
{
    const auto lines = watch(sessionsProvider);
    const auto push = watch(whatsappPushProvider);
    // The result isn't used. Watching makes this method run again when the picture changes, so
    // that the cursor set below follows it.
    watch(profilePictureProvider(ProfilePictureKey{jid_, sessionId_}));
    std::optional<WhatsappSession> line;
    if (const auto* list = lines.valueOrNull())
        for (const WhatsappSession& l : *list)
            if (l.sessionId == sessionId_) {
                line = l;
                break;
            }
    const WhatsappPushState state = push.hasValue() ? push.value() : WhatsappPushState{};
    // Without a known line this is false, and `muted` can be true only for a subscribed line.
    const bool subscribed = line && state.isSubscribed(line->id);
    const bool muted = subscribed && state.isMuted(line->id, jid_);
    // Rebuilt only when what it shows changes, so the switch keeps its focus.
    const QString shown = line ? whatsappSessionLabel(*line) + QLatin1Char('|') + QString::number(subscribed) + QString::number(muted)
                               : QString();
    // Set before the early return, because the picture can change while the line stays the same.
    avatar_->setCursor(avatar_->pictureUrl() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (shown == lineShown_ && (lineEntry_ || !line))
        return;
    lineShown_ = shown;
    // Read before the old switch goes; the new one takes the focus back below, so a keyboard user
    // keeps the place after toggling.
    const bool muteHadFocus = mute_ && mute_->hasFocus();
    // mute_ is only the checkbox, so its parent, the whole entry, is deleted. deleteLater() keeps
    // the old widgets until the event loop runs again, which matters if this is reached from the
    // switch's own click.
    for (QWidget* w : {lineEntry_.data(), static_cast<QWidget*>(mute_ ? mute_->parentWidget() : nullptr), hint_.data()})
        if (w)
            w->deleteLater();
    // Cleared at once, since the old widgets live on for a while and must not be taken for the
    // current ones.
    lineEntry_ = nullptr;
    mute_ = nullptr;
    hint_ = nullptr;
    // An unknown line leaves the box empty; a later change of the sessions brings the entries
    // back.
    if (!line)
        return;
    QWidget* page = avatar_->parentWidget();
    lineEntry_ = new InfoEntry(ui::Icon::phone, QStringLiteral("Línea"), whatsappSessionLabel(*line), nullptr, nullptr, page);
    lineEntry_->setObjectName(QStringLiteral("chat-info-line"));
    lineBox_->addWidget(lineEntry_);
    // Muting works on top of a subscription, so an unsubscribed line gets a hint in place of the
    // switch.
    if (subscribed) {
        auto* toggle = new QCheckBox;
        toggle->setChecked(muted);
        toggle->setAccessibleName(QStringLiteral("Silenciar notificaciones"));
        auto* entry = new InfoEntry(muted ? ui::Icon::notificationsOff : ui::Icon::notificationsActive,
                                    QStringLiteral("Silenciar notificaciones"),
                                    QStringLiteral("Solo para ti (en todos tus dispositivos)"), toggle, nullptr, page);
        mute_ = toggle;
        const QString record = line->id;
        // clicked comes from the user's action and not from setChecked(), so showing the stored
        // value doesn't toggle it. The id is captured as a copy because `line` ends with this
        // method.
        connect(toggle, &QCheckBox::clicked, this, [this, record] {
            if (state::Container* c = container())
                c->notifier(whatsappPushProvider).toggleMute(record, jid_);
        });
        lineBox_->addWidget(entry);
        if (muteHadFocus)
            toggle->setFocus();
    } else {
        hint_ = new InfoEntry(ui::Icon::bell, QStringLiteral("Notificaciones"),
                              QStringLiteral("Activa las notificaciones de esta línea en Sesiones para poder silenciar chats."),
                              nullptr, nullptr, page);
        lineBox_->addWidget(hint_);
    }
}

void ChatInfoScreen::copyNumber()
{
    if (!phone_)
        return;
    QGuiApplication::clipboard()->setText(copiedPhone(*phone_));
    SnackBar::show(this, QStringLiteral("Número copiado"), SnackKind::plain, kCopiedSnackMs);
}

QCoro::Task<void> ChatInfoScreen::call()
{
    if (!phone_)
        co_return;
    QPointer<ChatInfoScreen> self(this);
    // Worked out before the await and kept in the coroutine, so the message below needs no member
    // of the screen.
    const QUrl address = callAddress(*phone_);
    const QString text = address.toString();
    const bool opened = co_await openHtmlUrl(text);
    // Shown only when nothing could open the address and the screen is still there. path() leaves
    // out the scheme: tel:123 would read as 123.
    if (self && !opened)
        SnackBar::show(self, QStringLiteral("Este equipo no tiene una aplicación para llamar a ") + address.path()
                                 + QStringLiteral("."));
}

void ChatInfoScreen::openMedia()
{
    pushFromPage(this, chatMediaLocation(sessionId_, jid_, displayName_));
}

void ChatInfoScreen::openPicture()
{
    const auto& url = avatar_->pictureUrl();
    state::Container* c = container();
    // Without a picture a click does nothing, in keeping with the arrow cursor that rebuild() sets
    // then.
    if (!url || !c)
        return;
    chat::openFullScreenImage(this, c->read(apiClientProvider), chat::FullScreenImageArgs{QUrl(*url), displayName_, {}, {}});
}

bool ChatInfoScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The release is only observed: the event still goes on to the base class and isn't swallowed
    // here.
    if (watched == avatar_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        openPicture();
    return ConsumerWidget::eventFilter(watched, event);
}

} // namespace qm
