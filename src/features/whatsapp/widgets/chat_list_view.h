#pragma once

// The chat list as model/view: a model of the shown rows (the new-chat row
// first when there is one, a spinner last while older rows may come) and a
// delegate that paints each row (avatar, name with its chips, time, preview,
// unread badge), so tens of thousands of chats cost no widgets.

#include "core/models/whatsapp_records.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>
#include <optional>

namespace qm {

class ChatListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { newChat, chat, loadMore };
    enum Role { RowKeyRole = Qt::UserRole + 1, NameRole, PreviewRole, BadgeRole, SessionChipRole, TimeRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces what the list shows; a list equal to the shown one changes nothing.
    void setContent(std::optional<QString> newChatDigits, QList<WhatsappChat> rows, bool loadMore);
    // The line of rows that name none (one-line mode), and whether lines are merged (session chips).
    void setLineContext(std::optional<QString> fallbackSessionId, bool unified);
    // The row keys of muted chats; the selected chat of the right pane; the number check running.
    void setMuted(QSet<QString> rowKeys);
    void setSelectedKey(std::optional<QString> rowKey);
    void setBusy(bool busy);
    // Now, for the rows' times (tests fix it).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }

    const std::optional<QString>& newChatDigits() const { return digits_; }
    const QList<WhatsappChat>& rows() const { return rows_; }
    bool loadMore() const { return loadMore_; }
    bool busy() const { return busy_; }
    bool unified() const { return unified_; }
    bool isMuted(const WhatsappChat& chat) const { return muted_.contains(chat.rowKey()); }
    bool isSelected(const WhatsappChat& chat) const { return selected_ && *selected_ == chat.rowKey(); }

    Kind kindAt(int row) const;
    const WhatsappChat* chatAt(int row) const;
    // The row of a chat by its row key; -1 when not shown.
    int rowOf(const QString& rowKey) const;
    // The row's line: its own, else the one of one-line mode.
    std::optional<QString> sessionOf(const WhatsappChat& chat) const;
    QString timeText(const WhatsappChat& chat) const;

    // Profile pictures: asked once per chat when its row is first painted.
    void setPictureRequester(std::function<void(QString sessionId, QString jid, QString rowKey)> requester)
    {
        requestPicture_ = std::move(requester);
    }
    QPixmap pictureOf(const WhatsappChat& chat) const;
    void setPicture(const QString& rowKey, const QPixmap& picture);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void repaintAll();

    std::optional<QString> digits_;
    QList<WhatsappChat> rows_;
    QHash<QString, int> rowIndex_;
    bool loadMore_ = false;
    std::optional<QString> fallbackSession_;
    bool unified_ = false;
    QSet<QString> muted_;
    std::optional<QString> selected_;
    bool busy_ = false;
    std::function<QDateTime()> now_;
    std::function<void(QString, QString, QString)> requestPicture_;
    mutable QSet<QString> asked_;
    QHash<QString, QPixmap> pictures_;
};

class ChatRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 72;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The list: Enter or a click opens a row; a right click or a press held
// half a second is the row's long press; painting the last rows asks for
// more.
class ChatListView : public QListView {
    Q_OBJECT
public:
    static constexpr int longPressMs = 500;
    // Older rows are asked for this many rows before the end.
    static constexpr int loadAheadRows = 10;

    explicit ChatListView(QWidget* parent = nullptr);
    ChatListModel* chatModel() const { return model_; }

signals:
    void rowActivated(int row);
    void rowLongPressed(int row);
    // The rows near the end were painted while more may come.
    void nearEnd();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ChatListModel* model_;
    QTimer press_;
    int pressedRow_ = -1;
    bool longPressed_ = false;
};

} // namespace qm
