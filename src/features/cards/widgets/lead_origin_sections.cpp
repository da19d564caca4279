/*
 * Builds three sections of the card page from the card's extras: the support ticket, the ad the
 * lead came from, and the state of its AI agent. The registration objects pair each block with a
 * builder function, which returns null when the card has no data for it. Each section turns its
 * data into labels once, in its constructor, and has no way to refresh them, so new data needs a
 * new section. Only the agent section changes the card: its button runs resume(), which goes
 * through the card's detail notifier and may outlive the widget that started it.
 */
#include "features/cards/widgets/lead_origin_sections.h"

#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/state/lead_origin_rules.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/cards/widgets/card_action_outcome.h"
#include "features/cards/widgets/card_html_view.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/sheet_parts.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// The widget is made without a parent, so the caller has to place it in a layout or delete it.
QWidget* buildTicket(const CardSectionContext& context)
{
    return context.card->extras().ticket ? new TicketSection(*context.card->extras().ticket) : nullptr;
}

QWidget* buildMetaSource(const CardSectionContext& context)
{
    return context.card->extras().metaSource ? new MetaSourceSection(*context.card->extras().metaSource) : nullptr;
}

// Missing facts count as "not an editor": the section still shows, but without the button that
// hands the chat back.
QWidget* buildAgent(const CardSectionContext& context)
{
    if (!context.card->extras().agentState)
        return nullptr;
    return new AgentStateSection(context.container, context.card->id, *context.card->extras().agentState,
                                 context.facts && context.facts->editor);
}

// These are built during static initialization, before any widget exists, so they may only store
// the function pointers; the theme is first read when a builder runs.
const CardSectionRegistration ticketRegistration{CardBlock::ticket, &buildTicket};
const CardSectionRegistration metaRegistration{CardBlock::metaSource, &buildMetaSource};
const CardSectionRegistration agentRegistration{CardBlock::agent, &buildAgent};

} // namespace

// ---- TicketSection ----

TicketSection::TicketSection(const TicketInfo& ticket, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ticketSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(theme::spacing::xs);
    auto* row = new QHBoxLayout;
    row->addWidget(new ui::IconView(ui::Icon::label, 16, t().colors.primary, this));
    QFont bold = t().font(theme::TextRole::bodyMedium);
    bold.setBold(true);
    row->addWidget(ui::plainText(QStringLiteral("Ticket"), bold, t().colors.onSurface, this));
    row->addStretch(1);
    status_ = ui::plainText(ticket.label(), theme::AppTheme::font(11, QFont::Medium), t().colors.onPrimaryContainer, this);
    status_->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; padding: 2px 8px;")
                               .arg(t().colors.primaryContainer.name()));
    row->addWidget(status_);
    layout->addLayout(row);
    // Name and email are each optional, and blank ones are dropped before the join, so a ticket
    // with only a name shows no stray dot. With neither, reporter_ stays null and reporterText()
    // returns an empty string.
    QStringList reporter;
    for (const auto& part : {ticket.reporterName, ticket.reporterEmail})
        if (part && !part->isEmpty())
            reporter << *part;
    if (!reporter.isEmpty()) {
        reporter_ = ui::plainText(reporter.join(QStringLiteral(" · ")), t().font(theme::TextRole::bodySmall),
                                  t().colors.onSurfaceVariant, this, true);
        layout->addWidget(reporter_);
    }
}

QString TicketSection::statusText() const
{
    return status_->text();
}

QString TicketSection::reporterText() const
{
    return reporter_ ? reporter_->text() : QString();
}

// Qt paints a parent before its children, so this rounded background lies under the labels. Its
// colour is read at each paint, while the label colours were fixed in the constructor.
void TicketSection::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t().colors.surfaceContainerHigh);
    p.drawRoundedRect(rect(), 8, 8);
}

// ---- MetaSourceSection ----

MetaSourceSection::MetaSourceSection(const MetaSource& source, QWidget* parent) : QWidget(parent), source_(source)
{
    setObjectName(QStringLiteral("metaSourceSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SectionHeader(QStringLiteral("Meta source"), nullptr, this));
    // Without a chip text for this source type there is no box at all, and chip_ stays empty for
    // chipText().
    if (const auto chip = metaSourceChipText(source.sourceType)) {
        chip_ = *chip;
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(8, 4, 8, 4);
        line->addWidget(new ui::IconView(ui::Icon::share, 16, t().colors.primary, box));
        line->addWidget(ui::plainText(*chip, t().font(theme::TextRole::labelMedium), t().colors.onSurface, box));
        box->setObjectName(QStringLiteral("metaChip"));
        // The #metaChip selector keeps the border on the box itself; a rule without it would also
        // draw borders round the icon and the label inside.
        box->setStyleSheet(QStringLiteral("#metaChip { border: 1px solid %1; border-radius: 8px; }")
                               .arg(t().colors.outlineVariant.name()));
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(0, theme::spacing::xs, 0, 0);
        holder->addWidget(box);
        holder->addStretch(1);
        layout->addLayout(holder);
    }
    // The icon travels as an int because the header does not declare ui::Icon; addRow() casts it
    // back.
    addRow(layout, int(ui::Icon::campaign), QStringLiteral("Ad"), source.adName);
    addRow(layout, int(ui::Icon::dashboard), QStringLiteral("Campaign"), source.campaignName);
    if (source.submittedAt)
        addRow(layout, int(ui::Icon::clock), QStringLiteral("Submitted"), originTimeText(*source.submittedAt));
    addRow(layout, int(ui::Icon::phone), QStringLiteral("Source"), source.sourceApp);
    addRow(layout, int(ui::Icon::inbox), QStringLiteral("Lead form ID"), source.formId);
    addRow(layout, int(ui::Icon::label), QStringLiteral("Lead ID"), source.leadId);
    // The address row bypasses addRow() because its value is a button, not text, so it has to add
    // its spacing and its entry in rows_ by hand. Its label is the same as that of the sourceApp
    // row: a lead with both values has "Source" twice in rowLabels(), so a label does not identify
    // one row.
    if (source.sourceUrl && !source.sourceUrl->isEmpty()) {
        auto* link = new QPushButton(*source.sourceUrl, this);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setObjectName(QStringLiteral("metaSourceUrl"));
        link->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; text-align: left; padding: 0; }")
                                .arg(t().colors.primary.name()));
        connect(link, &QPushButton::clicked, this, [this] { openSource(); });
        layout->addSpacing(theme::spacing::s);
        layout->addWidget(new SectionRow(ui::Icon::link, QStringLiteral("Source"), link, this));
        rows_ << QStringLiteral("Source");
    }
}

// An absent or empty value adds nothing, not even the spacing, so skipped rows leave no gap. The
// label is recorded only after its row is added, which keeps rowLabels() equal to what is on
// screen and in the same order.
void MetaSourceSection::addRow(QVBoxLayout* layout, int icon, const QString& label, const std::optional<QString>& value)
{
    if (!value || value->isEmpty())
        return;
    layout->addSpacing(theme::spacing::s);
    layout->addWidget(new SectionRow(ui::Icon(icon), label, bodyText(*value, nullptr), this));
    rows_ << label;
}

// Strict parsing leaves a malformed address as an invalid QUrl instead of repairing it. The result
// is false both when the address is refused here and when openLink() itself reports failure.
bool MetaSourceSection::openSource() const
{
    // The address comes from outside: only a web address is opened.
    const QUrl url(source_.sourceUrl.value_or(QString()), QUrl::StrictMode);
    if (!isWebAddress(url))
        return false;
    return CardHtmlView::openLink(url);
}

// ---- AgentStateSection ----

AgentStateSection::AgentStateSection(state::Container* container, QString cardId, AgentState agent, bool editor,
                                     QWidget* parent)
    : QWidget(parent), container_(container), alive_(container ? container->context() : nullptr), cardId_(std::move(cardId))
{
    setObjectName(QStringLiteral("agentStateSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SectionHeader(QStringLiteral("AI agent"), nullptr, this));
    const AgentBadge badge = agentBadge(agent);
    // Kinds other than needsHuman and collecting keep these neutral theme colours. The two special
    // ones use fixed colours with white text, whatever the theme.
    QColor background = t().colors.surfaceContainerHigh, color = t().colors.onSurfaceVariant;
    if (badge.kind == AgentBadgeKind::needsHuman) {
        background = QColor(0xFFF57C00);
        color = Qt::white;
    } else if (badge.kind == AgentBadgeKind::collecting) {
        background = QColor(0xFF1E88E5);
        color = Qt::white;
    }
    QFont font = t().font(theme::TextRole::labelMedium);
    font.setWeight(QFont::DemiBold);
    badge_ = ui::plainText(badge.text, font, color, this);
    badge_->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px; padding: 4px 10px;").arg(background.name()));
    auto* badgeRow = new QHBoxLayout;
    badgeRow->setContentsMargins(0, theme::spacing::xs, 0, 0);
    badgeRow->addWidget(badge_);
    badgeRow->addStretch(1);
    layout->addLayout(badgeRow);
    // Follows the same rule as MetaSourceSection::addRow(): no value, no row, no gap and no entry
    // in rows_.
    auto addRow = [&](ui::Icon icon, const QString& label, const std::optional<QString>& value) {
        if (!value || value->isEmpty())
            return;
        layout->addSpacing(theme::spacing::s);
        layout->addWidget(new SectionRow(icon, label, bodyText(*value, nullptr), this));
        rows_ << label;
    };
    addRow(ui::Icon::robot, QStringLiteral("Agente"), agent.activeAgentKind);
    // A count of zero would otherwise show as "0", since the text is never empty.
    if (agent.turnCount > 0)
        addRow(ui::Icon::repeat, QStringLiteral("Turnos"), QString::number(agent.turnCount));
    if (agent.lastAgentAt)
        addRow(ui::Icon::clock, QStringLiteral("Última actividad"), originTimeText(*agent.lastAgentAt));
    addRow(ui::Icon::infoOutline, QStringLiteral("Motivo"), agent.finalizeReason);
    if (!agent.collected.isEmpty()) {
        layout->addSpacing(theme::spacing::s);
        QFont bold = t().font(theme::TextRole::bodySmall);
        bold.setBold(true);
        layout->addWidget(ui::plainText(QStringLiteral("Datos recolectados"), bold, t().colors.onSurface, this));
        // These lines are not entered in rows_, so rowLabels() does not report them. A key with an
        // empty value is still listed.
        for (const auto& [key, value] : agent.collected)
            layout->addWidget(ui::plainText(key + QStringLiteral(": ") + value, t().font(theme::TextRole::bodySmall),
                                            t().colors.onSurfaceVariant, this, true));
    }
    // Handing the chat back changes the card: editors only.
    if (editor && agentCanResume(agent)) {
        // The only place resume_ is set; in every other case it stays null, which resumeButton()
        // passes on and resume() checks for.
        layout->addSpacing(theme::spacing::m);
        resume_ = new ui::BusyIconButton(QStringLiteral("Devolver al agente"), theme::ButtonKind::filled, ui::Icon::robot,
                                     Qt::white, 16, this);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        connect(resume_, &QPushButton::clicked, this, [this] { resume(); });
        auto* row = new QHBoxLayout;
        row->addWidget(resume_);
        row->addStretch(1);
        layout->addLayout(row);
    }
}

QString AgentStateSection::badgeText() const
{
    return badge_->text();
}

QCoro::Task<void> AgentStateSection::resume()
{
    // A busy button means a hand-back is already running, so a second call ends here. container_
    // is a raw pointer that cannot tell when its target is gone; alive_ watches the container's
    // context object and turns null when that is destroyed, so both are tested before container_
    // is used.
    if (!resume_ || resume_->busy() || !container_ || !alive_)
        co_return;
    // The section may be deleted while the call below waits, for example when the page builds its
    // blocks again. Both pointers are taken before that: self tells whether the members may still
    // be touched, and where keeps the window for the message without asking this widget for it
    // later.
    const QPointer<QWidget> self(this);
    const QPointer<QWidget> where(window());
    resume_->setBusy(true);
    auto operation = container_->notifier(cardDetailProvider(cardId_)).resumeAgent();
    co_await reportOutcome(std::move(operation), where, QStringLiteral("Agente reanudado"));
    // resume_ is never cleared after the constructor, so a living section is enough to use it.
    if (self)
        resume_->setBusy(false);
}

} // namespace qm::cards
