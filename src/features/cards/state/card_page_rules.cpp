/*
 * Turns a card and its board, when one is known, into what the card page shows. cardPageFacts
 * gathers the derived values once, and cardPageBlocks then reads them together with the same card
 * to pick the blocks, so both must be given the same card. The segment, role and conversation
 * rules feed those facts, while the time and footer texts stand apart. Nothing here changes the
 * card or the board; the one shared object is a constant locale for dates.
 */
#include "features/cards/state/card_page_rules.h"

#include "core/models/card_threads.h"
#include "shared/relative_age.h"

#include <QLocale>

#include <algorithm>

namespace qm::cards {

namespace {

const QLocale& usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

bool nonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// Two or more threads give the list even when the card has a chat of its own. Below that, the
// embedded chat needs both the chat id and the session id; a single thread without them gives
// none.
ConversationsForm conversationsFormFor(const Card& card)
{
    const auto threads = cardThreads(card);
    if (threads.size() >= 2)
        return ConversationsForm::list;
    if (nonEmpty(card->whatsappJid) && nonEmpty(card->whatsappSessionId))
        return ConversationsForm::embedded;
    return ConversationsForm::none;
}

} // namespace

// The comparison is exact and case-sensitive, and a missing role equals neither text, so it gives
// false.
bool isEditorRole(const std::optional<QString>& role)
{
    return role == QLatin1String("admin") || role == QLatin1String("editor");
}

// Matching ignores case, but an unknown key comes back as it was written: "PH" and "ph" both give
// "PH", while "Retail" stays "Retail".
QString segmentDisplayName(const QString& key)
{
    const QString lower = key.toLower();
    if (lower == QLatin1String("ph"))
        return QStringLiteral("PH");
    if (lower == QLatin1String("edu"))
        return QStringLiteral("EDU");
    if (lower == QLatin1String("empresas"))
        return QStringLiteral("Empresas");
    return key;
}

CardPageFacts cardPageFacts(const Card& card, const std::optional<Board>& board)
{
    CardPageFacts f;
    // Without a board these facts keep their defaults, which hides the column, teleport, projects,
    // attributes and attach blocks.
    if (board) {
        f.boardKnown = true;
        f.editor = isEditorRole((*board)->userRole);
        f.columns = (*board)->columns;
        // The stable sort keeps columns with equal positions in the board's order, so they don't
        // swap places between builds.
        std::stable_sort(f.columns.begin(), f.columns.end(),
                         [](const BoardColumn& a, const BoardColumn& b) { return a->position < b->position; });
        f.layoutFlag = (*board)->cardRedesign;
        f.vexaProjects = (*board)->enableVexaProjects;
        f.hasCardProperties = !(*board)->cardProperties.isEmpty();
    }
    for (const auto& stay : card->movementHistory)
        f.totalWorkingHours += stay.workingHours;
    // Only the first entry is looked at; an open stay further down the history is not taken as the
    // current one.
    if (!card->movementHistory.isEmpty() && !card->movementHistory.first().exitedAt)
        f.currentStay = card->movementHistory.first();
    const QString columnId = card->columnId.value_or(QString());
    // The column is looked up among the board's columns, so without a board the card never counts
    // as being in a closing column.
    f.inClosingColumn = std::any_of(f.columns.cbegin(), f.columns.cend(),
                                    [&](const BoardColumn& c) { return c->id == columnId && c->closure; });
    if (card->extras().agentState)
        for (const auto& [key, value] : card->extras().agentState->collected)
            if (key == QLatin1String("proximo_paso")) {
                f.nextStep = value.trimmed();
                break;
            }
    f.conversations = conversationsFormFor(card);
    // The effective segment needs both the layout flag and a non-empty key. Otherwise the lead
    // segment is used, so a card holding both shows "Segmento: …" while its board is unknown.
    if (f.layoutFlag && nonEmpty(card->extras().effectiveSegmentKey))
        f.segmentText = QStringLiteral("Línea: ") + segmentDisplayName(*card->extras().effectiveSegmentKey);
    else if (card->leadSegment)
        f.segmentText = QStringLiteral("Segmento: ") + card->leadSegment->name;
    return f;
}

QList<CardBlock> cardPageBlocks(const Card& card, const CardPageFacts& f)
{
    QList<CardBlock> out;
    // Blocks are appended in call order, so the order of the calls below is the page order.
    auto add = [&out](bool shown, CardBlock block) {
        if (shown)
            out.append(block);
    };
    const bool hasChat = nonEmpty(card->whatsappJid);
    const auto& threads = card->extras().whatsappThreads;
    add(nonEmpty(card->extras().parentCardId), CardBlock::parentLink);
    add(true, CardBlock::title);
    // This block and the next exclude each other: a closing column shows the total over all stays,
    // any other column only the current stay.
    add(f.inClosingColumn && f.totalWorkingHours > 0, CardBlock::cycleTime);
    add(f.currentStay && f.currentStay->workingHours > 0 && !f.inClosingColumn, CardBlock::timeInColumn);
    add(true, CardBlock::divider);
    add(!f.columns.isEmpty(), CardBlock::column);
    add(f.layoutFlag && card->extras().columnRule.has_value(), CardBlock::columnRule);
    add(f.layoutFlag && !f.nextStep.isEmpty() && !f.inClosingColumn, CardBlock::nextStep);
    add(f.editor, CardBlock::teleport);
    add(true, CardBlock::labels);
    add(true, CardBlock::assignees);
    add(f.vexaProjects, CardBlock::projects);
    add(true, CardBlock::dueDate);
    add(true, CardBlock::estimation);
    add(true, CardBlock::description);
    add(f.hasCardProperties, CardBlock::attributes);
    add(f.editor && !hasChat, CardBlock::attachChat);
    add(f.conversations != ConversationsForm::none, CardBlock::conversations);
    add(hasChat, CardBlock::broadcastLists);
    // The threads must be tested for presence first, since the later conditions read through them.
    add(threads && (hasChat || !threads->extraConversations.isEmpty() || !threads->onboardingGroups.isEmpty()),
        CardBlock::otherConversations);
    add(card->extras().demosAvailable, CardBlock::demos);
    add(card->extras().ticket.has_value(), CardBlock::ticket);
    add(f.segmentText.has_value(), CardBlock::segment);
    add(card->extras().metaSource.has_value(), CardBlock::metaSource);
    add(card->extras().agentState.has_value(), CardBlock::agent);
    add(true, CardBlock::subtasks);
    add(true, CardBlock::history);
    add(true, CardBlock::comments);
    add(card->createdAt.has_value(), CardBlock::footer);
    return out;
}

QString timeAgo(const QDateTime& time, const std::optional<QDateTime>& now)
{
    const QDateTime local = time.toLocalTime();
    const QDateTime present = now.value_or(QDateTime::currentDateTime());
    // No short age means the time is too old for one, and the date is shown instead.
    if (const auto age = shortRelativeAge(local.secsTo(present)))
        return *age;
    return usEnglish().toString(local.date(), QStringLiteral("MMM d"));
}

QString createdLine(const Card& card, bool layoutFlag)
{
    if (!card->createdAt)
        return {};
    const QString date = usEnglish().toString(card->createdAt->toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
    const QString by = card->creatorUserName.value_or(QString());
    if (layoutFlag)
        return QStringLiteral("Creada ") + date + (by.isEmpty() ? QString() : QStringLiteral(" · por ") + by);
    return QStringLiteral("Created ") + date + (by.isEmpty() ? QString() : QStringLiteral(" by ") + by);
}

std::optional<QString> updatedLine(const Card& card)
{
    // Exactly one second is still too little: created at 10:00:00, an update at 10:00:01 gives no
    // line and one at 10:00:02 does.
    if (!card->createdAt || !card->updatedAt || *card->updatedAt <= card->createdAt->addSecs(1))
        return std::nullopt;
    return QStringLiteral("Last Updated ")
        + usEnglish().toString(card->updatedAt->toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

} // namespace qm::cards
