#pragma once

// The disk cache of WhatsApp chat lists and threads, "wa-cache" in the
// application-support folder. It only speeds up the first view: every
// failure reads as no copy or writes nothing, silently.
//
// Files are JSON arrays of the rows exactly as the server sent them. Writes
// go through a temporary file and a rename, one at a time per process, so a
// file is never torn; of two writes to one file the newer content wins.

#include "core/models/whatsapp_records.h"
#include "framework/state/providers.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qm {

class WhatsappDiskCache {
public:
    // The hash of one row, from the fields whose change is worth a write.
    using RowHash = std::function<size_t(const boost::json::object&)>;

    // The cache folder's path.
    static QString folder();
    // The key's UTF-8 bytes in URL-safe Base64 without "=": a file name part
    // made of letters, digits, "-" and "_" only, whatever the key holds.
    static QString name(const QString& key);
    static QString chatsFileName(const QString& key);
    static QString threadFileName(const QString& sessionId, const QString& jid);

    // The objects of the file's array, in order (other items skipped); none
    // when the file is missing, unreadable, not JSON or not an array.
    static std::optional<boost::json::array> read(const QString& fileName);
    static std::optional<boost::json::array> readChats(const QString& key);

    // Keeps the first 300 rows; writes them when the rows' jid, time, unread
    // count or last message changed since the last write of this run.
    // Callers need not wait; it never fails.
    static QCoro::Task<> writeChats(QString key, boost::json::array rows);
    // Writes the list when its hash differs from the last written one.
    static QCoro::Task<> writeIfChanged(QString fileName, boost::json::array rows, RowHash rowHash);

    // Whether the list's combined hash differs from the one last recorded
    // for the file; records it when it does. Synchronous.
    static bool changed(const QString& fileName, const boost::json::array& rows, const RowHash& rowHash);

    // Replaces the file atomically, after any earlier write to it. Never fails.
    static QCoro::Task<> write(QString fileName, boost::json::array rows);

    // A thread's newest page as the server sent it; none when there is no copy.
    static std::optional<boost::json::array> readThread(const QString& sessionId, const QString& jid);
    // Writes the page when its messages' ids, statuses or media addresses
    // changed; the first thread write of a process then prunes the thread files.
    static QCoro::Task<> writeThread(QString sessionId, QString jid, boost::json::array page);
    // Keeps the 40 most recently written thread files; chat-list files are never touched.
    static void pruneThreads();

    // Deletes the folder with everything in it and forgets what was last
    // written; writes still queued are dropped. Never fails.
    static QCoro::Task<> clear();

    // The hash of a list of values, in order.
    static size_t combine(std::initializer_list<const boost::json::value*> values, size_t seed = 0);
};

// The disk copy of a chat list (a line's session id, or a merged inbox's
// unifiedCacheKey), read once per container; none when there is no copy or
// any of its rows no longer parses.
QCoro::Task<std::optional<QList<WhatsappChat>>> readCachedChats(state::Ref ref, QString key);
extern const state::FutureProviderFamily<std::optional<QList<WhatsappChat>>, QString> cachedChatsProvider;

} // namespace qm
