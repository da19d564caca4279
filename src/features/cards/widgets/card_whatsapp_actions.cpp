/*
 * Builds the card page's small chat controls: a painted badge for a message window, a button that
 * moves the chat to another session, and a section of broadcast lists. Only the section registers
 * itself for a card block; the badge and the button are constructed directly. The two actions
 * share one path: refuse a second run, show that work is going on, start an operation on the
 * card's notifier, await reportOutcome, and touch the widget again only if it still exists. The
 * section redraws everything below its header from the watched lists, its card and the id being
 * added.
 */
#include "features/cards/widgets/card_whatsapp_actions.h"

#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/cards/widgets/card_action_outcome.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/sheet_parts.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// The section is returned without a parent, so it belongs to the caller until it is placed in a
// widget tree.
QWidget* buildBroadcastLists(const CardSectionContext& context)
{
    return new BroadcastListsSection(context.card);
}

// Nothing refers to this constant by name: its constructor does the work, and removing it would
// leave the block without a builder.
const CardSectionRegistration registration{CardBlock::broadcastLists, &buildBroadcastLists};

} // namespace

// A closed window wins over any hours given with it. In an open one the hours are tested for
// presence, not for value, so a present 0 still shows as "· 0h".
QString kapsoWindowText(const KapsoWindow& window)
{
    if (!window.open)
        return QStringLiteral("Ventana cerrada");
    if (window.hoursLeft)
        return QStringLiteral("Ventana abierta · %1h").arg(*window.hoursLeft);
    return QStringLiteral("Ventana abierta");
}

// ---- KapsoWindowBadge ----

KapsoWindowBadge::KapsoWindowBadge(const KapsoWindow& window, QWidget* parent)
    : QWidget(parent), window_(window), text_(kapsoWindowText(window))
{
    background_ = window.open ? QColor(theme::named::whatsappGreen) : QColor(0xFF757575);
    // sizeHint() measures text_, which the initialiser list has already set. Text, colour and size
    // are worked out once here, so another window value needs a new badge.
    setFixedSize(sizeHint());
    setToolTip(ui::plainToolTip(text_));
}

QSize KapsoWindowBadge::sizeHint() const
{
    // Must be the same font that paintEvent() draws with, or the measured width no longer fits the
    // text.
    const QFontMetrics metrics(theme::AppTheme::font(11, QFont::Medium));
    // Left margin 8, icon 12, gap 4, text, right margin 8. A text 100 wide gives 132; paintEvent()
    // then starts it at 24 and allows 132 - 28 = 104, which leaves 4 to spare.
    return {8 + 12 + 4 + metrics.horizontalAdvance(text_) + 8, 20};
}

void KapsoWindowBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    p.drawRoundedRect(rect(), 4, 4);
    ui::paintIcon(p, window_.open ? ui::Icon::clock : ui::Icon::lockClock, QRectF(8, 4, 12, 12), Qt::white);
    p.setPen(Qt::white);
    p.setFont(theme::AppTheme::font(11, QFont::Medium));
    p.drawText(QRect(24, 0, width() - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

// ---- SwitchSessionSheet ----

SwitchSessionSheet::SwitchSessionSheet(QList<SwitchableSession> sessions, QWidget* parent)
    : QWidget(parent), sessions_(std::move(sessions))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->addWidget(sheetTitle(QStringLiteral("Cambiar sesión"), this));
    // Rows are added in the order of sessions_, so the row number is also the index of the
    // session. The range check covers a row of -1 as well.
    list_ = sheetList(this, [this](int row) {
        if (row >= 0 && row < sessions_.size())
            emit chosen(sessions_[row]);
    });
    for (const auto& s : sessions_) {
        // A missing and an empty phone number are treated alike: the row then shows the session
        // id.
        const QString name = s.phoneNumber && !s.phoneNumber->isEmpty() ? *s.phoneNumber : s.sessionId;
        new QListWidgetItem(ui::makeIcon(ui::Icon::chatBubble, QColor(theme::named::green)), name + QLatin1Char('\n') + s.status,
                            list_);
    }
    layout->addWidget(list_);
    list_->setFocus();
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

// ---- SwitchSessionAction ----

SwitchSessionAction::SwitchSessionAction(state::Container* container, Card card, QWidget* parent)
    : QWidget(parent), container_(container), alive_(container ? container->context() : nullptr), card_(std::move(card))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    button_ = new ui::BusyIconButton(QStringLiteral("Cambiar sesión"), theme::ButtonKind::text, ui::Icon::shuffle,
                                 t().colors.primary, 14, this);
    button_->setObjectName(QStringLiteral("switchSessionButton"));
    button_->setFont(theme::AppTheme::font(12, QFont::Medium));
    connect(button_, &QPushButton::clicked, this, [this] { openPicker(); });
    line->addWidget(button_);
    line->addStretch(1);
}

void SwitchSessionAction::openPicker()
{
    // While a switch is running no second sheet opens.
    if (button_->busy())
        return;
    auto* content = new SwitchSessionSheet(card_->extras().switchableSessions);
    auto* sheet = new ui::BottomSheet(this, content, 0.6);
    QPointer<SwitchSessionAction> self(this);
    // The connection lives as long as the sheet, which may outlast this action, so the sheet is
    // closed first and self is checked after. switchTo() takes the session by value because the
    // reference points into the sheet's own list.
    connect(content, &SwitchSessionSheet::chosen, sheet, [self, sheet](const SwitchableSession& session) {
        sheet->finish(false);
        if (self)
            self->switchTo(session);
    });
}

QCoro::Task<void> SwitchSessionAction::switchTo(SwitchableSession session)
{
    // container_ is a plain pointer; alive_ follows its context object and turns null when that is
    // destroyed, so both are checked before the container is used.
    if (button_->busy() || !container_ || !alive_)
        co_return;
    const QPointer<QWidget> self(this);
    // The page may build this action again meanwhile: the message goes over its window.
    const QPointer<QWidget> where(window());
    button_->setBusy(true);
    auto operation = container_->notifier(cardDetailProvider(card_->id)).switchSession(session.sessionId);
    co_await reportOutcome(std::move(operation), where, QStringLiteral("Sesión cambiada"));
    // button_ is a child of this widget, so self being alive is enough to reach it. The busy state
    // ends after a failure too.
    if (self)
        button_->setBusy(false);
}

// ---- BroadcastListsSection ----

QString membersCountText(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" miembro") : QStringLiteral(" miembros"));
}

BroadcastListsSection::BroadcastListsSection(Card card, QWidget* parent)
    : ConsumerWidget(parent), card_(std::move(card))
{
    // Only the header is fixed. Everything below it is body_, which rebuild() replaces as a whole.
    setObjectName(QStringLiteral("broadcastListsSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::xs);
    layout->addWidget(new SectionHeader(QStringLiteral("Listas de difusión"), nullptr, this));
}

QToolButton* BroadcastListsSection::addButton(const QString& listId) const
{
    // An id without a button gives a null pointer, the default of QHash::value.
    return addButtons_.value(listId);
}

QString BroadcastListsSection::messageText() const
{
    // Also empty while the lists load, because the progress circle comes without a message.
    return message_ ? message_->text() : QString();
}

QWidget* BroadcastListsSection::row(const ChatList& list)
{
    // The end of the row is chosen in this order: member, automatic, being added, add button. An
    // automatic list the card is already in therefore shows the check mark and normal colours, not
    // the grey "automática".
    const bool member = card_->chatListIds.contains(list.id);
    const bool automatic = !list.isStatic;
    const QColor color = automatic && !member ? t().colors.outline : t().colors.onSurface;
    auto* row = new QWidget(body_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(new ui::IconView(ui::Icon::campaign, 20, automatic && !member ? t().colors.outline
                                                                                   : t().colors.onSurfaceVariant, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(ui::plainText(list.name, t().font(theme::TextRole::bodyMedium), color, row));
    texts->addWidget(outlineSmall(membersCountText(list.membersCount), row));
    line->addLayout(texts, 1);
    if (member) {
        line->addWidget(new ui::IconView(ui::Icon::checkCircle, 20, t().colors.primary, row));
    } else if (automatic) {
        QFont italic = t().font(theme::TextRole::bodySmall);
        italic.setItalic(true);
        line->addWidget(ui::plainText(QStringLiteral("automática"), italic, t().colors.outline, row));
    } else if (adding_ == list.id) {
        line->addWidget(new ui::ProgressCircle(16, 2, {}, row));
    } else {
        // Offered to whoever sees the card; a refusal from the server is shown.
        auto* add = new QToolButton(row);
        add->setIcon(ui::makeIcon(ui::Icon::add, t().colors.primary));
        add->setIconSize(QSize(20, 20));
        add->setAutoRaise(true);
        add->setToolTip(QStringLiteral("Agregar"));
        add->setAccessibleName(QStringLiteral("Agregar"));
        // One add runs at a time: while adding_ is set, the other rows keep their buttons but
        // disabled.
        add->setEnabled(!adding_);
        const QString id = list.id;
        // The id is copied because list refers to the provider's value, which may be replaced
        // before the click. The local variable add hides the method of that name, hence this->.
        connect(add, &QToolButton::clicked, this, [this, id] { this->add(id); });
        addButtons_.insert(list.id, add);
        line->addWidget(add);
    }
    return row;
}

void BroadcastListsSection::rebuild()
{
    const auto lists = watch(chatListsProvider);
    if (body_) {
        // deleteLater() waits for the event loop, so the old body leaves the layout and is hidden
        // now; otherwise both would show for a moment. Deleting it at once could destroy the add
        // button whose click led here.
        layout()->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    // These point at children of the old body and must not outlive it.
    rows_.clear();
    addButtons_.clear();
    message_ = nullptr;
    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    static_cast<QVBoxLayout*>(this->layout())->addWidget(body_);
    const QList<ChatList>* value = lists.valueOrNull();
    // A value comes first: the error is looked at only when there is no value to show.
    if (!value) {
        if (lists.hasError()) {
            message_ = outlineSmall(QStringLiteral("No se pudieron cargar las listas"), body_);
            layout->addWidget(message_);
        } else {
            layout->addWidget(new ui::ProgressCircle(16, 2, {}, body_), 0, Qt::AlignLeft);
        }
        return;
    }
    if (value->isEmpty()) {
        message_ = outlineSmall(QStringLiteral("Sin listas"), body_);
        layout->addWidget(message_);
        return;
    }
    for (const ChatList& list : *value) {
        QWidget* r = row(list);
        rows_ << r;
        layout->addWidget(r);
    }
}

QCoro::Task<void> BroadcastListsSection::add(QString listId)
{
    state::Container* c = container();
    if (adding_ || !c)
        co_return;
    const QPointer<QWidget> self(this);
    const QPointer<QWidget> where(window());
    const QPointer<QObject> alive = c->context();
    // Set before the rebuild, so that the new rows already show the progress circle on this list
    // and disabled buttons on the others.
    adding_ = listId;
    rebuildNow();
    auto operation = c->notifier(cardDetailProvider(card_->id)).addCardToList(listId);
    const bool added = co_await reportOutcome(std::move(operation), where, QStringLiteral("Agregado a la lista"));
    // The list's member count changed too: the lists are fetched again.
    if (added && alive)
        c->invalidate(chatListsProvider);
    if (!self)
        co_return;
    // Cleared after success and failure alike, so the add buttons work again. card_ is not changed
    // here; the check mark needs a section built with the new card.
    adding_.reset();
    rebuildNow();
}

} // namespace qm::cards
