#pragma once

// "/chats": the chats of the line the user picked, or one merged inbox over
// several lines, with search, filters, the archived chats ("/chats/archived"),
// a row that starts a conversation by number and per-chat muting (a right
// click or a held press). On a window of at least 720 × 480 the chosen chat
// opens beside the list; on a smaller one it opens as a page of its own.
// Keys: Up and Down move through the chats, Enter opens, Ctrl+F searches,
// Escape clears the search, F5 refreshes.

#include "core/models/whatsapp_records.h"
#include "features/whatsapp/state/chat_list_rules.h"
#include "features/whatsapp/state/session_pick.h"
#include "framework/state/consumer_widget.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
}

namespace qm {

class ChatFilterBar;
class ChatListModel;
class ChatListView;

// The line picker of the app bar: a connection dot (one line) or a chat mark
// (merged lines), the label and a drop-down arrow.
class SessionPickerButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Mark { connected, notConnected, merged };

    explicit SessionPickerButton(QWidget* parent = nullptr);
    void setContent(Mark mark, const QString& label);
    Mark mark() const { return mark_; }
    // The line's name as drawn: whole unless it passes the label's cap.
    QString shownLabel() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mark mark_ = Mark::notConnected;
};

// The chat shown in the right pane: its jid on a line.
struct OpenChat {
    QString jid;
    std::optional<QString> sessionId;
    bool operator==(const OpenChat&) const = default;
    QString key() const { return sessionId.value_or(QString()) + QLatin1Char('|') + jid; }
};

class ChatsScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit ChatsScreen(bool archived = false, QWidget* parent = nullptr);
    ~ChatsScreen() override;

    bool archived() const { return archived_; }
    const QString& query() const { return query_; }
    ChatFilter filter() const { return filter_; }
    bool twoPane() const { return layout_.twoPane; }
    const std::optional<OpenChat>& selectedChat() const { return selected_; }
    bool busy() const { return busy_; }

    ui::PageFrame* frame() const { return frame_; }
    QLineEdit* searchField() const { return search_; }
    ChatFilterBar* filterBar() const { return filterBar_; }
    ChatListView* listView() const { return list_; }
    ChatListModel* model() const;
    SessionPickerButton* pickerButton() const { return picker_; }
    QWidget* listPane() const { return listPane_; }
    QWidget* rightPane() const;
    // The widget of the right pane now: the placeholder or the thread.
    QWidget* rightPaneContent() const;
    // The empty state shown, if the body shows one.
    QWidget* emptyView() const { return emptyShown_; }

    void setQuery(const QString& text);
    void setFilter(ChatFilter filter);
    // Pull to refresh and F5.
    void refresh();
    // The application came back to the foreground.
    void resume();
    // The retry of the error view.
    void retry();
    // A chat from a row or a number check: beside the list or as a page.
    void openChat(const QString& jid, const std::optional<QString>& sessionId);
    // The row of the list: opened (a chat or the new-chat row) or long-pressed.
    void activateRow(int row);
    void longPressRow(int row);
    QCoro::Task<void> showSessionPicker();
    void openArchived();

protected:
    void rebuild() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Source;
    Source watchSource(bool unified, const std::optional<SessionPick>& pick, const std::optional<QString>& selected);
    void applyLayout();
    void showRightPane();
    void showEmpty(const ChatEmptyTexts& texts, int icon);
    void askLoadMore();
    void autoSelectLater();
    static QCoro::Task<void> autoSelect(QPointer<ChatsScreen> self);
    static QCoro::Task<void> pickLines(QPointer<ChatsScreen> self);
    static QCoro::Task<void> startChatWith(QPointer<ChatsScreen> self, QString digits, QString sessionId);
    static QCoro::Task<void> fetchPicture(QPointer<ChatsScreen> self, QString sessionId, QString jid, QString rowKey);

    bool archived_;
    QString query_;
    ChatFilter filter_ = ChatFilter::all;
    ChatPaneLayout layout_;
    std::optional<OpenChat> selected_;
    bool busy_ = false;
    bool autoSelected_ = false;
    // What the last build saw, for the actions that run between builds.
    bool unified_ = false;
    bool hasMore_ = false;
    std::optional<QString> selectedLine_;
    QHash<QString, QString> recordIds_;   // session id -> the line's record id
    QString emptyKey_;
    QString errorShown_;

    ui::PageFrame* frame_;
    SessionPickerButton* picker_;
    QLineEdit* search_;
    ChatFilterBar* filterBar_;
    ChatListView* list_;
    QWidget* emptyHolder_;
    QVBoxLayout* emptyLayout_;
    QPointer<QWidget> emptyShown_;
    QWidget* listPane_;
    QWidget* divider_;
    QStackedWidget* right_;
    QWidget* placeholder_;
    QPointer<QWidget> thread_;
    QString threadKey_;
};

} // namespace qm
