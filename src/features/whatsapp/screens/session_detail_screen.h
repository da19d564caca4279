#pragma once

// One WhatsApp line's page ("/whatsapp/sessions/:id"): its name, number and
// polled status; while it is neither connected nor disconnected, pairing by
// QR code and by pairing code; its share link; its members; and a menu that
// restarts, logs out or deletes it.

#include "core/models/board_records.h"
#include "framework/state/consumer_widget.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace qm::ui {
class BottomSheet;
class PageFrame;
class ProgressCircle;
class PushButton;
} // namespace qm::ui

namespace qm {

class MutationButton;
class SessionQrView;
class StatusBadge;

// The card that asks the server for a pairing code for a phone number.
class PairingCodeSection : public QWidget {
    Q_OBJECT

public:
    explicit PairingCodeSection(QString id, QWidget* parent = nullptr);

    QLineEdit* phoneField() const { return phone_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* codeLabel() const { return code_; }
    ui::PushButton* requestButton() const { return button_; }
    QToolButton* copyButton() const { return copy_; }
    bool busy() const { return busy_; }

    // What the button runs: the field's digits are sent; the code or the
    // reason there is none is shown.
    void requestCode();

private:
    static QCoro::Task<void> run(QPointer<PairingCodeSection> self, QString digits);
    void setBusy(bool busy);
    void showCode(const std::optional<QString>& code);

    QString id_;
    QLineEdit* phone_;
    QLabel* error_;
    QLabel* code_;
    QToolButton* copy_;
    ui::PushButton* button_;
    ui::ProgressCircle* spinner_;
    bool busy_ = false;
};

// The line's share link: the address generated during this visit (with a
// copy button), or "Share link available" when only a token is known, and
// the button that generates a new one.
class ShareLinkSection : public QWidget {
    Q_OBJECT

public:
    explicit ShareLinkSection(QString id, QWidget* parent = nullptr);

    void setShareToken(const std::optional<QString>& token);
    QLabel* addressLabel() const { return address_; }
    QToolButton* copyButton() const { return copy_; }
    ui::PushButton* generateButton() const { return button_; }
    bool busy() const { return busy_; }

    void generate();

private:
    static QCoro::Task<void> run(QPointer<ShareLinkSection> self);
    void update();

    QString id_;
    std::optional<QString> token_;
    std::optional<QString> url_;
    QWidget* card_;
    QLabel* address_;
    QToolButton* copy_;
    ui::PushButton* button_;
    ui::ProgressCircle* spinner_;
    bool busy_ = false;
};

// The sheet that adds a member by e-mail with a role.
class AddMemberSheet : public QWidget {
    Q_OBJECT

public:
    static AddMemberSheet* open(QWidget* anchor, QString id);

    QLineEdit* emailField() const { return email_; }
    QLabel* emailError() const { return error_; }
    QRadioButton* adminChoice() const { return admin_; }
    MutationButton* addButton() const { return button_; }

    // "Email is required", "Enter a valid email address", or empty when valid.
    static QString emailProblem(const QString& typed);

private:
    explicit AddMemberSheet(QString id);
    QCoro::Task<void> submit();
    static QCoro::Task<void> add(QPointer<AddMemberSheet> self, QString id, QString email, QString role);

    QString id_;
    ui::BottomSheet* frame_ = nullptr;
    QLineEdit* email_;
    QLabel* error_;
    QRadioButton* viewer_;
    QRadioButton* admin_;
    MutationButton* button_;
};

// One member: avatar, name over e-mail, the role choice and a remove button.
class SessionMemberRow : public QWidget {
    Q_OBJECT

public:
    SessionMemberRow(const BoardMembership& member, QWidget* parent = nullptr);
    const BoardMembership& member() const { return member_; }
    QComboBox* roleChoice() const { return role_; }
    QToolButton* removeButton() const { return remove_; }
    // Shows the member's own role again (after a refused change).
    void resetRole();

signals:
    void roleChosen(const QString& role);
    void removeRequested();

private:
    BoardMembership member_;
    QComboBox* role_;
    QToolButton* remove_;
};

class SessionDetailScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit SessionDetailScreen(QString id, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    ui::PageFrame* frame() const { return frame_; }
    QMenu* menu() const { return menu_; }
    QTimer* pollTimer() const { return timer_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* phoneLabel() const { return phone_; }
    StatusBadge* statusBadge() const { return badge_; }
    QWidget* officialBadge() const { return official_; }
    // Present only while the line is pairing.
    SessionQrView* qrView() const { return qr_; }
    QWidget* qrSection() const { return qrSection_; }
    PairingCodeSection* pairingSection() const { return pairing_; }
    ShareLinkSection* shareLinkSection() const { return share_; }
    QLabel* membersMessage() const { return membersMessage_; }
    QList<SessionMemberRow*> memberRows() const;
    ui::PushButton* addMemberButton() const { return addMember_; }

    // The status shown: the last polled one, else the record's.
    QString currentStatus() const { return status_; }

    void refresh();
    void refreshQr();
    void restart();
    void logout();
    void askDelete();
    void chooseRole(const BoardMembership& member, const QString& role);
    void askRemove(const BoardMembership& member);

protected:
    void rebuild() override;

private:
    static QCoro::Task<void> runAction(QPointer<SessionDetailScreen> self, bool restart);
    static QCoro::Task<void> runDelete(QPointer<SessionDetailScreen> self);
    static QCoro::Task<void> runRole(QPointer<SessionDetailScreen> self, BoardMembership member, QString role);
    static QCoro::Task<void> runRemove(QPointer<SessionDetailScreen> self, BoardMembership member);
    void showPairing(bool shown);
    void showMembers(const state::AsyncValue<QList<BoardMembership>>& members);

    QString id_;
    ui::PageFrame* frame_;
    QMenu* menu_;
    QTimer* timer_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    QLabel* name_;
    QLabel* phone_;
    QWidget* statusRow_;
    StatusBadge* badge_ = nullptr;
    QWidget* official_ = nullptr;
    QWidget* pairingBox_;
    QWidget* qrSection_ = nullptr;
    SessionQrView* qr_ = nullptr;
    PairingCodeSection* pairing_ = nullptr;
    ShareLinkSection* share_;
    QVBoxLayout* membersLayout_;
    QLabel* membersMessage_;
    ui::ProgressCircle* membersRing_;
    ui::PushButton* addMember_;
    QString status_;
    QString membersShown_;
};

} // namespace qm
