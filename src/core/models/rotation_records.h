#pragma once

// A board's lead rotation: whether it is on, its strategy, the members taking
// part and the users that can be added.

#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

struct RotationMember {
    QString id = {};
    std::optional<QString> name = {};
    std::optional<QString> email = {};
    qint64 position = 0;                   // lenient integer
    bool active = true;                    // a truth value when it is one, else true
    qint64 assignedCount = 0;              // lenient integer

    static RotationMember fromJson(const boost::json::object& map);
};

struct RotationCandidate {
    QString id = {};
    std::optional<QString> name = {};
    std::optional<QString> email = {};

    static RotationCandidate fromJson(const boost::json::object& map);
    // name when non-empty, else email when non-empty, else "Sin nombre".
    QString displayName() const;
};

struct RotationConfig {
    bool enabled = false;
    QString strategy = QStringLiteral("round_robin");
    QStringList strategies = {QStringLiteral("round_robin")};  // offered by the server
    QList<RotationMember> pool = {};       // in the server's order
    QList<RotationCandidate> candidates = {};

    static RotationConfig fromJson(const boost::json::object& map);
    // Enabled, with at least one active member.
    bool isArmed() const;
};

} // namespace qm
