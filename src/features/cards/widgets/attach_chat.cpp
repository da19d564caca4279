/*
 * Lets an editor link a WhatsApp chat to a card, picked from a searchable list or given by number.
 * AttachChatAction loads the first options and opens the sheet through openAttachPicker(); the
 * sheet reloads as the user types or changes line and emits one AttachPick. That pick goes to
 * attachPicked(), which calls the card's notifier and, when another card holds the chat, asks
 * twice before moving it. The coroutines can outlive the widgets that started them, so they copy
 * what they need beforehand and check their QPointers after each wait before touching a widget or
 * the container.
 */
#include "features/cards/widgets/attach_chat.h"

#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/cards/widgets/card_action_outcome.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/sheet_parts.h"
#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QLabel* smallText(const QString& text, const QColor& color, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::bodySmall), color, parent, true);
}

// The name over a dropdown.
QLabel* fieldCaption(const QString& text, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::labelMedium), t().colors.onSurfaceVariant, parent);
}

QWidget* buildAttachChat(const CardSectionContext& context)
{
    // No section is built for a user who is not an editor, or when the facts or the container are
    // missing.
    if (!context.facts || !context.facts->editor || !context.container)
        return nullptr;
    return new AttachChatAction(context.container, context.card);
}

// Constructing this static object ties the attachChat block to its builder; no code here calls the
// builder directly.
const CardSectionRegistration registration{CardBlock::attachChat, &buildAttachChat};

QCoro::Task<AttachChatOptions> fetchOptions(QPointer<QObject> alive, state::Container* container, QString cardId,
                                            std::optional<QString> sessionId, QString query)
{
    // The container is a raw pointer, so `alive` is tested before it is used. Thrown inside a
    // coroutine, the error reaches whoever awaits the task; in the sheet that is reload(), which
    // shows it.
    if (!alive)
        throw AttachChatError();
    const QString session = sessionId.value_or(QString());
    co_return co_await container->notifier(cardDetailProvider(cardId)).fetchAttachChatOptions(query, session);
}

// "Chat ya vinculado": true when the user wants the chat moved here.
QCoro::Task<bool> askTransfer(QWidget* parent, QString text)
{
    // The parent may delete the dialog while the coroutine waits, hence the QPointer and the check
    // before deleteLater().
    QPointer<ui::AppDialog> dialog = new ui::AppDialog(parent, QStringLiteral("Chat ya vinculado"));
    dialog->contentLayout()->addWidget(
        ui::plainText(text, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, dialog, true));
    auto* cancel = dialog->addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text);
    auto* move = dialog->addAction(QStringLiteral("Pasar el chat a esta tarjeta"), theme::ButtonKind::filled);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(move, &QPushButton::clicked, dialog, &QDialog::accept);
    move->setDefault(true);
    const auto result = co_await openAndWait(dialog);
    if (dialog)
        dialog->deleteLater();
    // Closing the dialog in any way other than the accepting button counts as no.
    co_return result == QDialog::Accepted;
}

} // namespace

QList<AttachableChat> attachFilter(const QList<AttachableChat>& chats, bool groupsOnly)
{
    if (!groupsOnly)
        return chats;
    QList<AttachableChat> out;
    // WhatsApp group ids end in "@g.us"; with groupsOnly set, every other chat is dropped.
    for (const auto& c : chats)
        if (c.jid.endsWith(QLatin1String("@g.us")))
            out << c;
    return out;
}

// Number and line each take a row of their own and an empty one is left out; with neither there is
// no subtitle.
std::optional<QString> attachSubtitle(const AttachableChat& chat)
{
    QStringList parts;
    if (chat.number && !chat.number->isEmpty())
        parts << *chat.number;
    if (!chat.sessionLabel.isEmpty())
        parts << chat.sessionLabel;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('\n'));
}

QString attachEmptyText(const QString& query, const std::optional<QString>& selectedLine, bool groupsOnly)
{
    const QString q = query.trimmed();
    // A search text outranks groupsOnly: " ana " without a line gives "No hay chats que coincidan
    // con «ana»." even in the group picker.
    if (!q.isEmpty())
        return QStringLiteral("No hay chats que coincidan con «") + q + QStringLiteral("»")
            + (selectedLine ? QStringLiteral(" en ") + *selectedLine : QString()) + QLatin1Char('.');
    if (groupsOnly)
        return QStringLiteral("No hay grupos disponibles en esta línea.");
    return QStringLiteral("No hay chats disponibles en las sesiones de WhatsApp conectadas de este tablero.");
}

// ---- AttachChatPickerSheet ----

AttachChatPickerSheet::AttachChatPickerSheet(AttachChatOptions first, Fetch fetch, bool groupsOnly, bool byNumber,
                                             QWidget* parent)
    : QWidget(parent)
    , fetch_(std::move(fetch))
    , groupsOnly_(groupsOnly)
    , byNumber_(byNumber)
    , chats_(attachFilter(first.chats, groupsOnly))
    , sessions_(first.sessions)
{
    // Linking by number needs one definite line, so the first is preselected; without sessions the
    // id stays unset.
    if (!sessions_.isEmpty())
        numberLineId_ = sessions_.first().sessionId;
    // One shot per schedule() call: the timer gathers quick keystrokes into a single reload.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { reload(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(sheetTitle(groupsOnly_ ? QStringLiteral("Vincular grupo") : QStringLiteral("Vincular chat"), this));
    // The line filter, named over the dropdown; shown with two lines or more.
    lineFilter_ = new QWidget(this);
    auto* filter = new QVBoxLayout(lineFilter_);
    filter->setContentsMargins(0, 0, 0, 0);
    filter->setSpacing(2);
    filter->addWidget(fieldCaption(QStringLiteral("Línea"), lineFilter_));
    lineBox_ = new QComboBox(lineFilter_);
    lineBox_->setAccessibleName(QStringLiteral("Línea"));
    // QComboBox::activated fires for the user's choice only, so fillLines() can set the index
    // without starting another reload.
    connect(lineBox_, &QComboBox::activated, this, [this](int index) {
        const QVariant data = lineBox_->itemData(index);
        // The "Todas las líneas" entry carries an invalid QVariant, which becomes "no line".
        chooseLine(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
    });
    filter->addWidget(lineBox_);
    layout->addWidget(lineFilter_);
    auto* searchRow = new QHBoxLayout;
    search_ = sheetSearchField(QStringLiteral("Nombre o número…"), this);
    searchRow->addWidget(search_, 1);
    searchRing_ = new ui::ProgressCircle(14, 2, {}, this);
    searchRing_->hide();
    searchRow->addWidget(searchRing_);
    layout->addLayout(searchRow);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text;
        schedule();
    });
    message_ = smallText(QString(), t().colors.outline, this);
    layout->addWidget(message_);
    list_ = sheetList(this, [this](int row) {
        // Row numbers index chats_ directly, which works because fillList() adds exactly one item
        // per chat in the same order.
        if (row >= 0 && row < chats_.size())
            emit picked(AttachPick{chats_[row].ref, std::nullopt, std::nullopt});
    }, search_);
    layout->addWidget(list_, 1);
    // The number section needs a line to send through and makes no sense for groups, since a group
    // has no phone number to type.
    if (byNumber_ && !groupsOnly_ && !sessions_.isEmpty())
        layout->addWidget(numberSection());
    fillLines();
    fillList();
    search_->setFocus();
}

AttachChatPickerSheet::~AttachChatPickerSheet()
{
    timer_.stop();
    *alive_ = false;
}

// Builds the block for linking by phone number. With several lines it has a dropdown; with one it
// only names the line, and numberLine_ stays unset, which fillNumberLines() and
// refreshNumberButton() both check for.
QWidget* AttachChatPickerSheet::numberSection()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    auto* rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);
    layout->addWidget(smallText(QStringLiteral("¿No aparece? Vincúlalo por número:"), t().colors.outline, box));
    if (sessions_.size() > 1) {
        layout->addWidget(fieldCaption(QStringLiteral("Línea del número"), box));
        numberLine_ = new QComboBox(box);
        numberLine_->setAccessibleName(QStringLiteral("Línea del número"));
        fillNumberLines();
        connect(numberLine_, &QComboBox::activated, this, [this](int index) {
            numberLineId_ = numberLine_->itemData(index).toString();
            refreshNumberButton();
        });
        layout->addWidget(numberLine_);
    }
    auto* row = new QHBoxLayout;
    auto* fieldBox = new QVBoxLayout;
    number_ = new QLineEdit(box);
    number_->setPlaceholderText(QStringLiteral("3001234567"));
    // The hint only suggests a keypad to on-screen keyboards; it does not restrict what can be
    // typed.
    number_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    fieldBox->addWidget(number_);
    if (sessions_.size() == 1) {
        numberNote_ = smallText(QStringLiteral("Por la línea ") + sessions_.first().label(), t().colors.outline, box);
        fieldBox->addWidget(numberNote_);
    }
    row->addLayout(fieldBox, 1);
    numberButton_ = new ui::PushButton(QStringLiteral("Vincular número"), theme::ButtonKind::filled, box);
    row->addWidget(numberButton_, 0, Qt::AlignTop);
    layout->addLayout(row);
    connect(number_, &QLineEdit::textChanged, this, [this] { refreshNumberButton(); });
    auto byNumber = [this] {
        // The return key reaches this lambda even while the button is disabled, so the check keeps
        // an empty number from being sent.
        if (!numberButton_->isEnabled())
            return;
        emit picked(AttachPick{std::nullopt, numberLineId_, number_->text().trimmed()});
    };
    connect(numberButton_, &QPushButton::clicked, this, byNumber);
    connect(number_, &QLineEdit::returnPressed, this, byNumber);
    // Sets the initial enabled state; it must come after number_ and numberButton_ are created, as
    // it reads both.
    refreshNumberButton();
    return box;
}

void AttachChatPickerSheet::refreshNumberButton()
{
    // chooseLine() calls this even when the number section was never built.
    if (!numberButton_)
        return;
    numberButton_->setEnabled(!number_->text().trimmed().isEmpty() && numberLineId_.has_value());
    if (numberLine_) {
        // Shows a number line changed from elsewhere (the line filter).
        const int index = numberLine_->findData(numberLineId_.value_or(QString()));
        if (index != numberLine_->currentIndex())
            numberLine_->setCurrentIndex(index);
    }
}

// Rebuilds the line filter from sessions_ and puts the user's selection back, as clear() loses it.
void AttachChatPickerSheet::fillLines()
{
    lineBox_->clear();
    lineFilter_->setVisible(sessions_.size() >= 2);
    lineBox_->addItem(QStringLiteral("Todas las líneas"), QVariant());
    for (const auto& s : sessions_)
        lineBox_->addItem(s.label(), s.sessionId);
    // Entry 0 is "Todas las líneas", so the first session sits at index 1 and the second at index
    // 2.
    const int index = selectedLine_ ? lineBox_->findData(*selectedLine_) : 0;
    lineBox_->setCurrentIndex(index < 0 ? 0 : index);
}

// The number's dropdown lists the lines shown now.
void AttachChatPickerSheet::fillNumberLines()
{
    if (!numberLine_)
        return;
    // Keeps clearing and refilling from sending change signals; numberLineId_ holds the choice
    // meanwhile and is selected again at the end.
    const QSignalBlocker block(numberLine_);
    numberLine_->clear();
    for (const auto& s : sessions_)
        numberLine_->addItem(s.label(), s.sessionId);
    numberLine_->setCurrentIndex(numberLine_->findData(numberLineId_.value_or(QString())));
}

// Redraws list, message and ring from chats_, error_ and loading_; call it after changing any of
// them.
void AttachChatPickerSheet::fillList()
{
    list_->clear();
    for (const auto& chat : chats_) {
        const bool group = chat.isGroup();
        QString text = chat.name.isEmpty() ? (group ? QStringLiteral("Grupo") : QStringLiteral("Chat")) : chat.name;
        if (const auto subtitle = attachSubtitle(chat))
            text += QLatin1Char('\n') + *subtitle;
        // An item constructed with the list as its parent adds itself to it, and the list owns it
        // from then on.
        new QListWidgetItem(ui::makeIcon(group ? ui::Icon::groups : ui::Icon::person, QColor(theme::named::green)), text, list_);
    }
    if (error_) {
        message_->setText(*error_);
        ui::setTextColor(message_, t().colors.error);
    } else {
        message_->setText(chats_.isEmpty() ? attachEmptyText(query_, selectedLine_, groupsOnly_) : QString());
        ui::setTextColor(message_, t().colors.outline);
    }
    message_->setVisible(!message_->text().isEmpty());
    // An error hides the rows but leaves chats_ as it was; the next reload clears the error and
    // shows them again while it waits.
    list_->setVisible(!error_ && !chats_.isEmpty());
    searchRing_->setVisible(loading_);
}

void AttachChatPickerSheet::chooseLine(const std::optional<QString>& sessionId)
{
    selectedLine_ = sessionId;
    // Filtering by one line also moves the number's line to it. "Todas las líneas" leaves the
    // number's line alone, because a number still needs a single one.
    if (sessionId) {
        numberLineId_ = sessionId;
        refreshNumberButton();
    }
    // Replaces a typed reload still pending; it carries the latest query.
    schedule(0);
}

// Restarts the wait, so only the last call within the delay leads to a reload. A delay of 0 runs
// it as soon as control returns to the event loop.
void AttachChatPickerSheet::schedule(int delayMs)
{
    timer_.stop();
    timer_.start(delayMs);
}

QCoro::Task<void> AttachChatPickerSheet::reload()
{
    // Each reload takes the next number. If request 1 for "an" answers after request 2 for "ana"
    // has started, 1 no longer equals generation_ and its answer is dropped.
    const int mine = ++generation_;
    QPointer<AttachChatPickerSheet> self(this);
    loading_ = true;
    error_.reset();
    // Shows the ring at once, with the previous rows still in place until the answer arrives.
    fillList();
    std::optional<AttachChatOptions> answer;
    // The failure is kept rather than shown in the handler, so that the check below discards
    // outdated errors as well as outdated answers.
    std::exception_ptr failure;
    try {
        answer = co_await fetch_(selectedLine_, query_);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the newest request counts, and only while the sheet is open.
    if (!self || mine != generation_)
        co_return;
    if (failure) {
        error_ = shownFailure(failure);
    } else {
        chats_ = attachFilter(answer->chats, groupsOnly_);
        // An answer without sessions keeps the known lines, so the filter does not vanish.
        if (!answer->sessions.isEmpty()) {
            sessions_ = answer->sessions;
            fillLines();
            fillNumberLines();
        }
    }
    // Only the newest request gets here, so an older one cannot switch the ring off early.
    loading_ = false;
    fillList();
}

// ---- attaching ----

QCoro::Task<void> attachPicked(QPointer<QWidget> page, state::Container* container, QString cardId, AttachPick pick,
                               QString successText)
{
    // Every message goes over the page's window, even when the sheet or the section is gone.
    const QPointer<QWidget> host = page ? page->window() : nullptr;
    // `alive` follows the container's context object and guards the raw container pointer, here
    // and again before the second attach.
    const QPointer<QObject> alive = container ? container->context() : nullptr;
    if (!alive)
        co_return;
    // C++ forbids co_await inside a catch handler, and the transfer questions below have to wait;
    // the outcome is therefore stored and dealt with after the try block.
    std::exception_ptr failure;
    std::optional<AttachChatError> refused;
    try {
        // A number takes precedence over a chat reference; the sheet fills in one or the other.
        if (pick.number)
            co_await container->notifier(cardDetailProvider(cardId)).attachChatByNumber(*pick.number,
                                                                                         pick.sessionId.value_or(QString()));
        else
            co_await container->notifier(cardDetailProvider(cardId)).attachChat(pick.chatRef.value_or(QString()));
    } catch (const AttachChatError& e) {
        refused = e;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!refused && !failure) {
        if (host)
            SnackBar::show(host, successText);
        co_return;
    }
    if (failure) {
        if (host)
            SnackBar::show(host, shownFailure(failure), SnackKind::error);
        co_return;
    }
    // The questions need a living page as their parent. Without one, or when the chat cannot be
    // transferred, the refusal's own text is shown instead.
    if (!refused->canTransfer() || !page) {
        if (host)
            SnackBar::show(host, refused->error, SnackKind::error);
        co_return;
    }
    // Relies on canTransfer(): holder here and ref further down are dereferenced without another
    // check.
    const AttachChatHolder holder = *refused->holder;
    QString text = QStringLiteral("Ese chat ya está vinculado a «") + holder.title.trimmed() + QStringLiteral("»");
    // Title "Ana" in column "Ventas" reads "Ese chat ya está vinculado a «Ana» (Ventas)."
    if (holder.column && !holder.column->isEmpty())
        text += QStringLiteral(" (") + *holder.column + QLatin1Char(')');
    text += QLatin1Char('.');
    const bool move = co_await askTransfer(page, text);
    // The page may have closed while the question was open, and the next dialog needs it as its
    // parent.
    if (!move || !page)
        co_return;
    ConfirmOptions options;
    options.content = QStringLiteral("La otra tarjeta se queda sin este chat. ¿Seguro?");
    options.confirmLabel = QStringLiteral("Pasar el chat");
    options.cancelLabel = QStringLiteral("Cancelar");
    options.isDestructive = true;
    const auto sure = co_await showConfirmDialog(page, QStringLiteral("¿Pasar el chat?"), options);
    // Only an explicit yes goes on. The container is about to be used again after two waits, so
    // `alive` is checked once more.
    if (sure != true || !alive)
        co_return;
    // The server's reference, with the card that gives the chat up.
    const QString ref = *refused->ref;
    const QString from = holder.id;
    // A refusal of this second attempt is just reported; the transfer is not offered again.
    QString error;
    try {
        co_await container->notifier(cardDetailProvider(cardId)).attachChat(ref, from);
    } catch (const AttachChatError& e) {
        error = e.error;
    } catch (...) {
        error = shownFailure(std::current_exception());
    }
    // The server call is over by now; without a window only the message is lost.
    if (!host)
        co_return;
    if (error.isEmpty())
        SnackBar::show(host, successText);
    else
        SnackBar::show(host, error, SnackKind::error);
}

// Puts the picker in a bottom sheet over the anchor and passes the user's pick to onPick; the
// sheet's later searches go through fetchOptions().
AttachChatPickerSheet* openAttachPicker(QWidget* anchor, state::Container* container, const QString& cardId,
                                        AttachChatOptions options, bool groupsOnly, bool byNumber,
                                        std::function<void(const AttachPick&)> onPick)
{
    const QPointer<QObject> alive = container ? container->context() : nullptr;
    auto fetch = [alive, container, cardId](std::optional<QString> sessionId, QString query) {
        return fetchOptions(alive, container, cardId, std::move(sessionId), std::move(query));
    };
    auto* content = new AttachChatPickerSheet(std::move(options), fetch, groupsOnly, byNumber);
    auto* sheet = new ui::BottomSheet(anchor, content, 0.85);
    // With the sheet as context object, the connection ends when the sheet is destroyed.
    QObject::connect(content, &AttachChatPickerSheet::picked, sheet, [sheet, onPick](const AttachPick& pick) {
        // The sheet closes before onPick runs, so the messages and questions that follow are not
        // covered by it.
        sheet->finish(false);
        if (onPick)
            onPick(pick);
    });
    content->searchField()->setFocus();
    return content;
}

// ---- AttachChatAction ----

AttachChatAction::AttachChatAction(state::Container* container, Card card, QWidget* parent)
    : QWidget(parent), container_(container), alive_(container ? container->context() : nullptr), card_(std::move(card))
{
    setObjectName(QStringLiteral("attachChatAction"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::xs);
    layout->addWidget(new SectionHeader(QStringLiteral("WhatsApp"), nullptr, this));
    auto* row = new QHBoxLayout;
    button_ = new ui::BusyIconButton(QStringLiteral("Vincular chat"), theme::ButtonKind::outlined, ui::Icon::link,
                                 QColor(theme::named::green), 14, this);
    connect(button_, &QPushButton::clicked, this, [this] { openPicker(); });
    row->addWidget(button_);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(smallText(QStringLiteral("Vincula esta tarjeta a una conversación de WhatsApp existente."),
                                t().colors.outline, this));
}

// Call this after each change of loading_ or attaching_; the button does not follow them by
// itself.
void AttachChatAction::refreshBusy()
{
    button_->setBusy(busy());
}

QCoro::Task<void> AttachChatAction::openPicker()
{
    // A second click while busy is ignored, so two pickers are not opened at once.
    if (busy() || !container_ || !alive_)
        co_return;
    QPointer<AttachChatAction> self(this);
    const QPointer<QWidget> where(window());
    loading_ = true;
    refreshBusy();
    // This call and the copies below come before the wait, since the action may be destroyed
    // during it and its members must not be read then.
    auto load = container_->notifier(cardDetailProvider(card_->id)).fetchAttachChatOptions();
    state::Container* c = container_;
    const QPointer<QObject> alive = alive_;
    const QString cardId = card_->id;
    // Linking by number is offered only to a card that has no WhatsApp jid yet.
    const bool byNumber = !card_->whatsappJid || card_->whatsappJid->isEmpty();
    std::optional<AttachChatOptions> options = co_await loadOrReport(std::move(load), where);
    // The page may have built this action again meanwhile: the flow goes on over its window.
    if (self) {
        loading_ = false;
        refreshBusy();
    }
    // Without options, a window to show the sheet over or a living container, the flow ends here.
    if (!options || !where || !alive)
        co_return;
    const QPointer<QWidget> page = where;
    openAttachPicker(where, c, cardId, std::move(*options), false, byNumber, [self, page, c, cardId](const AttachPick& pick) {
        // If this action still exists it shows the busy state during the attach; otherwise the
        // same work runs over the window without a button to update.
        if (self) {
            self->attaching_ = true;
            self->refreshBusy();
            self->attach(pick);
        } else if (page) {
            attachPicked(page, c, cardId, pick, QStringLiteral("Chat vinculado"));
        }
    });
}

QCoro::Task<void> AttachChatAction::attach(AttachPick pick)
{
    QPointer<AttachChatAction> self(this);
    // Passes this widget as the page: if it is destroyed midway, result messages still reach its
    // window, but a transfer question not yet asked is dropped.
    co_await attachPicked(QPointer<QWidget>(this), container_, card_->id, std::move(pick), QStringLiteral("Chat vinculado"));
    // Members may be touched after the wait only if the action still exists.
    if (!self)
        co_return;
    attaching_ = false;
    refreshBusy();
}

} // namespace qm::cards
