#pragma once

// The chat list's rules, apart from its widgets: the two-pane layout, the
// filters, which body the list shows, the new-chat row, the archived entry
// and the rows' relative times.

#include "core/models/whatsapp_records.h"
#include "framework/state/async_value.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace qm {

enum class ChatFilter { all, unread, groups };

// Whether the window shows the thread beside the list, and the list's width
// out of the width the screen has.
struct ChatPaneLayout {
    bool twoPane = false;
    int listWidth = 0;   // 0.36 of the width, kept within 360 to 440; the whole width in one pane

    bool operator==(const ChatPaneLayout&) const = default;
};
inline constexpr int kTwoPaneMinWidth = 720;
inline constexpr int kTwoPaneMinHeight = 480;
ChatPaneLayout chatPaneLayout(QSize window, int screenWidth);

// The rows the filter keeps, in their order.
QList<WhatsappChat> applyChatFilter(const QList<WhatsappChat>& rows, ChatFilter filter);
int unreadRowCount(const QList<WhatsappChat>& rows);
// "No leídos", or "No leídos (n)" with n unread rows.
QString unreadFilterLabel(int unreadRows);

// The archived entry's label from the archived count: the count when above
// 0, "Archivados" when the count failed; none (no entry) while it loads, at
// 0 and when the server did not tell.
std::optional<QString> archivedEntryLabel(const state::AsyncValue<std::optional<qint64>>& count);

// The digits of the new-chat row, when the row is offered: one line shown
// and selected, not the archived view, the query a phone number, and no
// result already that number.
std::optional<QString> newChatDigits(bool singleLine, bool archivedView, bool lineSelected, const QString& query,
                                     const QList<WhatsappChat>& results);

// What the list's body shows once its source has rows (or none).
enum class ChatListBody {
    choosingLine,   // one-line mode, lines known, none selected yet: a loading indicator
    noLines,        // one-line mode without lines: "Sin líneas"
    newChatOnly,    // nothing shown but the new-chat row
    noResults,      // a search found nothing
    filteredOut,    // the filter removed every row
    noChats,        // the source has no rows
    rows,
};
struct ChatListInputs {
    bool singleLine = true;
    bool lineSelected = false;
    bool linesKnown = false;     // the lines have loaded and there is at least one
    int rows = 0;                // the source's rows
    int shownRows = 0;           // after the filter
    bool query = false;          // a search text is typed
    bool newChatRow = false;
};
ChatListBody chatListBody(const ChatListInputs& in);

// The texts of an empty body: its title and its text (none for no text).
struct ChatEmptyTexts {
    QString title;
    std::optional<QString> text;
};
ChatEmptyTexts chatEmptyTexts(ChatListBody body, ChatFilter filter, bool singleLine);

// The relative time of a row's last activity (seconds since the epoch):
// "now" under a minute (or in the future), then "5m", "3h", "2d", and from 7
// days on the date as "MMM d" in US English.
QString formatChatTimestamp(qint64 seconds, const QDateTime& now = QDateTime::currentDateTime());

// The line's name for the picker button: its project name when not empty,
// else the id itself (also for an unknown line).
QString lineNameOf(const QList<WhatsappSession>& lines, const QString& sessionId);

// "/chats/" + the jid, and "?session=" + the line when known, each encoded.
QString chatLocation(const QString& jid, const std::optional<QString>& sessionId);

} // namespace qm
