/*
 * Keeps one draft per card as a small JSON object with a save time, and checks that time on
 * loading, which is also when stale entries are removed. Exceptions end inside the three public
 * methods, and a failed write or removal is only logged.
 */
#include "shared/comment_draft.h"

#include "framework/log/log.h"
#include "framework/prefs/preferences.h"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace qm {

namespace {

// The LL makes the product 64-bit; 2592000000 does not fit a 32-bit int.
constexpr qint64 kMaxAgeMs = 30LL * 24 * 60 * 60 * 1000;

void removeEntry(const QString& cardId)
{
    Preferences& prefs = Preferences::instance();
    // Checking first keeps a missing entry from being logged as a failed removal.
    if (prefs.contains(CommentDraft::key(cardId)) && !prefs.remove(CommentDraft::key(cardId)))
        log::debug(QStringLiteral("comments"), QStringLiteral("could not remove a comment draft"));
}

} // namespace

std::optional<QString> CommentDraft::load(const QString& cardId, const QDateTime& now)
{
    try {
        const std::optional<QString> stored = Preferences::instance().getString(key(cardId));
        if (!stored)
            return std::nullopt;
        boost::system::error_code error;
        // With an error code, bad JSON is reported here instead of thrown.
        const boost::json::value value = boost::json::parse(stored->toStdString(), error);
        if (error)
            return std::nullopt; // not JSON: left as it is
        const auto* object = value.if_object();
        const auto* at = object ? object->if_contains("at") : nullptr;
        // A value that is not an object also ends here, as does a time written as a fraction or a
        // string.
        if (!at || !(at->is_int64() || at->is_uint64())) {
            removeEntry(cardId);
            return std::nullopt;
        }
        // A larger number would turn negative in the cast below.
        if (at->is_uint64() && at->get_uint64() > quint64(std::numeric_limits<qint64>::max())) {
            removeEntry(cardId);
            return std::nullopt;
        }
        const qint64 savedAt = at->is_int64() ? at->get_int64() : qint64(at->get_uint64());
        const qint64 age = now.toMSecsSinceEpoch() - savedAt;
        // An age of exactly 30 days is still accepted. A negative age arises when the clock was
        // set back after saving.
        if (age > kMaxAgeMs || age < 0) {
            removeEntry(cardId);
            return std::nullopt;
        }
        const auto* html = object->if_contains("html");
        if (!html || !html->is_string())
            return std::nullopt;
        const QString text = QString::fromUtf8(html->get_string().data(), qsizetype(html->get_string().size()));
        // Trimming serves the test only; the text is returned with its outer spaces.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return text;
    } catch (...) {
        return std::nullopt;
    }
}

void CommentDraft::save(const QString& cardId, const QString& html, const QDateTime& now)
{
    try {
        if (html.trimmed().isEmpty()) {
            removeEntry(cardId);
            return;
        }
        boost::json::object draft;
        draft["html"] = html.toStdString();
        // Stored as an integer, the form that load requires.
        draft["at"] = now.toMSecsSinceEpoch();
        if (!Preferences::instance().setValue(key(cardId), QString::fromStdString(boost::json::serialize(draft))))
            log::debug(QStringLiteral("comments"), QStringLiteral("could not store a comment draft"));
    } catch (...) {
    }
}

void CommentDraft::clear(const QString& cardId)
{
    try {
        removeEntry(cardId);
    } catch (...) {
    }
}

} // namespace qm
