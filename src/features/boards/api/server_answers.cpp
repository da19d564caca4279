/*
 * Checks the shape of JSON answers and picks the message for a refused one. The two body readers
 * throw through refuse() on a wrong shape; otherwise they return references into the response,
 * which must outlive them. The message readers do not throw for a missing key but fall back, so
 * callers can pass their result straight to refuse().
 */
#include "features/boards/api/server_answers.h"

#include <QStringList>

namespace qm::boards {

namespace {

std::optional<QString> errorText(const ApiResponse& response)
{
    const auto* body = response.json.if_object();
    if (!body)
        return std::nullopt;
    const auto* error = body->if_contains("error");
    if (!error || error->is_null())
        return std::nullopt;
    const QString text = jsonTextForm(*error);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> errorsText(const ApiResponse& response)
{
    const auto* body = response.json.if_object();
    if (!body)
        return std::nullopt;
    const auto* errors = body->if_contains("errors");
    // A value that is not an array counts as missing. ["a", "b"] gives "a, b", while [] joins to
    // the empty text and so ends in the caller's fallback.
    if (!errors || !errors->is_array())
        return std::nullopt;
    QStringList items;
    for (const auto& item : errors->get_array())
        items << jsonTextForm(item);
    const QString text = items.join(QStringLiteral(", "));
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

const boost::json::array& listBody(const ApiResponse& response, const QString& message)
{
    const auto* list = response.json.if_array();
    // refuse() does not return, so the dereference below is reached only with a list.
    if (!list)
        refuse(message);
    return *list;
}

const boost::json::object& objectBody(const ApiResponse& response, const QString& message)
{
    const auto* map = response.json.if_object();
    if (!map)
        refuse(message);
    return *map;
}

QString errorsOr(const ApiResponse& response, const QString& fallback)
{
    return errorsText(response).value_or(fallback);
}

QString errorOr(const ApiResponse& response, const QString& fallback)
{
    return errorText(response).value_or(fallback);
}

QString errorThenErrorsOr(const ApiResponse& response, const QString& fallback)
{
    if (auto error = errorText(response))
        return *error;
    return errorsOr(response, fallback);
}

void refuse(const QString& message)
{
    throw AppException(message);
}

} // namespace qm::boards
