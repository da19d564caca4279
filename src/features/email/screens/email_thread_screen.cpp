/*
 * Shows one mail thread as a scrolling page, and wraps such pages in a pager that steps through
 * the order the inbox left behind. A page's rebuild() watches the thread's provider and keeps the
 * loaded value in shown_; build() then draws the whole body from it plus local view state such as
 * the star override, opened messages and shown images. Local changes call build() again without a
 * new load. Server actions run as static coroutines that hold the screen through a QPointer,
 * because the user may leave before the answer arrives. The last function ties inbox, pager and
 * composer to their routes.
 */
#include "features/email/screens/email_thread_screen.h"

#include "core/api_providers.h"
#include "core/models/email_text.h"
#include "core/router/router_provider.h"
#include "features/auth/auth_notifier.h"
#include "features/email/api/email_actions.h"
#include "features/email/screens/email_screen_support.h"
#include "features/email/screens/email_compose_screen.h"
#include "features/email/screens/email_inbox_screen.h"
#include "features/email/screens/label_sheet.h"
#include "features/email/state/email_providers.h"
#include "features/email/state/remote_images.h"
#include "features/email/state/thread_reader.h"
#include "features/email/widgets/compose_widgets.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/message_tile.h"
#include "framework/routing/router.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/wrap_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// Builds one rounded button of the reply row. The colours are written into the style sheet as
// fixed names, so a change of brightness reaches the button only when build() makes a new one.
QPushButton* pill(const QString& text, const QIcon& icon, QWidget* parent)
{
    auto* b = new QPushButton(icon, text, parent);
    b->setAccessibleName(text);
    // The corner radius of 22 below is half of this minimum height, which gives the button
    // semicircular ends; change the two together.
    b->setMinimumHeight(44);
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 22px; padding: 0 18px; color: %2; }")
                         .arg(mail::outline().name(), mail::ink().name()));
    return b;
}

// The fold of a long thread: a divider line with the number of hidden
// messages in a small circle in its middle; a click anywhere on the line
// (or Enter while it has focus) opens the fold.
class MoreDivider : public ui::TapFrame {
public:
    // TapFrame receives the callback and handles the tap; this class adds only the number, the
    // texts and the painting. With hidden = 5 the tooltip and the accessible name read "Mostrar 5
    // mensajes más".
    MoreDivider(int hidden, std::function<void()> onOpen, QWidget* parent)
        : ui::TapFrame(std::move(onOpen), parent), hidden_(hidden)
    {
        setObjectName(QStringLiteral("moreDivider"));
        setFixedHeight(44);
        const QString tip = QStringLiteral("Mostrar %1 mensajes más").arg(hidden_);
        setToolTip(tip);
        setAccessibleName(tip);
    }
    int hidden() const { return hidden_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal mid = height() / 2.0;
        p.fillRect(QRectF(0, mid - 0.5, width(), 1), mail::divider());
        // The circle is centred on the line and fits the fixed height: at a width of 400 and a
        // height of 44 it starts at x = 182, y = 4 and measures 36 by 36, leaving 4 pixels above
        // and below.
        const QRectF circle(width() / 2.0 - 18, mid - 18, 36, 36);
        // The ring turns blue with focus, which is how a keyboard user sees that Enter will open
        // the fold.
        p.setPen(QPen(hasFocus() ? mail::blue() : mail::hairline(), 1));
        p.setBrush(mail::surface());
        // Half a pixel is taken off each side so that the one pixel wide outline stays inside the
        // circle's rectangle.
        p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(mail::muted());
        p.drawText(circle, Qt::AlignCenter, QString::number(hidden_));
    }

private:
    int hidden_;
};

// Gives null when the widget has no container, so callers test the result before they navigate.
routing::Router* routerOf(const state::ConsumerWidget* w)
{
    state::Container* c = w->container();
    return c ? c->read(routerProvider) : nullptr;
}



// Sends the opposite archive state for the "Deshacer" button. It needs the actions object and the
// window but not the thread screen, which has usually been left by the time the button is pressed.
// The parameters are taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<void> undoArchive(std::shared_ptr<const EmailActions> actions, QPointer<QWidget> messenger, QString id,
                              bool archived)
{
    try {
        co_await actions->setArchived(id, archived);
    } catch (...) {
        if (messenger)
            SnackBar::show(messenger, emailFailureText(std::current_exception(), QStringLiteral("No se pudo deshacer.")),
                           SnackKind::error);
    }
}

} // namespace

EmailThreadScreen::EmailThreadScreen(QString threadId, QWidget* parent)
    : state::ConsumerWidget(parent), threadId_(std::move(threadId))
{
    // Lets the screen itself take keyboard focus, which keyPressEvent() needs to receive Escape.
    setFocusPolicy(Qt::StrongFocus);
    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    bar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(8, 4, 8, 4);
    // The bar's buttons start with empty icons; paintBar() fills them in, at the end of this
    // constructor and again whenever the state or the brightness changes.
    backButton_ = mail::makeBarButton(QIcon(), QStringLiteral("Atrás"), bar_);
    connect(backButton_, &QToolButton::clicked, this, [this] { leave(); });
    bar->addWidget(backButton_);
    bar->addStretch(1);
    archiveButton_ = mail::makeBarButton(QIcon(), QStringLiteral("Archivar"), bar_);
    archiveButton_->setObjectName(QStringLiteral("archive"));
    connect(archiveButton_, &QToolButton::clicked, this, &EmailThreadScreen::archive);
    unreadButton_ = mail::makeBarButton(QIcon(), QStringLiteral("Marcar como no leído"), bar_);
    connect(unreadButton_, &QToolButton::clicked, this, &EmailThreadScreen::markUnread);
    moreButton_ = mail::makeBarButton(QIcon(), QStringLiteral("Más opciones"), bar_);
    connect(moreButton_, &QToolButton::clicked, this, [this] {
        if (!shown_)
            return;
        // The menu is made anew on each click, so its entries follow the star, messages and images
        // of that moment. It can live on the stack because exec() returns only after the menu has
        // closed.
        QMenu menu(this);
        menu.addAction(effectiveStarred() ? QStringLiteral("Quitar estrella") : QStringLiteral("Destacar"), this,
                       &EmailThreadScreen::star);
        menu.addAction(QStringLiteral("Etiquetar"), this, &EmailThreadScreen::editLabels);
        // A thread without messages has nothing to forward.
        if (!shown_->messages.isEmpty())
            menu.addAction(QStringLiteral("Reenviar"), this, [this] { forward(shown_->messages.last()); });
        const bool remote = std::any_of(shown_->messages.begin(), shown_->messages.end(),
                                        [](const EmailMessage& m) { return m.remoteImages; });
        if (!imagesShown_ && remote)
            menu.addAction(QStringLiteral("Mostrar imágenes"), this, &EmailThreadScreen::showImages);
        menu.exec(moreButton_->mapToGlobal(QPoint(0, moreButton_->height())));
    });
    bar->addWidget(archiveButton_);
    bar->addWidget(unreadButton_);
    bar->addWidget(moreButton_);
    frame_->addWidget(bar_);
    scroll_ = new QScrollArea(this);
    // Makes the body follow the width of the viewport, so that long subjects and previews wrap
    // instead of widening the page.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    frame_->addWidget(scroll_, 1);
    paintBar();
    // The app's brightness changed under the mail view: every colour of this
    // screen was taken when it was drawn, so it is drawn again.
    connect(&mail::brightness(), &mail::Brightness::changed, this,
            [this] {
                // The connection is queued, so a rebuild may already have run with the new
                // brightness; paintBar() records what was drawn in drawnDark_, and the comparison
                // avoids drawing the same thing twice.
                if (mail::dark() != drawnDark_)
                    scheduleRebuild();
            },
            Qt::QueuedConnection);
}

// Brings the bar's icons and texts in line with the brightness and with shown_. Without a loaded
// thread the archive button falls back to "Archivar"; for an archived one it offers the way back
// to the inbox.
void EmailThreadScreen::paintBar()
{
    drawnDark_ = mail::dark();
    const bool archived = shown_ && shown_->archived();
    const QString archiveTip = archived ? QStringLiteral("Mover a Recibidos") : QStringLiteral("Archivar");
    backButton_->setIcon(ui::makeIcon(ui::Icon::arrowBack, mail::muted()));
    archiveButton_->setIcon(ui::makeIcon(archived ? ui::Icon::inbox : ui::Icon::archive, mail::muted()));
    archiveButton_->setToolTip(archiveTip);
    archiveButton_->setAccessibleName(archiveTip);
    unreadButton_->setIcon(ui::makeIcon(ui::Icon::mailOutline, mail::muted()));
    moreButton_->setIcon(ui::makeIcon(ui::Icon::moreHoriz, mail::muted()));
}

// The user's own click outranks the loaded value, even when it is false: for a thread loaded as
// starred, a click sets the override to false and this returns false before the server has
// answered.
bool EmailThreadScreen::effectiveStarred() const
{
    if (starOverride_)
        return *starOverride_;
    return shown_ ? shown_->starred : false;
}

void EmailThreadScreen::setBody(QWidget* body)
{
    // The old body is taken out first because setWidget() would delete it on the spot. Rebuilding
    // often starts from a click inside that very body (the star, the fold, a message), so its
    // deletion has to wait until the event has been handled.
    if (QWidget* old = scroll_->takeWidget())
        old->deleteLater();
    body_ = body;
    scroll_->setWidget(body);
}

// Chooses between three bodies: the thread, a failure or a progress circle. Watching the provider
// makes this run again when the thread is invalidated, as the retry button and a failed archive
// do.
void EmailThreadScreen::rebuild()
{
    const auto value = watch(emailThreadProvider(threadId_));
    const bool loaded = value.hasValue();
    archiveButton_->setVisible(loaded);
    unreadButton_->setVisible(loaded);
    moreButton_->setVisible(loaded);
    if (!loaded) {
        // With shown_ empty, the actions that test it, such as star, reply and label editing, do
        // nothing while the thread is loading or has failed.
        shown_.reset();
        if (value.hasError()) {
            // Rethrows the stored error to learn its type. An EmailError gives its status and
            // message; another standard exception has no status and uses the provider's message,
            // or what() when that is empty.
            const auto why = [&]() -> std::pair<std::optional<int>, QString> {
                try {
                    std::rethrow_exception(value.error());
                } catch (const EmailError& e) {
                    return {e.status(), e.message()};
                } catch (const std::exception& e) {
                    return {std::nullopt, value.errorMessage().isEmpty() ? QString::fromUtf8(e.what()) : value.errorMessage()};
                }
            }();
            // A missing thread gets a plain notice, since trying again would not bring it back.
            // Other failures get a retry button that invalidates the provider and so loads the
            // thread again.
            if (why.first == 404) {
                setBody(new mail::EmptyFolder(ui::Icon::lock, QStringLiteral("Correo no encontrado.")));
            } else {
                QPointer<EmailThreadScreen> self(this);
                setBody(new ErrorRetry(why.second, [self] {
                    if (self && self->container())
                        self->container()->invalidate(emailThreadProvider(self->threadId_));
                }));
            }
        } else {
            auto* holder = new QWidget;
            auto* l = new QVBoxLayout(holder);
            l->addStretch(1);
            l->addWidget(new ui::ProgressCircle(32, 3, mail::blue(), holder), 0, Qt::AlignHCenter);
            l->addStretch(1);
            setBody(holder);
        }
        // Runs after shown_ was cleared, so the archive button does not keep the state of the
        // thread shown before.
        paintBar();
        return;
    }
    shown_ = value.value();
    paintBar();
    build(*shown_);
    // Done once per screen: later rebuilds, for instance after a label change, leave the inbox
    // list alone.
    if (!inboxRefreshed_) {
        // The server marked the thread read: the lists show it once refreshed.
        inboxRefreshed_ = true;
        QPointer<EmailThreadScreen> self(this);
        // The invalidation waits for the event loop so that it does not take place in the middle
        // of this widget's own rebuild. By then the screen may have lost its container, hence the
        // second look.
        QTimer::singleShot(0, this, [self] {
            if (self && self->container())
                self->container()->invalidate(emailInboxProvider);
        });
    }
}

// Draws the whole body again from the thread and the local state, then swaps it in. Anything that
// must survive a redraw has to be kept in a member, as expanded_, detailsOpen_ and the scroll
// position are handled, because the widgets themselves are replaced.
void EmailThreadScreen::build(const EmailThread& t)
{
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 8, 0, 24);
    col->setSpacing(0);

    // Header: subject, folder chip, labels, star.
    auto* header = new QWidget(content);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(16, 8, 8, 8);
    auto* titleCol = new QVBoxLayout;
    auto* subject = mail::makeText(t.subject, 22, mail::ink(), header);
    subject->setObjectName(QStringLiteral("subject"));
    subject->setWordWrap(true);
    subject->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleCol->addWidget(subject);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(mail::makeLabelChip(t.archived() ? QStringLiteral("Archivado") : QStringLiteral("Recibidos"), false, header));
    for (const EmailLabel& l : t.appliedLabels()) {
        auto* chip = mail::makeMailLabelChip(l, header);
        chip->setCursor(Qt::PointingHandCursor);
        // The chips report no click of their own here, so this screen filters their events; the
        // property set below tells eventFilter() which widgets open the label sheet.
        chip->installEventFilter(this);
        chip->setProperty("editsLabels", true);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    titleCol->addLayout(chips);
    hl->addLayout(titleCol, 1);
    auto* starButton = new QToolButton(header);
    starButton->setObjectName(QStringLiteral("star"));
    starButton->setAutoRaise(true);
    starButton->setIconSize(QSize(24, 24));
    starButton->setText(effectiveStarred() ? QStringLiteral("★") : QStringLiteral("☆"));
    starButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 22px; border: none; }")
                                  .arg((effectiveStarred() ? mail::star() : mail::muted()).name()));
    starButton->setToolTip(effectiveStarred() ? QStringLiteral("Destacado") : QStringLiteral("No destacado"));
    connect(starButton, &QToolButton::clicked, this, &EmailThreadScreen::star);
    hl->addWidget(starButton, 0, Qt::AlignTop);
    col->addWidget(header);

    const bool remote = std::any_of(t.messages.begin(), t.messages.end(), [](const EmailMessage& m) { return m.remoteImages; });
    // The banner appears only if at least one message refers to remote images and the user has not
    // asked for them yet. One consent covers the whole thread.
    if (!imagesShown_ && remote) {
        auto* banner = new QWidget(content);
        banner->setObjectName(QStringLiteral("imagesBanner"));
        banner->setStyleSheet(QStringLiteral("#imagesBanner { background: %1; border-radius: 8px; }").arg(mail::tile().name()));
        auto* bl = new QHBoxLayout(banner);
        auto* text = mail::makeText(QStringLiteral("Las imágenes de internet están ocultas para que el remitente no sepa que abriste el correo."),
                           13, mail::muted(), banner);
        text->setWordWrap(true);
        bl->addWidget(text, 1);
        auto* show = new QPushButton(QStringLiteral("Mostrar imágenes"), banner);
        show->setFlat(true);
        connect(show, &QPushButton::clicked, this, &EmailThreadScreen::showImages);
        bl->addWidget(show);
        auto* wrap = new QWidget(content);
        auto* wl = new QHBoxLayout(wrap);
        wl->setContentsMargins(16, 4, 16, 8);
        wl->addWidget(banner);
        col->addWidget(wrap);
    }

    // Messages by the collapse rule.
    const QString ownEmail = [&] {
        const auto auth = read(authProvider);
        return auth.hasValue() && auth.value() ? auth.value()->email : QStringLiteral("yo");
    }();
    const QString ownName = [&] {
        const auto auth = read(authProvider);
        if (!auth.hasValue() || !auth.value())
            return QStringLiteral("yo");
        return auth.value()->name.isEmpty() ? auth.value()->email : auth.value()->name;
    }();
    // Replying to all makes sense only with two or more participants; otherwise the action is left
    // out of both the messages and the reply row.
    const bool canReplyAll = emailParticipants(t).size() >= 2;
    const int n = int(t.messages.size());
    ApiClient* api = container() ? container()->read(apiClientProvider) : nullptr;
    // The layout yields messages and folds in display order. An entry with a negative index is a
    // fold and carries the number of messages it hides; the others index into t.messages, so the
    // sign must be tested before the lookup.
    for (const EmailThreadEntry& e : emailThreadLayout(n, showAll_)) {
        if (e.index < 0) {
            col->addWidget(new MoreDivider(e.hidden, [this] { showAllMessages(); }, content));
            continue;
        }
        col->addWidget(mail::makeDivider(content));
        const EmailMessage& m = t.messages[e.index];
        // The newest position is treated apart: with n = 3, index 2 is drawn open and gets no
        // toggle, while indexes 0 and 1 open only if their id is in expanded_.
        const bool last = e.index == n - 1;
        MessageTileInputs in;
        in.message = m;
        in.ownName = ownName;
        in.ownEmail = ownEmail;
        in.mailbox = t.address;
        in.expanded = last || expanded_.contains(m.id);
        in.imagesShown = imagesShown_;
        const QString id = m.id;
        if (!last)
            in.toggle = [this, id] { toggleExpanded(id); };
        // The callbacks keep their own copy of the message. The reference m points into the
        // current thread, which the next load replaces while old widgets may still be waiting for
        // deletion.
        in.reply = [this, m] { reply(m); };
        in.forward = [this, m] { forward(m); };
        if (canReplyAll)
            in.replyAll = [this, m] { replyAll(m); };
        in.star = [this] { star(); };
        in.markUnread = [this] { markUnread(); };
        in.unblock = [this](QString address) { unblock(address); };
        in.starred = effectiveStarred();
        in.detailsOpen = detailsOpen_.contains(id);
        // Only the set is updated, without a redraw, because the tile has already opened or closed
        // its details itself; the set matters to the next build(), which restores that state.
        in.detailsToggled = [this, id](bool open) {
            if (open)
                detailsOpen_.insert(id);
            else
                detailsOpen_.remove(id);
        };
        if (api) {
            // One cache for the whole thread: a picture shown in several
            // messages, or again after a refresh, is fetched once.
            if (!remoteImages_ || remoteImages_->client() != api)
                remoteImages_ = RemoteImageCache::create(api);
            // The fetcher captures the cache rather than the screen, so that tiles do not depend
            // on remoteImages_ still pointing to the same cache.
            in.imageFetcher = [images = remoteImages_](const QUrl& url, std::function<void(QByteArray)> done) {
                images->fetch(url, std::move(done));
            };
        }
        auto* tile = new MessageTile(std::move(in), content);
        tile->setObjectName(QStringLiteral("msg-") + m.id);
        col->addWidget(tile);
    }

    // Server drafts.
    for (const EmailServerDraft& d : t.drafts) {
        col->addWidget(mail::makeDivider(content));
        // A click on the card, as on "Editar", opens the draft in the composer.
        auto* card = new ui::TapFrame([this, d] { editDraft(d); }, content);
        card->setFocusPolicy(Qt::NoFocus); // its "Editar" button is the keyboard's way in
        card->setObjectName(QStringLiteral("draft-") + d.id);
        auto* cl = new QVBoxLayout(card);
        cl->setContentsMargins(16, 10, 16, 10);
        auto* top = new QHBoxLayout;
        // The author is named only when the draft has one; otherwise the title is just "Borrador".
        auto* title = mail::makeText(d.draftedBy ? QStringLiteral("Borrador · ") + *d.draftedBy : QStringLiteral("Borrador"), 14,
                            mail::draft(), card);
        QFont tf = title->font();
        tf.setWeight(QFont::DemiBold);
        title->setFont(tf);
        top->addWidget(title, 1);
        top->addWidget(mail::makeText(mailListTime(d.updatedAt), 12, mail::muted(), card));
        cl->addLayout(top);
        if (!d.to.isEmpty())
            cl->addWidget(new mail::ElidedLabel(QStringLiteral("Para: ") + d.to.join(QStringLiteral(", ")), 13, mail::muted(), card));
        auto* preview = mail::makeText(d.preview().isEmpty() ? QStringLiteral("(sin texto)") : d.preview(), 14, mail::ink2(), card);
        preview->setWordWrap(true);
        // Caps the preview at three lines plus two pixels: a line spacing of 17 gives 17 * 3 + 2 =
        // 53 pixels. Longer text is cut off, and the full draft is read in the composer.
        preview->setMaximumHeight(preview->fontMetrics().lineSpacing() * 3 + 2);
        cl->addWidget(preview);
        if (!d.attachments.isEmpty()) {
            auto* files = new QWidget(card);
            auto* fl = new ui::WrapLayout(files, 6);
            fl->setContentsMargins(0, 4, 0, 0);
            for (const auto& a : d.attachments)
                fl->addWidget(new mail::ServerFileChip(a.filename, files));
            cl->addWidget(files);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* discard = new QPushButton(QStringLiteral("Descartar"), card);
        discard->setFlat(true);
        auto* edit = new QPushButton(QStringLiteral("Editar"), card);
        edit->setFlat(true);
        auto* send = new QPushButton(QStringLiteral("Enviar"), card);
        send->setDefault(true);
        // Each button holds a copy of the draft, since d refers to an element of a thread that a
        // refresh may replace.
        connect(discard, &QPushButton::clicked, this, [this, d] { discardDraft(d); });
        connect(edit, &QPushButton::clicked, this, [this, d] { editDraft(d); });
        connect(send, &QPushButton::clicked, this, [this, d] { deliverDraft(d); });
        buttons->addWidget(discard);
        buttons->addWidget(edit);
        buttons->addWidget(send);
        cl->addLayout(buttons);
        col->addWidget(card);
    }

    // The reply row; none for a thread without messages.
    if (const auto target = emailReplyTarget(t)) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("replyRow"));
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(16, 16, 16, 0);
        auto* r = pill(QStringLiteral("Responder"), ui::makeIcon(ui::Icon::reply, mail::ink()), row);
        connect(r, &QPushButton::clicked, this, [this, m = *target] { reply(m); });
        rl->addWidget(r);
        if (canReplyAll) {
            auto* ra = pill(QStringLiteral("Responder a todos"), ui::makeIcon(ui::Icon::replyAll, mail::ink()), row);
            connect(ra, &QPushButton::clicked, this, [this, m = *target] { replyAll(m); });
            rl->addWidget(ra);
        }
        auto* f = pill(QStringLiteral("Reenviar"), ui::makeIcon(ui::Icon::forward, mail::ink()), row);
        connect(f, &QPushButton::clicked, this, [this, m = *target] { forward(m); });
        rl->addWidget(f);
        rl->addStretch(1);
        col->addWidget(row);
    }
    col->addStretch(1);
    // Read before setBody(), while the scroll bar still belongs to the old content. Without it,
    // opening a message or clicking the star would throw the reader back to the top.
    const int scrollY = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    setBody(new mail::MailView(content));
    // The position is set on the next turn of the event loop, when the new body has had a chance
    // to be laid out; before that the bar's range may be too short and would clamp the value.
    QTimer::singleShot(0, this, [this, scrollY] {
        if (scroll_->verticalScrollBar())
            scroll_->verticalScrollBar()->setValue(scrollY);
    });
}

bool EmailThreadScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release and consumes it, so the chip does not handle the same click as well.
    // Other events and unmarked widgets go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("editsLabels").toBool()) {
        editLabels();
        return true;
    }
    return ConsumerWidget::eventFilter(watched, event);
}

void EmailThreadScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

void EmailThreadScreen::snack(const QString& text)
{
    SnackBar::hideCurrent(this);
    SnackBar::show(this, text);
}

// Returns false when there is nothing to go back to, for example when the thread is the first page
// of the router; the screen then stays where it is.
bool EmailThreadScreen::leave()
{
    routing::Router* router = routerOf(this);
    if (router && router->canPop())
        return router->pop();
    return false;
}

// The arguments travel inside a QVariant as the route's extra value. Without a router the call
// does nothing.
void EmailThreadScreen::openCompose(const EmailComposeArgs& args)
{
    if (routing::Router* router = routerOf(this))
        router->push(QStringLiteral("/email/compose"), QVariant::fromValue(args));
}

// Like replyAll() and forward(), this combines the chosen message with the whole thread, so it
// needs a loaded thread. editDraft() does not, because a draft carries all that the composer
// arguments are made from.
void EmailThreadScreen::reply(const EmailMessage& m)
{
    if (shown_)
        openCompose(emailReplyArgs(*shown_, m));
}

void EmailThreadScreen::replyAll(const EmailMessage& m)
{
    if (shown_)
        openCompose(emailReplyAllArgs(*shown_, m));
}

void EmailThreadScreen::forward(const EmailMessage& m)
{
    if (shown_)
        openCompose(emailForwardArgs(*shown_, m));
}

void EmailThreadScreen::editDraft(const EmailServerDraft& d)
{
    openCompose(EmailComposeArgs::fromServerDraft(d));
}

// The choice outlives refreshes of the thread because it is kept in the screen and not in the
// loaded value.
void EmailThreadScreen::showImages()
{
    imagesShown_ = true;
    if (shown_)
        build(*shown_);
}

void EmailThreadScreen::showAllMessages()
{
    showAll_ = true;
    if (shown_)
        build(*shown_);
}

void EmailThreadScreen::toggleExpanded(const QString& id)
{
    // remove() returns false when the id was not in the set, so this one test both closes an open
    // message and detects a closed one that must be opened.
    if (!expanded_.remove(id))
        expanded_.insert(id);
    if (shown_)
        build(*shown_);
}

// Toggles the archived state. Archiving leaves the thread at once, without waiting for the server;
// moving it back to the inbox keeps it on screen. For an archived thread wasArchived is true, so
// the step is called with archive = false.
void EmailThreadScreen::archive()
{
    if (!shown_)
        return;
    const bool wasArchived = shown_->archived();
    SnackBar::hideCurrent(this);
    // The snack bars outlive the reader: they go to the window.
    QPointer<QWidget> messenger(window());
    if (!wasArchived)
        leave();
    archiveStep(QPointer<EmailThreadScreen>(this), messenger, threadId_, !wasArchived, *shown_);
}

QCoro::Task<void> EmailThreadScreen::archiveStep(QPointer<EmailThreadScreen> self, QPointer<QWidget> messenger, QString id,
                                                 bool archive, EmailThread before)
{
    // Fetched before the first suspension, while the screen is still needed to reach its
    // container. The shared pointer then keeps the actions alive for the request and for the undo
    // button.
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    // The result is announced before the request is sent, so the undo button is there at once; a
    // failure below takes this bar down and puts an error in its place.
    SnackBar* bar = SnackBar::show(messenger, archive ? QStringLiteral("Conversación archivada")
                                                      : QStringLiteral("Conversación movida a Recibidos"));
    if (bar) {
        // Undo sends the opposite of what was asked: after archiving it calls setArchived(id,
        // false), after a move to the inbox setArchived(id, true).
        bar->setAction(QStringLiteral("Deshacer"), [actions, id, archive, messenger] {
            undoArchive(actions, messenger, id, !archive);
        });
    }
    std::exception_ptr failure;
    try {
        co_await actions->setArchived(id, archive);
    } catch (...) {
        // The exception is stored and dealt with after the handler, so that success can end the
        // coroutine early and the reporting stays in one place.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Every failure is reported (a refusal, an answer of 500, a lost
    // connection), and the thread is shown as it was.
    if (messenger) {
        SnackBar::hideCurrent(messenger);
        SnackBar::show(messenger, emailFailureText(failure, archive ? QStringLiteral("No se pudo archivar.")
                                                               : QStringLiteral("No se pudo mover a Recibidos.")),
                       SnackKind::error);
    }
    if (self && self->container())
        self->container()->invalidate(emailThreadProvider(id));
    Q_UNUSED(before);
}

// Shows the new star first and asks the server afterwards. The previous effective value goes along
// for the way back: from unstarred, the step gets value = true and old = false.
void EmailThreadScreen::star()
{
    if (!shown_)
        return;
    const bool old = effectiveStarred();
    starOverride_ = !old;
    build(*shown_);
    starStep(QPointer<EmailThreadScreen>(this), threadId_, !old, old);
}

QCoro::Task<void> EmailThreadScreen::starStep(QPointer<EmailThreadScreen> self, QString id, bool value, bool old)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    std::exception_ptr failure;
    try {
        co_await actions->setStarred(id, value);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the override simply stays, as it already shows the requested value. If the screen
    // is gone, there is no star to put back, and the failure is not shown.
    if (!failure || !self)
        co_return;
    // Every failure puts the star back and says so.
    self->starOverride_ = old;
    if (self->shown_)
        self->build(*self->shown_);
    self->snack(emailFailureText(failure, QStringLiteral("No se pudo cambiar la estrella.")));
}

// Leaves the thread before the request starts, so messages about it go to the window, which
// remains when this page is gone.
void EmailThreadScreen::markUnread()
{
    SnackBar::hideCurrent(this);
    QPointer<QWidget> messenger(window());
    leave();
    unreadStep(QPointer<EmailThreadScreen>(this), messenger, threadId_);
}

// Confirms before the server has answered, and replaces the confirmation with an error if the
// request fails.
QCoro::Task<void> EmailThreadScreen::unreadStep(QPointer<EmailThreadScreen> self, QPointer<QWidget> messenger, QString id)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    SnackBar::show(messenger, QStringLiteral("Conversación marcada como no leída"), SnackKind::plain, 4000);
    try {
        co_await actions->markUnread(id);
    } catch (...) {
        if (messenger) {
            SnackBar::hideCurrent(messenger);
            SnackBar::show(messenger, emailFailureText(std::current_exception(), QStringLiteral("No se pudo marcar como no leído.")),
                           SnackKind::error);
        }
    }
}

void EmailThreadScreen::editLabels()
{
    if (!shown_)
        return;
    QPointer<EmailThreadScreen> self(this);
    // A sheet that hands back no value changes nothing, whereas an empty list is a real choice and
    // removes all labels from the thread.
    LabelSheet::open(this, *shown_, [self](std::optional<QStringList> ids) {
        if (self && ids)
            self->applyLabels(*ids);
    });
}

void EmailThreadScreen::applyLabels(const QStringList& chosen)
{
    // An unchanged selection sends no request.
    if (!shown_ || !emailLabelsDiffer(chosen, shown_->labelIds))
        return;
    labelsStep(QPointer<EmailThreadScreen>(this), threadId_, chosen);
}

// Unlike the star, labels are not changed on screen in advance, so a failure needs only a message
// and nothing has to be put back.
QCoro::Task<void> EmailThreadScreen::labelsStep(QPointer<EmailThreadScreen> self, QString id, QStringList ids)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    try {
        co_await actions->setLabels(id, ids);
    } catch (...) {
        if (self)
            self->snack(emailFailureText(std::current_exception(), QStringLiteral("No se pudieron cambiar las etiquetas.")));
    }
}

void EmailThreadScreen::deliverDraft(const EmailServerDraft& d)
{
    draftStep(QPointer<EmailThreadScreen>(this), d, true);
}

void EmailThreadScreen::discardDraft(const EmailServerDraft& d)
{
    draftStep(QPointer<EmailThreadScreen>(this), d, false);
}

// Sending and discarding share this step; deliver selects the request and the matching texts. The
// message appears only after the server has answered, and only while the screen still exists.
QCoro::Task<void> EmailThreadScreen::draftStep(QPointer<EmailThreadScreen> self, EmailServerDraft draft, bool deliver)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    try {
        if (deliver)
            co_await actions->deliverServerDraft(draft);
        else
            co_await actions->discardServerDraft(draft);
        if (self)
            self->snack(deliver ? QStringLiteral("Mensaje enviado") : QStringLiteral("Borrador descartado"));
    } catch (...) {
        if (self)
            self->snack(emailFailureText(std::current_exception(), deliver ? QStringLiteral("No se pudo enviar el borrador.")
                                                                      : QStringLiteral("No se pudo descartar el borrador.")));
    }
}

void EmailThreadScreen::unblock(const QString& address)
{
    unblockStep(QPointer<EmailThreadScreen>(this), threadId_, address);
}

QCoro::Task<void> EmailThreadScreen::unblockStep(QPointer<EmailThreadScreen> self, QString id, QString address)
{
    const auto actions = emailActionsOf(self.data());
    if (!actions)
        co_return;
    try {
        // The text to show on success comes from the action itself, so it is read before looking
        // at whether the screen is still there.
        const QString text = co_await actions->unsuppress(id, address);
        if (self)
            self->snack(text);
    } catch (...) {
        if (self)
            self->snack(emailFailureText(std::current_exception(),
                                    QStringLiteral("No se pudo quitar el bloqueo de ") + address + QStringLiteral(".")));
    }
}

// Sets up the stack and the arrows but creates no page yet: the order of the threads comes from a
// provider and is read in the first rebuild().
EmailThreadPager::EmailThreadPager(QString threadId, QWidget* parent)
    : state::ConsumerWidget(parent), opened_(std::move(threadId))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_, 1);
    auto* nav = new QHBoxLayout;
    nav->setContentsMargins(8, 0, 8, 4);
    prev_ = mail::makeBarButton(QIcon(), QStringLiteral("Conversación anterior (Alt+Izquierda)"), this);
    next_ = mail::makeBarButton(QIcon(), QStringLiteral("Conversación siguiente (Alt+Derecha)"), this);
    mail::styleWithBrightness(this, [this] { paintArrows(); });
    // Buttons and shortcuts pass the neighbouring index unchecked; showPage() ignores one that is
    // out of range.
    connect(prev_, &QToolButton::clicked, this, [this] { showPage(index_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(index_ + 1); });
    nav->addStretch(1);
    nav->addWidget(prev_);
    nav->addWidget(next_);
    layout->addLayout(nav);
    // Hidden until rebuild() knows whether there is more than one thread to move between.
    prev_->hide();
    next_->hide();
    // Shortcuts rather than key presses: the thread's scroll area and the
    // message bodies would take Alt+arrows for themselves.
    auto* back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    // The shortcut then also works while the focus is in a child, such as a message body, but not
    // elsewhere in the window.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { showPage(index_ - 1); });
    auto* forward = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    forward->setContext(Qt::WidgetWithChildrenShortcut);
    connect(forward, &QShortcut::activated, this, [this] { showPage(index_ + 1); });
}

void EmailThreadPager::rebuild()
{
    // The order is fixed on the first run, with read() instead of watch(). Opening a thread
    // refreshes the inbox, and following that change would move pages about under the reader.
    if (started_)
        return;
    started_ = true;
    const QStringList order = read(emailThreadOrderProvider);
    // If the opened thread is not in the stored order, the pager holds just that one. With order
    // a, b, c, opening b starts at index 1 with both arrows enabled; opening x gives a list of x
    // alone, at index 0, without arrows.
    ids_ = order.contains(opened_) ? order : QStringList{opened_};
    const int at = int(ids_.indexOf(opened_));
    prev_->setVisible(ids_.size() > 1);
    next_->setVisible(ids_.size() > 1);
    showPage(at);
}

// The icons are made in a fixed colour, so this is handed to styleWithBrightness() to renew them
// when the brightness changes.
void EmailThreadPager::paintArrows()
{
    prev_->setIcon(ui::makeIcon(ui::Icon::arrowBack, mail::muted()));
    next_->setIcon(ui::makeIcon(ui::Icon::arrowCircleRight, mail::muted()));
}

// Null as long as no page has been shown, because the stack is still empty then.
EmailThreadScreen* EmailThreadPager::currentScreen() const
{
    return qobject_cast<EmailThreadScreen*>(stack_->currentWidget());
}

void EmailThreadPager::showPage(int index)
{
    // Pressing Alt+Left on the first page asks for index -1, and Alt+Right on the last of three
    // asks for 3; both end here and leave the page as it is.
    if (index < 0 || index >= ids_.size())
        return;
    index_ = index;
    const QString id = ids_[index];
    // value() gives null for an id without a page. Pages are keyed by thread id and kept in the
    // stack, so going back finds opened messages and the scroll position as they were.
    EmailThreadScreen* page = pages_.value(id);
    if (!page) {
        // Each page keeps its own screen state while the pager lives; a page
        // loads (and marks read) its thread when it is first shown.
        page = new EmailThreadScreen(id, stack_);
        page->setObjectName(QStringLiteral("thread-") + id);
        pages_.insert(id, page);
        stack_->addWidget(page);
    }
    stack_->setCurrentWidget(page);
    prev_->setEnabled(index > 0);
    // With three threads the right arrow is enabled at index 1, as 2 < 3, and disabled at index 2,
    // as 3 < 3 is false.
    next_->setEnabled(index + 1 < ids_.size());
}

// Describes the mail section as a tree: the inbox at the root, with the thread pager and the
// composer as its children. The thread path has no leading slash because it continues the root's
// path, as in "/email/threads/" followed by the id.
routing::Route emailRoute()
{
    routing::Route threads;
    threads.path = QStringLiteral("threads/:id");
    threads.builder = [](const routing::RouterState& s) -> QWidget* {
        return new mail::MailView(new EmailThreadPager(s.pathParam(QStringLiteral("id"))));
    };
    routing::Route root;
    root.path = QStringLiteral("/email");
    root.builder = [](const routing::RouterState&) -> QWidget* { return new mail::MailView(new EmailInboxScreen); };
    root.routes = {threads, emailComposeRoute()};
    return root;
}

} // namespace qm
