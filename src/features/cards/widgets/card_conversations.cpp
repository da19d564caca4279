/*
 * Builds the conversations section of a card page, as one embedded chat or as chips over the
 * chosen chat. Both forms end in an EmbeddedChat, which asks the page's KeptThreads for a live
 * ChatMessagesScreen with equal arguments before it makes one. Two pieces of state outlast a
 * rebuild because they hang on the page itself: the register of threads and the ref of the chosen
 * chip, a dynamic property. Without a page, neither is kept and a new build starts afresh.
 */
#include "features/cards/widgets/card_conversations.h"

#include "features/cards/state/conversation_rules.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/card_whatsapp_actions.h"
#include "features/cards/widgets/kapso_templates.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/widgets/chat_style.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/view_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const char* const kChosenProperty = "qmChosenConversation";

// Decides whether a living thread can stand in for a new one. If a refresh turns readOnly from
// false to true, the old thread doesn't match and a new one is made. An argument that changes how
// a thread looks or behaves has to be compared here, or a thread with the old value would be
// reused.
bool sameThread(const ChatMessagesArgs& a, const ChatMessagesArgs& b)
{
    return a.jid == b.jid && a.sessionId == b.sessionId && a.embedded == b.embedded && a.height == b.height
        && a.readOnly == b.readOnly && a.readOnlyNotice == b.readOnlyNotice && a.inPane == b.inPane;
}

// The chat threads embedded in one card page. The page builds its sections
// again on every refresh of the card or of its board; the thread of an
// unchanged conversation moves into the new section instead of being made
// again, so the text being typed, the reply being written, the messages
// loaded and the place read in them all stay.
class KeptThreads : public QObject {
public:
    explicit KeptThreads(QWidget* page) : QObject(page) { setObjectName(QStringLiteral("qmKeptThreads")); }

    // Finds the page's register, or makes one that the page owns and deletes. The class has no
    // Q_OBJECT, so findChild can't tell it from other QObjects by type; the object name does that
    // and must stay unique among the page's direct children.
    static KeptThreads* of(QWidget* page)
    {
        if (!page)
            return nullptr;
        auto* kept = page->findChild<KeptThreads*>(QStringLiteral("qmKeptThreads"), Qt::FindDirectChildrenOnly);
        return kept ? kept : new KeptThreads(page);
    }

    // The page's thread with those arguments, when it still lives.
    ChatMessagesScreen* take(const ChatMessagesArgs& args)
    {
        // Deleted screens have turned null and must go first, as the loop dereferences its
        // entries.
        screens_.removeIf([](const QPointer<ChatMessagesScreen>& s) { return s.isNull(); });
        // A match leaves the list, so two chats with equal arguments can't both receive the same
        // widget. The caller puts it back with keep().
        for (qsizetype i = 0; i < screens_.size(); ++i)
            if (sameThread(screens_[i]->args(), args))
                return screens_.takeAt(i).data();
        return nullptr;
    }
    // Holds the screen without owning it; its parent widget still deletes it.
    void keep(ChatMessagesScreen* screen) { screens_.append(screen); }

private:
    QList<QPointer<ChatMessagesScreen>> screens_;
};

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Every channel but messenger gets the WhatsApp green, a newly added one too until it has its own
// case.
QColor channelColor(ChatChannel channel)
{
    return channel == ChatChannel::messenger ? QColor(0xFF0084FF) : QColor(theme::named::whatsappGreen);
}

QWidget* historyNote(const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* note = new QHBoxLayout(row);
    note->setContentsMargins(0, 0, 0, 0);
    note->addWidget(new ui::IconView(ui::Icon::history, 14, t().colors.outline, row));
    note->addWidget(ui::plainText(text, t().font(theme::TextRole::bodySmall), t().colors.outline, row), 1);
    return row;
}

// The window badge and, for editors, the template action.
void addWindow(QVBoxLayout* layout, state::Container* container, const Card& card, bool editor, QWidget* parent)
{
    // Without a window, or with one that isn't applicable, neither the badge nor the action is
    // added.
    if (!card->extras().kapsoWindow || !card->extras().kapsoWindow->applicable)
        return;
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addWidget(new KapsoWindowBadge(*card->extras().kapsoWindow, parent));
    badgeRow->addStretch(1);
    layout->addLayout(badgeRow);
    if (editor)
        layout->addWidget(new KapsoTemplateAction(container, card, parent));
}

// The view is made without a parent, so the caller has to take it over. Null comes back without
// facts and for a form other than the two handled here.
QWidget* buildConversations(const CardSectionContext& context)
{
    if (!context.facts)
        return nullptr;
    const bool editor = context.facts->editor;
    if (context.facts->conversations == ConversationsForm::list)
        return new CardConversationsView(context.container, context.card, editor, context.page, context.push);
    if (context.facts->conversations == ConversationsForm::embedded)
        return new SingleConversationBlock(context.container, context.card, editor, context.page, context.push);
    return nullptr;
}

// The only way out of this file for buildConversations, which is local to it.
const CardSectionRegistration registration{CardBlock::conversations, &buildConversations};

// A conversation's chip.
class ThreadChip : public ui::TapFrame {
public:
    // `chosen` is fixed for the chip's life: a new choice rebuilds the strip instead of restyling
    // its chips.
    ThreadChip(const CardThread& thread, bool chosen, std::function<void()> onTap, QWidget* parent)
        : ui::TapFrame(std::move(onTap), parent)
    {
        // The style rules select by this name, which keeps the border and background off the
        // labels and icons inside.
        setObjectName(QStringLiteral("threadChip"));
        setStyleSheet(chosen ? QStringLiteral("#threadChip { background: %1; border: 1.2px solid %2; border-radius: 16px; }")
                                   .arg(t().colors.secondaryContainer.name(), t().colors.primary.name())
                             : QStringLiteral("#threadChip { background: %1; border-radius: 16px; }")
                                   .arg(t().colors.surfaceContainerHigh.name()));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(10, 6, 10, 6);
        line->setSpacing(4);
        const ChatChannel channel = channelFor(thread.jid, thread.provider);
        line->addWidget(new ui::IconView(thread.kind == CardThreadKind::group ? ui::Icon::groups : ui::Icon::chatBubble, 15,
                                         channelColor(channel), this));
        QFont font = t().font(theme::TextRole::bodySmall);
        font.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
        // Created empty so that its own font metrics can measure the text: a name wider than 150
        // px ends in an ellipsis, and the tooltip holds it whole.
        QLabel* label = ui::plainText(QString(), font, t().colors.onSurface, this);
        label->setMaximumWidth(150);
        label->setText(label->fontMetrics().elidedText(thread.label, Qt::ElideRight, 150));
        label->setToolTip(ui::plainToolTip(thread.label));
        line->addWidget(label);
        if (thread.linkedIdentity) {
            QLabel* lid = ui::plainText(QStringLiteral("@lid"), theme::AppTheme::font(9, QFont::Normal), t().colors.outline, this);
            lid->setToolTip(QStringLiteral("WhatsApp @lid (identidad enlazada) — sin teléfono resuelto"));
            line->addWidget(lid);
        }
        if (thread.readOnly) {
            auto* history = new ui::IconView(ui::Icon::history, 13, t().colors.outline, this);
            history->setToolTip(QStringLiteral("Sesión desconectada — solo historial"));
            line->addWidget(history);
        }
    }
};

} // namespace

// ---- EmbeddedChat ----

EmbeddedChat::EmbeddedChat(Args args, QWidget* parent) : QWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("embeddedChat"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("embeddedChatFrame"));
    frame->setStyleSheet(QStringLiteral("#embeddedChatFrame { border: 1px solid %1; border-radius: 8px; }")
                             .arg(theme::withAlpha(t().colors.outlineVariant, 0.4).name(QColor::HexArgb)));
    layout->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    // One pixel on each side keeps the header and the thread from covering the frame's border.
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);

    // The whole header opens the chat's info page, as the thread's own title does.
    auto* header = new ui::TapFrame([this] { openChatInfo(); }, frame);
    header->setObjectName(QStringLiteral("embeddedChatHeader"));
    header->setToolTip(QStringLiteral("Info del chat"));
    header->setStyleSheet(QStringLiteral("#embeddedChatHeader { background: %1; border-top-left-radius: 8px; "
                                         "border-top-right-radius: 8px; }")
                              .arg(t().colors.surfaceContainerHigh.name()));
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(10, 8, 10, 8);
    const ChatChannel channel = channelFor(args_.jid, args_.provider);
    line->addWidget(new ui::IconView(ui::Icon::chatBubble, 18, channelColor(channel), header));
    QFont bold = t().font(theme::TextRole::bodyMedium);
    bold.setWeight(QFont::DemiBold);
    title_ = ui::plainText(embeddedChatTitle(args_.title, channel), bold, t().colors.onSurface, header);
    line->addWidget(title_);
    if (!args_.jid.endsWith(QLatin1String("@g.us"))) {
        tag_ = ui::plainText(shortChatId(args_.jid, args_.phone), t().font(theme::TextRole::labelSmall),
                             t().colors.onSurfaceVariant, header);
        tag_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 1px 6px;")
                                .arg(t().colors.surfaceContainerHighest.name()));
        line->addWidget(tag_);
        // The mark stands for a contact without a known phone: 123@lid with no phone, or an empty
        // one, gets it, while 123@lid with a phone shows only the tag. Groups never reach this
        // test, so lid_ stays false for them.
        if (args_.jid.contains(QLatin1String("@lid")) && (!args_.phone || args_.phone->isEmpty())) {
            lid_ = true;
            QLabel* lid = ui::plainText(QStringLiteral("@lid"), theme::AppTheme::font(9, QFont::Normal), t().colors.outline, header);
            lid->setToolTip(QStringLiteral("WhatsApp @lid (identidad enlazada) — sin teléfono resuelto"));
            line->addWidget(lid);
        }
    }
    line->addStretch(1);
    line->addWidget(new ui::IconView(ui::Icon::infoOutline, 16, t().colors.onSurfaceVariant, header));
    inner->addWidget(header);
    // These arguments are also the key for the lookup in KeptThreads, so they must be complete
    // before take(). Title, phone and provider aren't among them: when only those change, the
    // header is new and the thread stays.
    ChatMessagesArgs chat;
    chat.jid = args_.jid;
    chat.sessionId = args_.sessionId;
    chat.embedded = true;
    chat.height = 480;
    chat.readOnly = args_.readOnly;
    chat.readOnlyNotice = args_.readOnlyNotice;
    KeptThreads* kept = KeptThreads::of(args_.page);
    // Finds a thread only while the section that held it still exists, so the new section has to
    // be built before the old one is destroyed.
    thread_ = kept ? kept->take(chat) : nullptr;
    if (thread_) {
        // Taken from the section the page is replacing; that one lets it go.
        for (QObject* o = thread_->parent(); o; o = o->parent())
            if (auto* previous = qobject_cast<EmbeddedChat*>(o)) {
                // The thread's signal still leads to the previous chat; left connected, one tap on
                // the title would open the info page from both. The previous chat's pointer is
                // cleared too, as the thread is about to leave it.
                disconnect(thread_, nullptr, previous, nullptr);
                previous->thread_ = nullptr;
                break;
            }
        // The typing goes on where it was once the new section shows. The
        // window's own focus widget, not the application's: that one is
        // none while the user is in another window.
        QWidget* focused = thread_->window()->focusWidget();
        // Noted before addWidget() below, because moving a widget to another parent takes its
        // focus away.
        if (focused && thread_->isAncestorOf(focused))
            refocus_ = focused;
        // A change of parent hides a widget even if it was visible, hence the show() after it.
        inner->addWidget(thread_);
        thread_->show();
    } else {
        thread_ = new ChatMessagesScreen(std::move(chat), frame);
        // Needed only at creation; a thread carried over has already been through it.
        chat::applyWaTypography(thread_);
        inner->addWidget(thread_);
    }
    // Goes for both cases: take() removed a reused thread from the register, and a new one was
    // never in it. Without this the next refresh would build the thread again.
    if (kept)
        kept->keep(thread_);
    // A carried-over thread needs this as much as a new one, having just lost its link to the
    // previous chat.
    connect(thread_, &ChatMessagesScreen::chatInfoRequested, this, [this] { openChatInfo(); });
}

void EmbeddedChat::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!refocus_)
        return;
    // Waits one turn of the event loop, so that the rest of the section can be shown first. With
    // `this` as context the call is dropped if the chat is destroyed meanwhile, and refocus_, a
    // QPointer, is null if the field was.
    QTimer::singleShot(0, this, [this] {
        if (refocus_ && refocus_->isVisible())
            refocus_->setFocus(Qt::OtherFocusReason);
        // One attempt only: a later show must not pull the focus back from where the user has put
        // it.
        refocus_ = nullptr;
    });
}

QString EmbeddedChat::chatInfoLocationText() const
{
    const bool group = args_.jid.endsWith(QLatin1String("@g.us"));
    // A contact goes by its short id even when args_.title is set; a group without a title goes by
    // "Grupo".
    const QString name = group ? args_.title.value_or(QStringLiteral("Grupo")) : shortChatId(args_.jid, args_.phone);
    return chatInfoLocation(args_.sessionId, args_.jid, name, args_.phone);
}

void EmbeddedChat::openChatInfo()
{
    if (args_.push)
        args_.push(chatInfoLocationText());
    else
        pushFromPage(this, chatInfoLocationText());
}

QString EmbeddedChat::titleText() const
{
    return title_->text();
}

QString EmbeddedChat::tagText() const
{
    return tag_ ? tag_->text() : QString();
}

// ---- SingleConversationBlock ----

SingleConversationBlock::SingleConversationBlock(state::Container* container, const Card& card, bool editor, QWidget* page,
                                                 std::function<void(const QString&)> push, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("singleConversation"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    addWindow(layout, container, card, editor, this);
    EmbeddedChat::Args args;
    // A missing jid or session becomes an empty string, and the chat is built all the same.
    args.jid = card->whatsappJid.value_or(QString());
    args.sessionId = card->whatsappSessionId.value_or(QString());
    args.readOnly = embeddedReadOnly(card);
    args.phone = card->whatsappPhone;
    args.provider = card->extras().whatsappThreads ? card->extras().whatsappThreads->primaryProvider : std::nullopt;
    args.push = std::move(push);
    args.page = page;
    chat_ = new EmbeddedChat(args, this);
    layout->addWidget(chat_);
    // Missing thread data or a missing flag counts as not read-only, so no note appears.
    if (card->extras().whatsappThreads && card->extras().whatsappThreads->primaryReadOnly.value_or(false))
        layout->addWidget(historyNote(QStringLiteral("Desconectada · solo historial"), this));
    // Offered to whoever sees the card; the server decides who may move it.
    if (!card->extras().switchableSessions.isEmpty())
        layout->addWidget(new SwitchSessionAction(container, card, this));
}

// ---- CardConversationsView ----

CardConversationsView::CardConversationsView(state::Container* container, const Card& card, bool editor, QWidget* page,
                                             std::function<void(const QString&)> push, QWidget* parent)
    : QWidget(parent), container_(container), card_(card), editor_(editor), page_(page), push_(std::move(push)),
      threads_(cardThreads(card))
{
    setObjectName(QStringLiteral("cardConversations"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    std::optional<QString> remembered;
    // An unset property is invalid, so `remembered` stays none until choose() has stored a ref on
    // this page.
    if (page_ && page_->property(kChosenProperty).isValid())
        remembered = page_->property(kChosenProperty).toString();
    chosen_ = chosenThread(threads_, remembered);
    fill();
}

QString CardConversationsView::headerText() const
{
    return header_;
}

QStringList CardConversationsView::chipLabels() const
{
    return chipLabels_;
}

void CardConversationsView::choose(const QString& ref)
{
    chosen_ = chosenThread(threads_, ref);
    // Stores the ref of the thread that chosenThread settled on, which need not be the `ref` asked
    // for.
    if (page_ && chosen_)
        page_->setProperty(kChosenProperty, chosen_->ref());
    fill();
}

void CardConversationsView::fill()
{
    if (body_) {
        // Out of the view at once; it goes on the next turn of the loop.
        layout()->removeWidget(body_);
        body_->hide();
        // The old body lives on until the event loop deletes it, and its thread with it. With a
        // page, choosing the current chip again therefore moves that thread into the new body.
        // After going from A to B, A's thread is deleted with its body, and a later tap on A makes
        // a new one.
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    // Cleared before the early return, so that chat() and chipLabels() don't speak of the dropped
    // body.
    chat_ = nullptr;
    chipLabels_.clear();
    if (threads_.isEmpty() || !chosen_)
        return;
    body_ = new QWidget(this);
    layout()->addWidget(body_);
    // From here on the local `layout` hides the member function of that name, so the body has to
    // join the outer layout first.
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    header_ = QStringLiteral("Conversaciones (%1)").arg(threads_.size());
    layout->addWidget(new SectionHeader(header_, nullptr, body_));

    auto* strip = new QScrollArea(body_);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    // Has no parent yet; setWidget() below gives it to the scroll area once its row is filled.
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const auto& thread : threads_) {
        const QString ref = thread.ref();
        chipLabels_ << thread.label;
        row->addWidget(new ThreadChip(thread, ref == chosen_->ref(), [this, ref] {
            // Choosing rebuilds the body and drops the very chip whose tap handler is running, so
            // the call is queued until that handler has returned. If the view is destroyed first,
            // the call is dropped with it.
            QMetaObject::invokeMethod(this, [this, ref] { choose(ref); }, Qt::QueuedConnection);
        }, chips));
    }
    row->addStretch(1);
    strip->setWidget(chips);
    // Read after the last chip is in, since the hint depends on them: chips 30 px high give a
    // strip of 34.
    strip->setFixedHeight(chips->sizeHint().height() + 4);
    layout->addWidget(strip);

    const CardThread& thread = *chosen_;
    const bool primary = thread.kind == CardThreadKind::primary;
    if (primary)
        addWindow(layout, container_, card_, editor_, body_);
    if (thread.readOnly)
        layout->addWidget(historyNote(QStringLiteral("Desconectada · solo historial"), body_));
    EmbeddedChat::Args args;
    args.jid = thread.jid;
    args.sessionId = thread.sessionId;
    args.readOnly = chipReadOnly(card_, thread);
    // The card's phone belongs to its primary chat. Another contact's chip goes without one, so a
    // @lid jid there shows the "@lid" mark even if the card has a phone.
    if (primary)
        args.phone = card_->whatsappPhone;
    args.title = chipChatTitle(thread.kind);
    args.provider = thread.provider;
    // Part of the comparison in sameThread, so once the session is back the thread with this
    // notice isn't reused.
    if (thread.readOnly)
        args.readOnlyNotice = QStringLiteral("Conversación de solo historial · sesión desconectada");
    // Copied, not moved: fill() runs again with each choice and needs push_ then too.
    args.push = push_;
    args.page = page_;
    chat_ = new EmbeddedChat(args, body_);
    layout->addWidget(chat_);
    // Depends on the primary chat and the sessions on offer, not on editor_, as in the single
    // form.
    if (primary && !card_->extras().switchableSessions.isEmpty())
        layout->addWidget(new SwitchSessionAction(container_, card_, body_));
}

} // namespace qm::cards
