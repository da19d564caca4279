/*
 * Turns a caught failure into the text shown to the user. The exception_ptr overload rethrows to
 * find the type and hands any std::exception to the reference overload, which picks out request
 * failures and app exceptions by dynamic_cast. A request failure is judged by its outcome first,
 * then its kind, then the response's body and status.
 */
#include "core/humanize_error.h"

#include "core/api_error.h"
#include "core/models/json_reader.h"

#include <string>

namespace qm {

namespace {

// The marker is taken out once, wherever it stands: "Exception: Exception: x" gives "Exception:
// x".
QString withoutFirstException(QString text)
{
    static const QString marker = QStringLiteral("Exception: ");
    const auto at = text.indexOf(marker);
    if (at >= 0)
        text.remove(at, marker.size());
    return text;
}

QString forBadResponse(const ApiFailure& failure)
{
    const auto& response = failure.response();
    if (response) {
        if (const auto* body = response->json.if_object()) {
            // Any value but null counts, whatever its type, and wins over the status sentences
            // below.
            if (const auto* error = body->if_contains("error"); error && !error->is_null())
                return jsonTextForm(*error);
        }
    }
    const int status = response ? response->status : 0;
    switch (status) {
    case 401:
        return QStringLiteral("Sesión expirada. Vuelve a entrar.");
    case 403:
        return QStringLiteral("No tienes acceso a esto.");
    case 404:
        return QStringLiteral("No se encontró lo que buscabas.");
    default:
        break;
    }
    if (status < 500)  // no response, no status (0), any other 1xx to 4xx
        return ApiFailure::sentence(ApiFailure::Kind::BadResponse);
    return QStringLiteral("El servidor tuvo un problema. Inténtalo en un momento.");
}

QString forRequest(const ApiFailure& failure)
{
    // Asked before the kind: a receive timeout whose outcome is unknown would otherwise get the
    // plain sentence telling the user to try again, and the action might be done twice.
    if (failure.outcomeUnknown())
        return outcomeUnknownText();
    if (failure.kind() == ApiFailure::Kind::BadResponse)
        return forBadResponse(failure);
    return ApiFailure::sentence(failure.kind());
}

} // namespace

QString outcomeUnknownText()
{
    return QStringLiteral("La conexión se cortó antes de la respuesta: no se sabe si se completó. "
                          "Revisa el resultado antes de intentarlo de nuevo.");
}

QString humanizeError(const std::exception& error) noexcept
{
    try {
        if (const auto* request = dynamic_cast<const ApiFailure*>(&error))
            return forRequest(*request);
        if (const auto* app = dynamic_cast<const AppException*>(&error))
            return withoutFirstException(app->text());
        return withoutFirstException(QString::fromUtf8(error.what()));
    } catch (...) {
        // Building the text can itself throw, for example when memory runs out, and an exception
        // leaving a noexcept function ends the program.
        return {};
    }
}

QString humanizeError(std::exception_ptr error) noexcept
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return humanizeError(e);
    } catch (const QString& text) {
        return withoutFirstException(text);
    } catch (const std::string& text) {
        return withoutFirstException(QString::fromStdString(text));
    } catch (const char* text) {
        // A thrown C string may be a null pointer, which is read as empty text.
        return withoutFirstException(QString::fromUtf8(text ? text : ""));
    } catch (...) {
        return QStringLiteral("Error desconocido.");
    }
}

QString ApiFailure::sentence(Kind kind)
{
    // There is no default label, so a compiler can warn when a Kind is added without a sentence.
    // Until it has one, it gets the general sentence at the end, as Unknown does.
    switch (kind) {
    case Kind::ConnectionTimeout:
    case Kind::SendTimeout:
    case Kind::ReceiveTimeout:
        return QStringLiteral("No se pudo conectar. Revisa tu conexión a internet e inténtalo de nuevo.");
    case Kind::BadCertificate:
        return QStringLiteral("No se pudo verificar la conexión segura con el servidor.");
    case Kind::Cancelled:
        return QStringLiteral("Solicitud cancelada.");
    case Kind::ConnectionError:
        return QStringLiteral("Sin conexión a internet.");
    case Kind::BadResponse:
        return QStringLiteral("La solicitud no se pudo completar.");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("No se pudo conectar. Revisa tu conexión a internet.");
}

} // namespace qm
