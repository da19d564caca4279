#pragma once

// Records of the card page and of the archived-card search: archived matches,
// chats that can be attached to a card, WhatsApp groups that can be linked to
// it, and the official provider's approved message templates.

#include "core/models/basic_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// One archived card found by a search.
struct ArchivedMatch {
    QString id = {};                       // record id
    QString title = {};
    QString columnName = {};
    std::optional<QString> whatsappJid = {};
    QList<Label> labels = {};              // read only when a list

    static ArchivedMatch fromJson(const boost::json::object& map);
};

// The answer of a search in a board's archived cards.
struct ArchivedMatchResult {
    QList<ArchivedMatch> cards = {};       // read only when a list
    bool truncated = false;                // the server cut the result list

    static ArchivedMatchResult fromJson(const boost::json::object& map);
};

// A chat that can be attached to a card.
struct AttachableChat {
    QString ref = {};                      // sent back to attach it
    QString jid = {};
    QString name = {};
    std::optional<QString> number = {};
    QString kind = QStringLiteral("chat");
    QString sessionLabel = {};

    static AttachableChat fromJson(const boost::json::object& map);
    bool isGroup() const { return kind == QLatin1String("group"); }
};

// A WhatsApp group that can be linked to a card.
struct GroupOption {
    QString ref = {};
    QString name = {};
    QString sessionLabel = {};

    static GroupOption fromJson(const boost::json::object& map);
};

// An approved message template of the official provider.
struct KapsoTemplate {
    QString id = {};                       // text form of "id"
    QString name = {};
    QString language = {};
    QString category = {};
    std::optional<QString> header = {};
    QString body = {};
    std::optional<QString> footer = {};
    QStringList variables = {};            // names of the body's placeholders

    static KapsoTemplate fromJson(const boost::json::object& map);
    // The body with each "{{ name }}" placeholder replaced by its value in
    // `values` when that is a non-empty text; other placeholders stay as written.
    QString renderPreview(const QHash<QString, QString>& values) const;
};

} // namespace qm
