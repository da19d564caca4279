/*
 * Cuts knowledge entries into the fragments the search scores, and fills the demo state with four
 * entries on two boards. Fragments are worked out from the entry's current body at each call and
 * not stored here, so an edited body shows in the next call. Both functions hinge on indexedAt:
 * the seed leaves it empty for one entry, which therefore yields no fragments.
 */
#include "knowledge_state.h"
#include "state.h"

#include <QRegularExpression>

namespace qm::demo {

QStringList knowledgeFragments(const KnowledgeEntryRec& entry)
{
    if (!entry.indexedAt)
        return {};
    static const QRegularExpression blankLine(QStringLiteral("\\n\\s*\\n"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    constexpr qsizetype kWords = 60;
    QStringList out;
    for (const QString& paragraph : entry.body.split(blankLine, Qt::SkipEmptyParts)) {
        // A paragraph of nothing but spaces becomes an empty word list here, so it adds no
        // fragment.
        const QStringList words = paragraph.simplified().split(space, Qt::SkipEmptyParts);
        // Counting restarts with each paragraph, so a fragment never spans two: 130 words give
        // fragments of 60, 60 and 10, as mid() stops at the end of the list.
        for (qsizetype i = 0; i < words.size(); i += kWords)
            out << words.mid(i, kWords).join(QLatin1Char(' '));
    }
    return out;
}

void applyKnowledgeSeed(State& s)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto entry = [&](const char* id, const char* board, const char* title, const char* body, QStringList tags,
                           std::optional<int> indexedDaysAgo) {
        KnowledgeEntryRec e;
        e.id = QString::fromLatin1(id);
        e.boardId = QString::fromLatin1(board);
        e.title = QString::fromUtf8(title);
        e.body = QString::fromUtf8(body);
        e.tags = tags;
        if (indexedDaysAgo)
            e.indexedAt = now.addDays(-*indexedDaysAgo);
        // An entry indexed 3 days ago was also updated 3 days ago; one never indexed counts as
        // updated yesterday.
        e.updatedAt = now.addDays(-indexedDaysAgo.value_or(1));
        s.knowledge.entries.push_back(e);
    };
    entry("ke1", "b1", "Horario de atención",
          "Atendemos de lunes a viernes de 8:00 a 18:00 y los sábados de 9:00 a 13:00.\n\n"
          "Los domingos y festivos la línea de WhatsApp responde con un mensaje automático.",
          {QStringLiteral("horario"), QStringLiteral("soporte")}, 3);
    entry("ke2", "b1", "Planes y precios",
          "El plan básico cuesta 49 dólares al mes e incluye tres usuarios.\n\n"
          "El plan empresarial incluye usuarios ilimitados, integración con el CRM y soporte prioritario.",
          {QStringLiteral("precios"), QStringLiteral("ventas")}, 10);
    entry("ke3", "b1", "Política de devoluciones",
          "Las devoluciones se aceptan dentro de los 30 días siguientes a la compra con la factura.",
          {}, std::nullopt);
    entry("ke4", "b2", "Guía de despliegue",
          "Los despliegues a producción se hacen los martes y jueves después de la revisión de QA.",
          {QStringLiteral("devops")}, 5);
    // The engineering board has no key for the embedding service.
    s.knowledge.boardsWithoutSearch << QStringLiteral("b2");
}

} // namespace qm::demo
