#pragma once

// "/chats/media/<jid>?session=&name=": what was shared in one chat, in three
// tabs (photos and videos as a grid, links, documents), each paged from the
// server as the user scrolls near its end. F5 reloads the tab shown.

#include "features/whatsapp/state/chat_catalog.h"
#include "framework/state/consumer_widget.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class QStackedWidget;
class QTabWidget;

namespace qm::ui {
class PageFrame;
}

namespace qm {

class ChatCatalogModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setPage(ChatCatalogTab tab, QList<ChatCatalogItem> items, bool hasMore);
    ChatCatalogTab tab() const { return tab_; }
    const QList<ChatCatalogItem>& items() const { return items_; }
    const ChatCatalogItem* itemAt(int row) const;
    bool hasMore() const { return hasMore_; }
    // The footer row after the items: a spinner while more may come, else a gap.
    bool isFooter(int row) const { return row == int(items_.size()); }

    // The cell's picture: the full image once loaded, else the embedded preview.
    QPixmap pictureOf(const WhatsappMessage& message) const;
    void setFullPicture(const QString& messageId, const QPixmap& picture);
    void setFullPictureRequester(std::function<void(const WhatsappMessage&)> requester)
    {
        requestFull_ = std::move(requester);
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ChatCatalogTab tab_ = ChatCatalogTab::media;
    QList<ChatCatalogItem> items_;
    bool hasMore_ = false;
    mutable QHash<QString, QPixmap> previews_;
    QHash<QString, QPixmap> full_;
    mutable QSet<QString> asked_;
    std::function<void(const WhatsappMessage&)> requestFull_;
};

class ChatCatalogDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int listRowHeight = 76;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The share button of a document row.
    static QRect shareRect(const QRect& row);
};

// One tab of the media page, over its catalogue family member.
class CatalogTab : public state::ConsumerWidget {
    Q_OBJECT
public:
    static constexpr int loadAheadPixels = 400;

    CatalogTab(ChatCatalogKey key, QWidget* parent = nullptr);
    const ChatCatalogKey& key() const { return key_; }
    QListView* view() const { return view_; }
    ChatCatalogModel* model() const { return model_; }
    QWidget* currentBody() const;
    // Invalidates the member: the first page again.
    void reload();
    // What a tap on an entry does; the share button of a document.
    void activate(int row);
    void share(int row);

protected:
    void rebuild() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scrolled();
    void layoutGrid();
    static QCoro::Task<void> loadMore(QPointer<CatalogTab> self);
    static QCoro::Task<void> loadFull(QPointer<CatalogTab> self, WhatsappMessage message);

    ChatCatalogKey key_;
    QStackedWidget* body_;
    QWidget* loading_;
    QPointer<QWidget> message_;   // the error or the empty state
    QString messageKey_;
    QListView* view_;
    ChatCatalogModel* model_;
    ChatCatalogDelegate* delegate_;
    bool viewed_ = false;
};

class ChatMediaScreen : public QWidget {
    Q_OBJECT
public:
    ChatMediaScreen(QString sessionId, QString jid, QString displayName, QWidget* parent = nullptr);
    QTabWidget* tabs() const { return tabs_; }
    CatalogTab* tab(ChatCatalogTab which) const;
    ui::PageFrame* frame() const { return frame_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ui::PageFrame* frame_;
    QTabWidget* tabs_;
};

} // namespace qm
