#pragma once

// "/boards/<id>/members": the board's members with their role and QA flag;
// add by e-mail, remove, change the role, set or clear the QA flag. The
// server decides what the user may change.
//
// Role, QA and removal report success at once; when the server then refuses,
// the failure is shown and the list is fetched again, so the row shows the
// truth.

#include "core/models/board_records.h"
#include "framework/state/consumer_widget.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qm {
class MutationButton;
}

namespace qm::ui {
class PageFrame;
}

namespace qm::boards {

// "Email is required", "Enter a valid email address", or none for a good one.
std::optional<QString> memberEmailProblem(const QString& text);

// The add form, shown in a bottom sheet.
class AddMemberSheet : public QWidget {
    Q_OBJECT

public:
    explicit AddMemberSheet(QString boardId, QWidget* parent = nullptr);

    QLineEdit* emailField() const { return email_; }
    QLabel* emailError() const { return error_; }
    QComboBox* roleBox() const { return role_; }
    QCheckBox* qaSwitch() const { return qa_; }
    MutationButton* addButton() const { return add_; }

    QCoro::Task<void> add();

signals:
    void done();

private:
    QString boardId_;
    QLineEdit* email_;
    QLabel* error_;
    QComboBox* role_;
    QCheckBox* qa_;
    MutationButton* add_;
};

class BoardMembersScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit BoardMembersScreen(QString boardId, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QWidget* addButton() const { return addButton_; }
    // The members shown, by e-mail, with role and QA flag ("ana@x editor qa").
    QStringList shownRows() const;

    AddMemberSheet* showAddMember();
    void changeRole(const BoardMembership& member, const QString& role);
    void toggleQa(const BoardMembership& member);
    QCoro::Task<void> remove(BoardMembership member);

protected:
    void rebuild() override;

private:
    void showMembers(const QList<BoardMembership>& members);

    QString boardId_;
    std::function<void()> refetch_;
    ui::PageFrame* frame_ = nullptr;
    QWidget* addButton_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<BoardMembership> shown_;
    QSet<QString> removed_;  // dismissed rows until the list comes again
};

} // namespace qm::boards
