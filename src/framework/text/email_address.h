#pragma once

// The one check of a typed e-mail address: something, an "@", a domain with a
// dot, no spaces and a single "@". The whole text must match: `\z` rather than
// `$`, which would also let a final newline through.

#include <QRegularExpression>
#include <QString>

namespace qm {

inline bool looksLikeEmailAddress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"));
    return pattern.match(text).hasMatch();
}

} // namespace qm
