#pragma once

// The inbox list as model/view: a model of the visible rows and a delegate
// that paints each row (avatar, sender line, time, subject with chips,
// snippet, star), so thousands of threads cost no widgets.

#include "core/models/email_records.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>

class QTimer;

namespace qm {

class ThreadListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ThreadIdRole = Qt::UserRole + 1, FooterRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<EmailThreadSummary> rows, bool footer);
    const QList<EmailThreadSummary>& rows() const { return rows_; }
    const EmailThreadSummary* rowAt(int row) const;
    bool footer() const { return footer_; }
    QStringList ids() const;

    // What the delegate paints with.
    void setContext(QString myName, QString myAddress, bool sentFolder, QHash<QString, EmailLabel> labels);
    const QString& myName() const { return myName_; }
    const QString& myAddress() const { return myAddress_; }
    bool sentFolder() const { return sent_; }
    const QHash<QString, EmailLabel>& labels() const { return labels_; }
    // The mailbox tags of the rows that show one, by thread id.
    void setMailboxTags(QHash<QString, QString> tags) { mailboxTags_ = std::move(tags); }
    QString mailboxTag(const QString& id) const { return mailboxTags_.value(id); }
    // The rows chosen for bulk actions (painted with the selection fill and a check).
    // A row whose choice changes cross-fades its avatar between the initial
    // and the check over `mail::avatarFadeMs`.
    void setChosen(QSet<QString> ids);
    bool chosen(const QString& id) const { return chosen_.contains(id); }
    // How far the row's check shows, 0 to 1, following `chosen` over the fade.
    qreal chosenAmount(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<EmailThreadSummary> rows_;
    bool footer_ = false;
    QString myName_, myAddress_;
    bool sent_ = false;
    QHash<QString, EmailLabel> labels_;
    QHash<QString, QString> mailboxTags_;
    QSet<QString> chosen_;
    // Rows whose avatar is fading: when the fade began on `clock_`.
    QHash<QString, qint64> fadeStart_;
    QElapsedTimer clock_;
    QTimer* fadeTick_ = nullptr;
    void tickFades();
};

class ThreadRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 84;
    static constexpr int rowWithFilesHeight = 118;
    static constexpr int footerHeight = 48;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The star's box and the avatar's box inside a row's rectangle.
    static QRect starRect(const QRect& row);
    static QRect avatarRect(const QRect& row);
    // The attachments line: the chips of the first two names and "+N".
    static void paintFileChips(QPainter& p, const EmailThreadSummary& thread, const QRect& line, const QFont& font);
};

} // namespace qm
