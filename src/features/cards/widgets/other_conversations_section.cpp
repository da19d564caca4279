/*
 * Builds the card section that lists its further conversations and groups, and runs the linking
 * and unlinking of groups for editors. fill() throws the old rows away and builds them anew from
 * card_ and the busy flags, so a change of state shows once the flags are set and fill() runs, or
 * once the button is updated directly. The link, unlink and load steps are coroutines that may
 * outlive the section, so they work on copies and weak pointers taken before the first wait. Picks
 * and outcomes go over the window rather than the section.
 */
#include "features/cards/widgets/other_conversations_section.h"

#include "core/models/card_threads.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/screens/thread_chat_screen.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/attach_chat.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/cards/widgets/card_action_outcome.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/sheet_parts.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QLabel* caption(const QString& text, QWidget* parent)
{
    QFont font = t().font(theme::TextRole::labelMedium);
    font.setWeight(QFont::DemiBold);
    return ui::plainText(text, font, t().colors.onSurfaceVariant, parent);
}

QWidget* buildOtherConversations(const CardSectionContext& context)
{
    // A card without thread data gets no section at all, while data that is present but empty
    // still gets one with its header.
    if (!context.card->extras().whatsappThreads)
        return nullptr;
    // Stays empty when the page can't push, which makes the rows plain: no hand cursor, no focus,
    // no chevron. The callback copies push and the card id because it runs on a later click, when
    // the context may be gone.
    std::function<void(const WhatsappThread&, const QString&)> open;
    if (context.push) {
        const auto push = context.push;
        const QString cardId = context.card->id;
        open = [push, cardId](const WhatsappThread& thread, const QString& title) {
            push(threadChatLocation(cardId, thread, title));
        };
    }
    // Missing facts count as not being an editor, so linking and unlinking stay off.
    return new OtherConversationsSection(context.container, context.card, context.facts && context.facts->editor, open);
}

const CardSectionRegistration registration{CardBlock::otherConversations, &buildOtherConversations};

// A row that acts on a click and on Enter.
class TileRow : public QWidget {
public:
    TileRow(std::function<void()> onOpen, QWidget* parent) : QWidget(parent), onOpen_(std::move(onOpen))
    {
        if (onOpen_) {
            setCursor(Qt::PointingHandCursor);
            // A plain QWidget takes no focus, so without this the Enter handling below would never
            // get a key.
            setFocusPolicy(Qt::StrongFocus);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on release and only inside the row, so a press that is dragged off the row opens
        // nothing.
        if (onOpen_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onOpen_();
        QWidget::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Key_Return is the main key and Key_Enter the keypad one. Other keys go to the base
        // class, which lets them travel on to the parent.
        if (onOpen_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            onOpen_();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onOpen_;
};

} // namespace

// The strings and the window pointer are taken by value because the coroutine goes on after its
// caller has returned; references could dangle at the wait.
QCoro::Task<void> linkGroupTo(state::Container* container, QString cardId, QString ref, QPointer<QWidget> where)
{
    auto operation = container->notifier(cardDetailProvider(cardId)).linkGroup(ref);
    co_await reportOutcome(std::move(operation), where, QStringLiteral("Grupo vinculado"));
}

QString threadLabel(const WhatsappThread& thread)
{
    // A name of blanks only counts as no name. The group test comes before the channel test, so a
    // jid ending in "@g.us" is "Grupo" whatever its provider. Otherwise "123@abc" gives "123", and
    // a jid without "@" comes back whole.
    if (thread.name && !thread.name->trimmed().isEmpty())
        return thread.name->trimmed();
    if (thread.jid.endsWith(QLatin1String("@g.us")))
        return QStringLiteral("Grupo");
    if (channelFor(thread.jid, thread.provider) == ChatChannel::messenger)
        return QStringLiteral("Messenger");
    return thread.jid.section(QLatin1Char('@'), 0, 0);
}

QString threadKey(const WhatsappThread& thread)
{
    return thread.sessionId + QLatin1Char('|') + thread.jid;
}

QList<GroupOption> matchingGroups(const QList<GroupOption>& groups, const QString& search)
{
    // A blank search leaves an empty needle, which keeps every group. " Ven " becomes "ven" and
    // finds "Ventas" in either the name or the session label; the order of the input is kept.
    const QString needle = search.trimmed().toLower();
    QList<GroupOption> out;
    for (const auto& g : groups)
        if (needle.isEmpty() || g.name.toLower().contains(needle) || g.sessionLabel.toLower().contains(needle))
            out << g;
    return out;
}

// ---- GroupPickerSheet ----

GroupPickerSheet::GroupPickerSheet(QList<GroupOption> groups, QWidget* parent) : QWidget(parent), groups_(std::move(groups))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(sheetTitle(QStringLiteral("Vincular grupo"), this));
    search_ = sheetSearchField(QStringLiteral("Buscar grupo"), this);
    layout->addWidget(search_);
    message_ = outlineSmall(QString(), this);
    layout->addWidget(message_);
    // Row numbers index shown_, not groups_, so a pick after a search gives the ref of the row the
    // user sees.
    list_ = sheetList(this, [this](int row) {
        if (row >= 0 && row < shown_.size())
            emit chosen(shown_[row].ref);
    }, search_);
    layout->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { fill(); });
    // Must come after the search field, message and list are made, since it uses all three.
    fill();
    search_->setFocus();
}

QString GroupPickerSheet::messageText() const
{
    return message_->text();
}

void GroupPickerSheet::fill()
{
    shown_ = matchingGroups(groups_, search_->text());
    list_->clear();
    // One item per entry of shown_, in the same order; the pick handler relies on row n being
    // shown_[n]. An item built with the list as its parent adds itself and is owned by it.
    for (const auto& g : shown_) {
        QString text = g.name.isEmpty() ? QStringLiteral("Grupo") : g.name;
        if (!g.sessionLabel.isEmpty())
            text += QLatin1Char('\n') + g.sessionLabel;
        new QListWidgetItem(ui::makeIcon(ui::Icon::groups, QColor(theme::named::green)), text, list_);
    }
    // Tells having no groups at all from a search that finds none. With 5 groups and no match the
    // text is "Sin resultados"; with matches it is empty and the label hides.
    if (groups_.isEmpty())
        message_->setText(QStringLiteral("No hay grupos disponibles para vincular"));
    else if (shown_.isEmpty())
        message_->setText(QStringLiteral("Sin resultados"));
    else
        message_->clear();
    message_->setVisible(!message_->text().isEmpty());
    list_->setVisible(!shown_.isEmpty());
}

// ---- OtherConversationsSection ----

OtherConversationsSection::OtherConversationsSection(state::Container* container, Card card, bool editor,
                                                     std::function<void(const WhatsappThread&, const QString&)> open,
                                                     QWidget* parent)
    : QWidget(parent)
    , container_(container)
    , alive_(container ? container->context() : nullptr)
    , card_(std::move(card))
    , editor_(editor)
    , open_(std::move(open))
{
    setObjectName(QStringLiteral("otherConversations"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fill();
}

bool OtherConversationsSection::linkingOffered() const
{
    // Beyond editing rights, the card needs a chat of its own: a missing or empty jid turns
    // linking off.
    return editor_ && card_->whatsappJid && !card_->whatsappJid->isEmpty();
}

QToolButton* OtherConversationsSection::unlinkButton(const QString& key) const
{
    // An unknown key gives null, as does the row being unlinked, since it has a progress circle in
    // place of its button.
    return unlinkButtons_.value(key);
}

QWidget* OtherConversationsSection::tile(const WhatsappThread& thread, bool unlinkable)
{
    const QString label = threadLabel(thread);
    // Recorded as the rows are made, so labels_ follows the screen: further conversations first,
    // then groups.
    labels_ << label;
    std::function<void()> open;
    if (open_) {
        const auto opener = open_;
        // Holds copies because `thread` refers to a list local to fill(), which is gone by the
        // time the row is clicked.
        open = [opener, thread, label] { opener(thread, label); };
    }
    auto* row = new TileRow(open, body_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->addWidget(new ui::IconView(thread.jid.endsWith(QLatin1String("@g.us")) ? ui::Icon::groups : ui::Icon::person, 18,
                                     t().colors.onSurfaceVariant, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(ui::plainText(label, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, row));
    texts->addWidget(outlineSmall(thread.sessionId, row));
    line->addLayout(texts, 1);
    if (thread.readOnly) {
        QLabel* tag = ui::plainText(QStringLiteral("Solo historial"), t().font(theme::TextRole::labelSmall),
                                    t().colors.onSurfaceVariant, row);
        tag->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 1px 6px;")
                               .arg(t().colors.surfaceContainerHighest.name()));
        line->addWidget(tag);
    }
    const QString key = threadKey(thread);
    // Only group rows of an editor get an unlink control. The row whose key is in unlinking_ shows
    // progress, and the buttons of the others are disabled until it is cleared. The remaining rows
    // get a chevron, if they open anything.
    if (unlinkable && editor_) {
        if (unlinking_ == key) {
            line->addWidget(new ui::ProgressCircle(16, 2, {}, row));
        } else {
            auto* unlink = new QToolButton(row);
            unlink->setIcon(ui::makeIcon(ui::Icon::close, t().colors.error));
            unlink->setAutoRaise(true);
            unlink->setToolTip(QStringLiteral("Desvincular"));
            unlink->setAccessibleName(QStringLiteral("Desvincular"));
            unlink->setEnabled(!unlinking_);
            connect(unlink, &QToolButton::clicked, this, [this, thread] { this->unlink(thread); });
            unlinkButtons_.insert(key, unlink);
            line->addWidget(unlink);
        }
    } else if (open_) {
        line->addWidget(new ui::IconView(ui::Icon::chevronRight, 16, t().colors.onSurfaceVariant, row));
    }
    return row;
}

void OtherConversationsSection::fill()
{
    // The old body is deleted later, from the event loop, so widgets still in use by a running
    // handler stay valid. Until then it has to be out of the layout and hidden, or it would show
    // beside the new one.
    if (body_) {
        layout()->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    // These point into the old body, so they are cleared before the new rows fill them. link_ and
    // allGroups_ stay null when linking is not offered, which the loading coroutines test for
    // after their wait.
    unlinkButtons_.clear();
    labels_.clear();
    link_ = nullptr;
    allGroups_ = nullptr;
    body_ = new QWidget(this);
    layout()->addWidget(body_);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new SectionHeader(QStringLiteral("Otras conversaciones"), nullptr, body_));
    const WhatsappThreads threads = card_->extras().whatsappThreads.value_or(WhatsappThreads());
    if (!threads.extraConversations.isEmpty()) {
        layout->addWidget(caption(QStringLiteral("También en otro número"), body_));
        for (const auto& thread : threads.extraConversations)
            layout->addWidget(tile(thread, false));
    }
    const bool offered = linkingOffered();
    // Without groups and without the right to link, the "Grupos" part is left out. An editor who
    // may link gets it even when empty, with a line saying so.
    if (threads.onboardingGroups.isEmpty() && !offered)
        return;
    if (!threads.extraConversations.isEmpty())
        layout->addSpacing(theme::spacing::s);
    auto* groupsRow = new QHBoxLayout;
    groupsRow->addWidget(caption(QStringLiteral("Grupos"), body_), 1);
    if (offered) {
        link_ = new ui::BusyIconButton(QStringLiteral("Vincular grupo"), theme::ButtonKind::text, ui::Icon::add,
                                   t().colors.primary, 14, body_);
        link_->setFont(theme::AppTheme::font(12, QFont::Medium));
        // The flag outlives the button: if the rows are rebuilt during a load, the new button
        // starts out busy too.
        link_->setBusy(loadingGroups_);
        connect(link_, &QPushButton::clicked, this, [this] { openLinkPicker(); });
        groupsRow->addWidget(link_);
    }
    layout->addLayout(groupsRow);
    if (threads.onboardingGroups.isEmpty())
        layout->addWidget(outlineSmall(QStringLiteral("Sin grupos vinculados"), body_));
    for (const auto& group : threads.onboardingGroups)
        layout->addWidget(tile(group, true));
    if (offered) {
        allGroups_ = new ui::BusyIconButton(QStringLiteral("Ver todos los grupos…"), theme::ButtonKind::text, ui::Icon::search,
                                        t().colors.primary, 14, body_);
        allGroups_->setFont(theme::AppTheme::font(12, QFont::Medium));
        allGroups_->setBusy(loadingChats_);
        connect(allGroups_, &QPushButton::clicked, this, [this] { openAllGroupsPicker(); });
        auto* row = new QHBoxLayout;
        row->addWidget(allGroups_);
        row->addStretch(1);
        layout->addLayout(row);
    }
}

QCoro::Task<void> OtherConversationsSection::unlink(WhatsappThread thread)
{
    // Does nothing while an unlink is marked as under way or when the container is gone.
    if (unlinking_ || !container_ || !alive_)
        co_return;
    QPointer<OtherConversationsSection> self(this);
    const QPointer<QWidget> where(window());
    ConfirmOptions options;
    options.content = QStringLiteral("El grupo dejará de estar vinculado a esta tarjeta.");
    options.confirmLabel = QStringLiteral("Desvincular");
    options.cancelLabel = QStringLiteral("Cancelar");
    // Copied out of the members, as the section may be destroyed while the question is open. `c`
    // is a plain pointer, so `alive` is tested before it is used.
    state::Container* c = container_;
    const QPointer<QObject> alive = alive_;
    const QString cardId = card_->id;
    // Over the window: the page may build the section again while the question is open.
    const auto answer = co_await showConfirmDialog(where, QStringLiteral("Desvincular grupo?"), options);
    // Anything but a yes ends here with nothing changed.
    if (answer != true || !alive)
        co_return;
    // If the section is gone the request is still sent; only its progress display is skipped.
    if (self) {
        unlinking_ = threadKey(thread);
        fill();
    }
    auto operation = c->notifier(cardDetailProvider(cardId)).unlinkGroup(threadKey(thread));
    co_await reportOutcome(std::move(operation), where, QStringLiteral("Grupo desvinculado"));
    // The section may also have gone during the request, so no member is touched before this test.
    if (!self)
        co_return;
    // Cleared before fill(), or the rebuilt row would show the progress circle again.
    unlinking_.reset();
    fill();
}

QCoro::Task<void> OtherConversationsSection::openLinkPicker()
{
    // The flag keeps a second click from starting another load while one runs.
    if (loadingGroups_ || !container_ || !alive_)
        co_return;
    QPointer<OtherConversationsSection> self(this);
    const QPointer<QWidget> where(window());
    loadingGroups_ = true;
    link_->setBusy(true);
    auto load = container_->notifier(cardDetailProvider(card_->id)).fetchGroupOptions();
    // What the rest needs is copied before the wait, after which `this` may no longer exist.
    state::Container* c = container_;
    const QPointer<QObject> alive = alive_;
    const QString cardId = card_->id;
    std::optional<QList<GroupOption>> groups = co_await loadOrReport(std::move(load), where);
    // The page may have built the section again meanwhile: the sheet opens over its window.
    if (self) {
        // link_ is read afresh: fill() may have replaced the button during the wait, or left it
        // null.
        loadingGroups_ = false;
        if (link_)
            link_->setBusy(false);
    }
    // Ends without a sheet when the load gave no value, the window has closed or the container is
    // gone. An empty list is a value, so the sheet opens and says there are no groups.
    if (!groups || !where || !alive)
        co_return;
    auto* content = new GroupPickerSheet(std::move(*groups));
    auto* sheet = new ui::BottomSheet(where, content, 0.7);
    // Captures no `this`, so a pick works after the section has been rebuilt. The container is
    // tested again because the sheet may have been open for long. The returned task can be
    // dropped: a QCoro task starts at once and runs on without its handle.
    connect(content, &GroupPickerSheet::chosen, sheet, [sheet, c, alive, cardId, where](const QString& ref) {
        sheet->finish(false);
        if (alive)
            linkGroupTo(c, cardId, ref, where);
    });
}

QCoro::Task<void> OtherConversationsSection::openAllGroupsPicker()
{
    // Has a flag of its own, so this load and that of the link picker don't block each other.
    if (loadingChats_ || !container_ || !alive_)
        co_return;
    QPointer<OtherConversationsSection> self(this);
    const QPointer<QWidget> where(window());
    loadingChats_ = true;
    allGroups_->setBusy(true);
    auto load = container_->notifier(cardDetailProvider(card_->id)).fetchAttachChatOptions();
    state::Container* c = container_;
    const QPointer<QObject> alive = alive_;
    const QString cardId = card_->id;
    std::optional<AttachChatOptions> options = co_await loadOrReport(std::move(load), where);
    // The page may have built the section again meanwhile: the flow goes on over its window.
    if (self) {
        loadingChats_ = false;
        if (allGroups_)
            allGroups_->setBusy(false);
    }
    if (!options || !where || !alive)
        co_return;
    // The short message replaces the picker only when there are no groups and at most one session.
    // With no groups but two sessions the picker still opens.
    if (attachFilter(options->chats, true).isEmpty() && options->sessions.size() <= 1) {
        SnackBar::show(where, QStringLiteral("No hay más grupos para vincular en las sesiones de este tablero."));
        co_return;
    }
    const QPointer<QWidget> page = where;
    openAttachPicker(where, c, cardId, std::move(*options), true, false, [page, c, cardId](const AttachPick& pick) {
        if (page)
            attachPicked(page, c, cardId, pick, QStringLiteral("Grupo vinculado"));
    });
}

} // namespace qm::cards
