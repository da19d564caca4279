/*
 * Turns a refused card move into a typed exception and runs the ask-and-retry loop around it.
 * ensureMoveAccepted reads the response and throws MoveRefused; when an attempt lets that escape,
 * runAttempt sorts it into a requirement to ask about or a failure to hand back.
 * moveWithRequirement acts on that outcome, and the answer it gets from the prompt becomes the
 * argument of the next attempt.
 */
#include "shared/move_requirements.h"

#include "core/models/json_reader.h"

namespace qm {

boost::json::object MoveRequirementAnswer::toJson() const
{
    boost::json::object o;
    o["value"] = value.toStdString();
    o["detail"] = detail.toStdString();
    return o;
}

namespace {

QString textOf(const boost::json::value& v)
{
    // Strings are taken directly, by pointer and size; other kinds of value go through
    // jsonTextForm.
    return v.is_string() ? QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()))
                         : jsonTextForm(v);
}

std::optional<MoveRequirement> requirementOf(const boost::json::object& body)
{
    const auto* requirement = body.if_contains("requirement");
    if (!requirement || !requirement->is_object())
        return std::nullopt;
    try {
        return MoveRequirement::fromJson(requirement->get_object());
    } catch (const RecordParseError&) {
        // A requirement we cannot read is no requirement: the refusal still
        // reaches the user with its text instead of looking like a lost connection.
        return std::nullopt;
    }
}

} // namespace

void ensureMoveAccepted(const ApiResponse& response)
{
    const int status = response.status;
    if (status >= 200 && status <= 299)
        return;
    std::optional<MoveRequirement> requirement;
    std::optional<QString> errorText;
    // A body that is not a JSON object skips both lookups, so a 502 with such a body reads "No se
    // pudo mover la tarjeta (502).".
    if (const auto* body = response.json.if_object()) {
        requirement = requirementOf(*body);
        if (const auto* error = body->if_contains("error"); error && !error->is_null()) {
            errorText = textOf(*error);
        } else if (const auto* errors = body->if_contains("errors");
                   errors && errors->is_array() && !errors->get_array().empty()) {
            QStringList parts;
            for (const auto& item : errors->get_array())
                parts << textOf(item);
            errorText = parts.join(QStringLiteral(" \u00B7 "));
        }
    }
    if (!errorText)
        errorText = QStringLiteral("No se pudo mover la tarjeta (%1).").arg(status);
    throw MoveRefused(*errorText, std::move(requirement));
}

namespace {

// The outcome of one attempt: done, refused with a requirement (to ask
// about), or a failure to hand back to the caller.
struct AttemptOutcome {
    bool done = false;
    std::optional<MoveRequirement> ask;
    QString refusalText;
    std::exception_ptr failure;
};

// Takes the callable by value, so the copy in this coroutine's frame stays alive while the attempt
// is suspended.
QCoro::Task<AttemptOutcome> runAttempt(MoveRequirementPrompt& prompt, MoveAttempt attempt,
                                       std::optional<boost::json::object> answer)
{
    AttemptOutcome outcome;
    try {
        co_await attempt(std::move(answer));
        outcome.done = true;
    } catch (const MoveRefused& refused) {
        // Checked after the request has ended, because the screen may have closed while it ran.
        if (refused.requirement() && prompt.stillShown()) {
            outcome.ask = refused.requirement();
            outcome.refusalText = refused.errorText();
        } else {
            // Keeps the exception alive beyond the handler, so the loop can rethrow the same one.
            outcome.failure = std::current_exception();
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace

QCoro::Task<bool> moveWithRequirement(MoveRequirementPrompt& prompt, MoveAttempt attempt)
{
    AttemptOutcome outcome = co_await runAttempt(prompt, attempt, std::nullopt);
    bool first = true;
    // Refused, answered, refused again, answered, accepted runs as ask, showRefusal, ask, true.
    // The asking happens here because a coroutine may not co_await inside a catch handler.
    while (true) {
        if (outcome.done)
            co_return true;
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        // The first refusal is not shown: the dialog says what is needed.
        if (!first)
            prompt.showRefusal(outcome.refusalText);
        first = false;
        // With neither done nor failure set, runAttempt has filled ask, so it can be dereferenced.
        const std::optional<MoveRequirementAnswer> answer = co_await prompt.ask(*outcome.ask);
        if (!answer)
            co_return false;
        outcome = co_await runAttempt(prompt, attempt, answer->toJson());
    }
}

} // namespace qm
