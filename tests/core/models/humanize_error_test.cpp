/*
 * Checks the Spanish message that humanizeError gives for a failure, whether it arrives as an
 * exception pointer or as a reference. One table pairs errors with expected texts: transport
 * failures, HTTP answers with and without an error text, requests whose outcome is unknown, and
 * thrown values of other types. Small builders make the failures, so that a row states only its
 * kind, answer and expected message.
 */
#include "core/api_error.h"
#include "core/humanize_error.h"
#include "support/api_answer.h"
#include "core/models/json_reader.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <stdexcept>

using namespace qm;
using Kind = ApiFailure::Kind;

namespace {

// The default body is empty, which leaves only the status to choose the message.
ApiResponse answer(int status, const char* body = "")
{
    return test::apiAnswer(status, body);
}

// The error is held as an exception_ptr so that one table can carry any thrown type, including a
// QString and an int, which do not derive from std::exception.
struct Case {
    const char* name;
    std::exception_ptr error;
    const char* expected;
};

// The failure's own message is "raw", and no expected text contains it. A row therefore fails if
// that message reaches the user in place of one chosen from the kind and the answer.
std::exception_ptr failure(Kind kind, std::optional<ApiResponse> response = std::nullopt)
{
    return std::make_exception_ptr(ApiFailure(kind, QStringLiteral("raw"), std::move(response)));
}

// The mark is set before the pointer is made, because make_exception_ptr copies the object and a
// later change to the local would not reach that copy.
std::exception_ptr unknownOutcome(Kind kind, std::optional<ApiResponse> response = std::nullopt)
{
    ApiFailure f(kind, QStringLiteral("raw"), std::move(response));
    f.setOutcomeUnknown(true);
    return std::make_exception_ptr(f);
}

// Expected for a marked failure whatever its kind or answer. The 502 row carries "Bad gateway" as
// the server's error text, and this warning must still win, since trying again could repeat
// something already done.
constexpr const char* kUnknown = "La conexión se cortó antes de la respuesta: no se sabe si se completó. "
                                 "Revisa el resultado antes de intentarlo de nuevo.";

} // namespace

TEST(HumanizeError, EveryKindAndStatus)
{
    // For a bad response the "error" member of a map body comes first, then the status. So a 401
    // with "Código inválido" shows that text, and a bare 401 shows the expired session. An error
    // that is null, or a body that is a list or a text, falls through to the status, and an error
    // that is not a text is shown in its JSON form. Statuses without a message of their own, such
    // as 302, 499 or 0, get the general one. A time-out ignores the partial answer it carries.
    const Case cases[] = {
        {"connection time-out", failure(Kind::ConnectionTimeout),
         "No se pudo conectar. Revisa tu conexión a internet e inténtalo de nuevo."},
        {"send time-out", failure(Kind::SendTimeout), "No se pudo conectar. Revisa tu conexión a internet e inténtalo de nuevo."},
        {"receive time-out with a partial answer", failure(Kind::ReceiveTimeout, answer(500, R"({"error":"boom"})")),
         "No se pudo conectar. Revisa tu conexión a internet e inténtalo de nuevo."},
        {"bad certificate", failure(Kind::BadCertificate), "No se pudo verificar la conexión segura con el servidor."},
        {"cancelled", failure(Kind::Cancelled), "Solicitud cancelada."},
        {"connection error", failure(Kind::ConnectionError), "Sin conexión a internet."},
        {"unknown", failure(Kind::Unknown), "No se pudo conectar. Revisa tu conexión a internet."},

        {"bad response without answer", failure(Kind::BadResponse), "La solicitud no se pudo completar."},
        {"server's error text before the status", failure(Kind::BadResponse, answer(401, R"({"error":"Código inválido"})")),
         "Código inválido"},
        {"server's error text on a 500", failure(Kind::BadResponse, answer(500, R"({"error":"Base de datos caída"})")),
         "Base de datos caída"},
        {"error that is a number", failure(Kind::BadResponse, answer(422, R"({"error":2.0})")), "2.0"},
        {"error that is a list", failure(Kind::BadResponse, answer(422, R"({"error":["a",1]})")), R"(["a",1])"},
        {"error null falls through", failure(Kind::BadResponse, answer(404, R"({"error":null})")),
         "No se encontró lo que buscabas."},
        {"body a list", failure(Kind::BadResponse, answer(403, R"([{"error":"x"}])")), "No tienes acceso a esto."},
        {"body a text", failure(Kind::BadResponse, answer(401, R"("error")")), "Sesión expirada. Vuelve a entrar."},
        {"401", failure(Kind::BadResponse, answer(401)), "Sesión expirada. Vuelve a entrar."},
        {"403", failure(Kind::BadResponse, answer(403)), "No tienes acceso a esto."},
        {"404", failure(Kind::BadResponse, answer(404)), "No se encontró lo que buscabas."},
        {"no status", failure(Kind::BadResponse, answer(0)), "La solicitud no se pudo completar."},
        {"302", failure(Kind::BadResponse, answer(302)), "La solicitud no se pudo completar."},
        {"499", failure(Kind::BadResponse, answer(499)), "La solicitud no se pudo completar."},
        {"500", failure(Kind::BadResponse, answer(500, "<html>")), "El servidor tuvo un problema. Inténtalo en un momento."},
        {"503", failure(Kind::BadResponse, answer(503)), "El servidor tuvo un problema. Inténtalo en un momento."},
        {"unknown outcome, connection closed", unknownOutcome(Kind::BadResponse), kUnknown},
        {"unknown outcome, 502 with the gateway's text", unknownOutcome(Kind::BadResponse, answer(502, R"({"error":"Bad gateway"})")), kUnknown},
        {"unknown outcome, no answer in time", unknownOutcome(Kind::ReceiveTimeout), kUnknown},

        {"app exception", std::make_exception_ptr(AppException(QStringLiteral("No se pudo guardar"))), "No se pudo guardar"},
        {"only the first Exception: goes",
         std::make_exception_ptr(AppException(QStringLiteral("Exception: doble"))), "Exception: doble"},
        {"plain exception", std::make_exception_ptr(std::runtime_error("falló")), "falló"},
        {"marker in the middle", std::make_exception_ptr(std::runtime_error("Bad Exception: x")), "Bad x"},
        {"parse failure", std::make_exception_ptr(RecordParseError("Card.title: expected a text")),
         "Card.title: expected a text"},
        {"thrown text", std::make_exception_ptr(QStringLiteral("Exception: texto")), "texto"},
        {"thrown number", std::make_exception_ptr(42), "Error desconocido."},
        {"nothing", std::exception_ptr(), ""},
    };
    // The last rows show how the marker "Exception: " is removed: "Bad Exception: x" becomes "Bad
    // x", so it need not stand at the start, and it is taken out once only. An unrecognised thrown
    // type gives a general text, while an empty pointer gives an empty one.
    for (const auto& c : cases)
        EXPECT_EQ(humanizeError(c.error).toStdString(), c.expected) << c.name;
}

TEST(HumanizeError, TakesAnExceptionReference)
{
    const ApiFailure failure(Kind::Cancelled, QStringLiteral("x"));
    // The static type is now only std::exception, so the message can be right only if
    // humanizeError looks at the dynamic type.
    const std::exception& base = failure;
    EXPECT_EQ(humanizeError(base), QStringLiteral("Solicitud cancelada."));
}
