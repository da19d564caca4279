#pragma once

// "/boards/<id>/edit": a board's settings — name, description, colour, the
// projects switch, the board type and the capture of group chats — with two
// read-only facts (the AI agents' model, the ticket intake), the way to the
// members page, the linked WhatsApp lines and the delete. The server decides
// what the user may change.
//
// The fields are filled from the board once per visit: a live refresh of the
// board while the page is open leaves what the user typed.

#include "features/boards/state/board_whatsapp_sessions_provider.h"
#include "framework/state/consumer_widget.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
class PushButton;
} // namespace qm::ui

namespace qm {
class Board;
struct WhatsappSession;
} // namespace qm

namespace qm::boards {

class ColorSwatch;

// The linked WhatsApp lines of one board: the list, "Link session" (a picker
// of the workspace's lines not yet linked) and unlinking with a question.
class WhatsappSessionsSection : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit WhatsappSessionsSection(QString boardId, QWidget* parent = nullptr);

    // What the body shows: the session ids of the rows, or the one line of
    // text (none yet, the failure, the progress bar as "loading").
    QStringList shownRows() const;
    QLabel* message() const { return message_; }
    QWidget* linkButton() const { return link_; }

    // The lines the picker offers now: the workspace's lines (none while
    // they load or when they failed) without the linked ones.
    QList<WhatsappSession> linkableSessions() const;
    QCoro::Task<void> openSessionPicker();
    QCoro::Task<void> unlink(BoardWhatsappLink link);

protected:
    void rebuild() override;

private:
    QString boardId_;
    QWidget* progress_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QWidget* link_ = nullptr;
    QList<BoardWhatsappLink> shown_;
    QStringList linkedSessionIds_;
};

class BoardEditScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    // `go` replaces the location (the members page, the boards list after a
    // delete); `back` closes the page (after a save, and the back arrow).
    BoardEditScreen(QString boardId, std::function<void(const QString&)> go, std::function<void()> back,
                    QWidget* parent = nullptr);

    // The board types offered, as (value, label).
    static const std::vector<std::pair<QString, QString>>& boardTypes();

    ui::PageFrame* frame() const { return frame_; }
    ui::PushButton* saveButton() const { return save_; }
    QLineEdit* nameField() const { return name_; }
    QLabel* nameError() const { return nameError_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    const std::vector<ColorSwatch*>& swatches() const { return swatches_; }
    std::optional<QString> chosenColor() const { return color_; }
    QCheckBox* projectsSwitch() const { return projects_; }
    QComboBox* typeBox() const { return type_; }
    const QString& boardType() const { return boardType_; }
    QCheckBox* captureSwitch() const { return capture_; }
    QWidget* agentsRow() const { return agents_; }
    QLabel* agentsText() const { return agentsText_; }
    QWidget* ticketsRow() const { return tickets_; }
    QLabel* ticketsText() const { return ticketsText_; }
    QWidget* membersRow() const { return members_; }
    WhatsappSessionsSection* sessionsSection() const { return sessions_; }
    ui::PushButton* deleteButton() const { return delete_; }
    bool busy() const { return busy_; }

    void chooseColor(const QString& color);
    void chooseType(const QString& value);
    QCoro::Task<void> save();
    QCoro::Task<void> deleteBoard();

protected:
    void rebuild() override;

private:
    void fillFrom(const Board& board);
    void showFacts(const Board& board);
    void setBusy(bool busy);

    QString boardId_;
    std::function<void(const QString&)> go_;
    std::function<void()> back_;
    std::function<void()> refetch_;
    bool filled_ = false;
    bool busy_ = false;
    std::optional<QString> color_;
    QString boardType_ = QStringLiteral("lead_generation");

    ui::PageFrame* frame_ = nullptr;
    ui::PushButton* save_ = nullptr;
    ui::ProgressCircle* saveSpinner_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameError_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    std::vector<ColorSwatch*> swatches_;
    QCheckBox* projects_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* capture_ = nullptr;
    QWidget* captureBox_ = nullptr;
    QWidget* agents_ = nullptr;
    QLabel* agentsText_ = nullptr;
    QWidget* tickets_ = nullptr;
    QLabel* ticketsText_ = nullptr;
    QWidget* members_ = nullptr;
    WhatsappSessionsSection* sessions_ = nullptr;
    ui::PushButton* delete_ = nullptr;
};

} // namespace qm::boards
