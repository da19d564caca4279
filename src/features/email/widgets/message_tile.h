#pragma once

// One message of an opened thread: collapsed to a summary line, or
// expanded with its header, details, delivery problems, body and
// attachments. Every action goes to the thread screen's callbacks.

#include "core/models/email_thread.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qm {

class MailBodyView;

struct MessageTileInputs {
    EmailMessage message;
    QString ownName;
    QString ownEmail;
    EmailAddress mailbox;
    bool expanded = false;
    bool imagesShown = false;
    std::function<void()> toggle;   // absent for the last message
    std::function<void()> reply;
    std::function<void()> forward;
    std::function<void()> replyAll; // absent hides the choice
    std::function<void()> star;
    std::function<void()> markUnread;
    std::function<void(QString)> unblock;
    bool starred = false;
    // Whether the details box starts open, and who hears when it opens or
    // closes: the thread screen keeps it per message, so that rebuilding the
    // tiles (a star, another message opened, a reload) leaves it as it was.
    bool detailsOpen = false;
    std::function<void(bool)> detailsToggled;
    // Fetches remote images once they are allowed (the body view's fetcher).
    std::function<void(const QUrl&, std::function<void(QByteArray)>)> imageFetcher;
};

class MessageTile : public QWidget {
    Q_OBJECT
public:
    explicit MessageTile(MessageTileInputs inputs, QWidget* parent = nullptr);

    const EmailMessage& message() const { return in_.message; }
    bool detailsOpen() const { return details_; }
    // The name shown: "yo" for a message the mailbox sent.
    QString shownName() const;
    // The entries of the "Más" menu, by label, in order.
    QStringList menuLabels() const;
    MailBodyView* body() const { return body_; }

    void toggleDetails();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A collapsed tile takes the keyboard focus: Enter or Space opens it.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void build();
    QWidget* avatar();
    QWidget* deliveryLine(const EmailDelivery& d);
    void showMenu(QWidget* anchor);

    MessageTileInputs in_;
    bool details_ = false;
    QVBoxLayout* layout_ = nullptr;
    QWidget* headerRow_ = nullptr;
    MailBodyView* body_ = nullptr;
};

} // namespace qm
