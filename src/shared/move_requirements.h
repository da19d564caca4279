#pragma once

// The refusal protocol of card moves. A column may demand a value before a
// card enters it; the server then refuses the move and names what it needs.
// `ensureMoveAccepted` turns such an answer into `MoveRefused`;
// `moveWithRequirement` asks the user for the value and tries again, for as
// long as the server refuses with a requirement and the user answers.
//
// No widget code here: the questions go through a MoveRequirementPrompt (the
// dialog of move_requirement_dialog.h in the application).

#include "core/api_error.h"
#include "core/models/board_records.h"

#include <QString>

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace qm {

// The server refused a card move. `errorText` is shown to the user as it is;
// `requirement` is set when the refusal is about a value the target column needs.
class MoveRefused : public std::exception {
public:
    MoveRefused(QString errorText, std::optional<MoveRequirement> requirement)
        : errorText_(std::move(errorText)), requirement_(std::move(requirement)),
          what_(errorText_.toStdString())
    {
    }
    const QString& errorText() const { return errorText_; }
    const std::optional<MoveRequirement>& requirement() const { return requirement_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString errorText_;
    std::optional<MoveRequirement> requirement_;
    std::string what_;
};

// The user's answer to a requirement: the chosen or typed value and an
// optional detail (empty when none).
struct MoveRequirementAnswer {
    QString value;
    QString detail;

    // {"value": …, "detail": …}, the map a retried move sends.
    boost::json::object toJson() const;
    bool operator==(const MoveRequirementAnswer&) const = default;
};

// Returns when the answer's status is 200 to 299; throws MoveRefused otherwise.
// The error text is the body's "error" (any non-null value, as text), else its
// "errors" joined with " · ", else "No se pudo mover la tarjeta (<status>).".
// A "requirement" map that cannot be read as a MoveRequirement counts as none.
void ensureMoveAccepted(const ApiResponse& response);

// One try of a move: given no answer on the first try, then the user's answer
// map. It performs the request and lets MoveRefused or any failure escape.
using MoveAttempt = std::function<QCoro::Task<void>(std::optional<boost::json::object> answer)>;

// What the loop needs of the screen that started the move.
class MoveRequirementPrompt {
public:
    virtual ~MoveRequirementPrompt() = default;
    // Whether the screen that started the move is still shown.
    virtual bool stillShown() const = 0;
    // Asks for the value; none when the user cancels.
    virtual QCoro::Task<std::optional<MoveRequirementAnswer>> ask(MoveRequirement requirement) = 0;
    // Tells the user why the last answer was refused.
    virtual void showRefusal(const QString& errorText) = 0;
};

// Runs `attempt` without an answer; while it is refused with a requirement and
// the screen is still shown, asks the user and runs it again with the answer
// (showing each refusal after the first before asking again). True when an
// attempt completed, false when the user gave up. A failure other than a
// MoveRefused with a requirement (or any refusal once the screen is gone)
// reaches the caller unchanged. `prompt` must outlive the returned task.
QCoro::Task<bool> moveWithRequirement(MoveRequirementPrompt& prompt, MoveAttempt attempt);

} // namespace qm
