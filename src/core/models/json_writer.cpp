/*
 * Turns an optional date into JSON, writing both an absent date and an invalid one as null.
 */
#include "core/models/json_writer.h"

#include "core/models/json_reader.h"

namespace qm {

boost::json::value jsonDate(const std::optional<QDateTime>& d)
{
    return d && d->isValid() ? jsonText(formatIsoDate(*d)) : boost::json::value(nullptr);
}

} // namespace qm
