/*
 * Checks how a server response becomes either nothing or a MoveRefused, and how the retry loop
 * acts on that refusal. The first tests feed pairs of status and body to ensureMoveAccepted and
 * look at the exception's text and requirement. The loop tests replace both sides with scripts:
 * one queue decides how each attempt ends, another what each question returns. An answer from the
 * prompt travels to the next attempt as JSON, and the records kept by both scripts are compared
 * afterwards.
 */
#include "shared/move_requirements.h"
#include "support/api_answer.h"
#include "support/settle.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <deque>
#include <stdexcept>

using qm::ApiResponse;
using qm::MoveRefused;
using qm::MoveRequirement;
using qm::MoveRequirementAnswer;

namespace {

ApiResponse answer(int status, const char* json)
{
    return qm::test::apiAnswer(status, json);
}

// Turns the exception into a value: empty when the response was accepted, a copy of the refusal
// otherwise. An exception of another type passes through and fails the test.
std::optional<MoveRefused> refusalOf(const ApiResponse& r)
{
    try {
        qm::ensureMoveAccepted(r);
    } catch (const MoveRefused& refused) {
        return refused;
    }
    return std::nullopt;
}

TEST(EnsureMoveAccepted, StatusesFrom200To299AreAccepted)
{
    for (int status : {200, 204, 299})
        EXPECT_FALSE(refusalOf(answer(status, ""))) << status;
    // 199 and 300 sit just outside the accepted range, and 0 is refused with them.
    for (int status : {0, 199, 300, 409, 422})
        EXPECT_TRUE(refusalOf(answer(status, ""))) << status;
}

TEST(EnsureMoveAccepted, ErrorTextAndRequirement)
{
    struct Case {
        int status;
        const char* body;
        QString text;
        bool hasRequirement;
    };
    // A present error beats errors, even when it is an empty string or a number, which is written
    // as text; a null one counts as absent. Next come the errors, joined with a middle dot. An
    // empty list or a body that is not JSON falls back to the sentence with the status, such as
    // (409).
    const Case cases[] = {
        {422, R"({"errors":["Falta el monto","Falta la fecha"]})", QStringLiteral("Falta el monto · Falta la fecha"), false},
        {422, R"({"errors":["a"],"error":"Solo esto"})", QStringLiteral("Solo esto"), false},
        {422, R"({"error":""})", QString(), false},
        {422, R"({"error":null,"errors":[]})", QStringLiteral("No se pudo mover la tarjeta (422)."), false},
        {422, R"({"error":42})", QStringLiteral("42"), false},
        {409, R"(conflict)", QStringLiteral("No se pudo mover la tarjeta (409)."), false},
        {0, "", QStringLiteral("No se pudo mover la tarjeta (0)."), false},
        {422, R"({"error":"Falta","requirement":{"label":"Monto","column_name":"Ganado"}})", QStringLiteral("Falta"), true},
        {422, R"({"requirement":"Monto"})", QStringLiteral("No se pudo mover la tarjeta (422)."), false},
        // A requirement that cannot be read is none; the refusal keeps its text.
        {422, R"({"error":"Falta","requirement":{"options":"x"}})", QStringLiteral("Falta"), false},
    };
    for (const auto& c : cases) {
        const auto refused = refusalOf(answer(c.status, c.body));
        ASSERT_TRUE(refused) << c.body;
        EXPECT_EQ(refused->errorText(), c.text) << c.body;
        EXPECT_EQ(refused->requirement().has_value(), c.hasRequirement) << c.body;
    }
}

TEST(EnsureMoveAccepted, RequirementFields)
{
    const auto refused = refusalOf(answer(
        422, R"({"error":"x","requirement":{"label":"Motivo","options":["Precio","Tiempo"],"free_text":false,"column_name":"Perdido"}})"));
    ASSERT_TRUE(refused && refused->requirement());
    const MoveRequirement& r = *refused->requirement();
    EXPECT_EQ(r.label, QStringLiteral("Motivo"));
    EXPECT_EQ(r.options, (QStringList{QStringLiteral("Precio"), QStringLiteral("Tiempo")}));
    EXPECT_FALSE(r.freeText);
    EXPECT_EQ(r.columnName, QStringLiteral("Perdido"));
}

// A screen stand-in that answers the dialog from a script.
class ScriptedPrompt : public qm::MoveRequirementPrompt {
public:
    bool stillShown() const override { return shown; }
    QCoro::Task<std::optional<MoveRequirementAnswer>> ask(MoveRequirement requirement) override
    {
        asked.push_back(requirement);
        std::optional<MoveRequirementAnswer> next;
        // Takes the next scripted answer; a script that has run out acts like a user who cancels.
        if (!answers.empty()) {
            next = answers.front();
            answers.pop_front();
        }
        co_return next;
    }
    void showRefusal(const QString& errorText) override { shown_refusals.push_back(errorText); }

    // Set to false to act as a screen that has gone before the question can be asked.
    bool shown = true;
    std::deque<std::optional<MoveRequirementAnswer>> answers;
    std::vector<MoveRequirement> asked;
    std::vector<QString> shown_refusals;
};

MoveRequirement requirement(const char* label)
{
    MoveRequirement r;
    r.label = QString::fromUtf8(label);
    return r;
}

// An attempt that answers each try with the next outcome of its script.
struct ScriptedMove {
    struct Step {
        // Refuse carries no requirement, so there is nothing to ask the user; Fail is an error
        // that is no refusal at all.
        enum Kind { Done, Refuse, RefuseWithRequirement, Fail } kind;
        QString text;
    };
    std::deque<Step> steps;
    std::vector<std::optional<boost::json::object>> received;

    static QCoro::Task<void> run(ScriptedMove* self, std::optional<boost::json::object> answer)
    {
        self->received.push_back(answer);
        // The script needs a step for each try, as front on an empty deque is undefined. The step
        // is copied before it is popped, because a reference would dangle.
        const Step step = self->steps.front();
        self->steps.pop_front();
        switch (step.kind) {
        case Step::Done:
            co_return;
        case Step::Refuse:
            throw MoveRefused(step.text, std::nullopt);
        case Step::RefuseWithRequirement:
            // The step's text serves as both the refusal and the requirement's label, so a test
            // can tell which refusal led to a question.
            throw MoveRefused(step.text, requirement(step.text.toUtf8().constData()));
        case Step::Fail:
            throw std::runtime_error("offline");
        }
    }
    qm::MoveAttempt attempt()
    {
        // Holds a pointer to this object, so the ScriptedMove must outlive the task made from it.
        return [this](std::optional<boost::json::object> answer) { return run(this, std::move(answer)); };
    }
};

using Step = ScriptedMove::Step;

TEST(MoveWithRequirement, FirstAttemptThatLandsNeedsNoQuestion)
{
    ScriptedPrompt prompt;
    ScriptedMove move{{{Step::Done, {}}}, {}};
    const auto result = qm::test::waitSettled(qm::moveWithRequirement(prompt, move.attempt()));
    ASSERT_EQ(result.index(), 1u);
    EXPECT_TRUE(std::get<1>(result));
    ASSERT_EQ(move.received.size(), 1u);
    // The first try goes out without an answer object.
    EXPECT_FALSE(move.received[0]);
    EXPECT_TRUE(prompt.asked.empty());
}

TEST(MoveWithRequirement, AnswerIsSentAsValueAndDetail)
{
    ScriptedPrompt prompt;
    prompt.answers = {MoveRequirementAnswer{QStringLiteral("1200"), QStringLiteral("anual")}};
    ScriptedMove move{{{Step::RefuseWithRequirement, QStringLiteral("Monto")}, {Step::Done, {}}}, {}};
    const auto result = qm::test::waitSettled(qm::moveWithRequirement(prompt, move.attempt()));
    ASSERT_EQ(result.index(), 1u);
    EXPECT_TRUE(std::get<1>(result));
    ASSERT_EQ(move.received.size(), 2u);
    // The second try carries the prompt's answer, 1200 and anual, under the keys value and detail.
    EXPECT_EQ(*move.received[1], (boost::json::object{{"value", "1200"}, {"detail", "anual"}}));
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.shown_refusals.empty()); // the first refusal is said by the dialog
}

TEST(MoveWithRequirement, CancellingTheSecondDialogAfterASecondRefusal)
{
    ScriptedPrompt prompt;
    // The first question gets x, the second a cancel, which ends the loop with false rather than
    // an error.
    prompt.answers = {MoveRequirementAnswer{QStringLiteral("x"), {}}, std::nullopt};
    ScriptedMove move{{{Step::RefuseWithRequirement, QStringLiteral("Monto")},
                       {Step::RefuseWithRequirement, QStringLiteral("«x» no es un monto")}},
                      {}};
    const auto result = qm::test::waitSettled(qm::moveWithRequirement(prompt, move.attempt()));
    ASSERT_EQ(result.index(), 1u);
    EXPECT_FALSE(std::get<1>(result));
    // Only the second refusal is shown separately, and the new question uses the second
    // requirement, not the first.
    EXPECT_EQ(prompt.shown_refusals, (std::vector<QString>{QStringLiteral("«x» no es un monto")}));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].label, QStringLiteral("«x» no es un monto"));
}

TEST(MoveWithRequirement, FailuresTheLoopDoesNotHandleReachTheCaller)
{
    struct Case {
        std::deque<Step> steps;
        bool shown;
        bool expectRefused;
    };
    // The rows end with a refusal that asks nothing, a failure, a screen that is gone, and the
    // first two endings again after one answered question. In the last two the single scripted
    // answer is used up before the closing step throws.
    const Case cases[] = {
        {{{Step::Refuse, QStringLiteral("No")}}, true, true},
        {{{Step::Fail, {}}}, true, false},
        {{{Step::RefuseWithRequirement, QStringLiteral("Monto")}}, false, true},  // screen gone
        {{{Step::RefuseWithRequirement, QStringLiteral("Monto")}, {Step::Refuse, QStringLiteral("No")}}, true, true},
        {{{Step::RefuseWithRequirement, QStringLiteral("Monto")}, {Step::Fail, {}}}, true, false},
    };
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        prompt.shown = c.shown;
        prompt.answers = {MoveRequirementAnswer{QStringLiteral("v"), {}}};
        ScriptedMove move{c.steps, {}};
        const auto result = qm::test::waitSettled(qm::moveWithRequirement(prompt, move.attempt()));
        // Index 2 holds the exception pointer, where index 1 would hold a return value.
        ASSERT_EQ(result.index(), 2u);
        // MoveRefused is caught first, so a refusal cannot land in the runtime_error branch,
        // whatever its base class.
        try {
            std::rethrow_exception(std::get<2>(result));
        } catch (const MoveRefused&) {
            EXPECT_TRUE(c.expectRefused);
        } catch (const std::runtime_error&) {
            EXPECT_FALSE(c.expectRefused);
        }
        // No step may be left over, which shows that the loop made each try the script planned.
        EXPECT_TRUE(move.steps.empty());
    }
}

} // namespace
