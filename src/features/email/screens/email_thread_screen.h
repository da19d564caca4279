#pragma once

// The thread reader: EmailThreadScreen shows one thread (header, messages,
// server drafts, reply row) and runs its actions; EmailThreadPager pages
// through the thread list last opened from ("/email/threads/:id").

#include "core/models/email_thread.h"
#include "features/email/state/email_compose_args.h"
#include "framework/routing/route.h"
#include "framework/state/consumer_widget.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qm {

class RemoteImageCache;

class EmailThreadScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit EmailThreadScreen(QString threadId, QWidget* parent = nullptr);

    const QString& threadId() const { return threadId_; }
    // The starred flag shown: the user's choice on this screen, else the thread's.
    bool effectiveStarred() const;
    bool imagesShown() const { return imagesShown_; }
    bool showAll() const { return showAll_; }
    // The loaded thread, if any.
    const std::optional<EmailThread>& thread() const { return shown_; }

    // The thread actions (also reached from the tiles and menus).
    void archive();
    void star();
    void markUnread();
    void editLabels();
    void reply(const EmailMessage& message);
    void replyAll(const EmailMessage& message);
    void forward(const EmailMessage& message);
    void showImages();
    void showAllMessages();
    void toggleExpanded(const QString& messageId);
    void deliverDraft(const EmailServerDraft& draft);
    void discardDraft(const EmailServerDraft& draft);
    void editDraft(const EmailServerDraft& draft);
    void unblock(const QString& address);
    // Sets the labels when the choice differs from the thread's as a set.
    void applyLabels(const QStringList& chosen);

protected:
    void rebuild() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(const EmailThread& t);
    // The top bar's icons in the mail colours in force.
    void paintBar();
    void setBody(QWidget* body);
    void openCompose(const EmailComposeArgs& args);
    bool leave();
    void snack(const QString& text);

    static QCoro::Task<void> archiveStep(QPointer<EmailThreadScreen> self, QPointer<QWidget> messenger, QString id,
                                         bool archive, EmailThread before);
    static QCoro::Task<void> starStep(QPointer<EmailThreadScreen> self, QString id, bool value, bool old);
    static QCoro::Task<void> unreadStep(QPointer<EmailThreadScreen> self, QPointer<QWidget> messenger, QString id);
    static QCoro::Task<void> labelsStep(QPointer<EmailThreadScreen> self, QString id, QStringList ids);
    static QCoro::Task<void> draftStep(QPointer<EmailThreadScreen> self, EmailServerDraft draft, bool deliver);
    static QCoro::Task<void> unblockStep(QPointer<EmailThreadScreen> self, QString id, QString address);

    QString threadId_;
    bool inboxRefreshed_ = false;
    bool imagesShown_ = false;
    std::optional<bool> starOverride_;
    QSet<QString> expanded_;
    // Messages whose details box is open.
    QSet<QString> detailsOpen_;
    bool showAll_ = false;
    // The mail brightness the screen was last drawn in.
    bool drawnDark_ = false;
    std::optional<EmailThread> shown_;
    std::shared_ptr<RemoteImageCache> remoteImages_;

    QVBoxLayout* frame_ = nullptr;
    QWidget* bar_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QToolButton* archiveButton_ = nullptr;
    QToolButton* unreadButton_ = nullptr;
    QToolButton* moreButton_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
};

// Pages through the ids of emailThreadOrderProvider (read once); only the
// opened thread when it is not among them. Alt+Left and Alt+Right (or the
// bar's arrows) go to the neighbours.
class EmailThreadPager : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit EmailThreadPager(QString threadId, QWidget* parent = nullptr);

    const QStringList& ids() const { return ids_; }
    int currentIndex() const { return index_; }
    EmailThreadScreen* currentScreen() const;
    void showPage(int index);

protected:
    void rebuild() override;

private:
    void paintArrows();

    QString opened_;
    QStringList ids_;
    bool started_ = false;
    int index_ = 0;
    QStackedWidget* stack_ = nullptr;
    QHash<QString, EmailThreadScreen*> pages_;
    QToolButton* prev_ = nullptr;
    QToolButton* next_ = nullptr;
};

// The e-mail branch's routes: "/email" (the inbox) and its children
// "threads/:id" and "compose".
routing::Route emailRoute();

} // namespace qm
