#pragma once

#include "core/models/json_reader.h"

#include <QList>

#include <boost/json/array.hpp>

#include <string>

namespace qm {

// Every item of a JSON list parsed with T::fromJson; an item that is not a
// map, or that a strict rule refuses, fails the whole list. `record` names
// the list in the failure ("sessions[2] > WhatsappSession.id: ...").
template <class T>
QList<T> parseRecordList(const boost::json::array& list, const char* record)
{
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto* map = list[i].if_object();
        if (!map)
            throw RecordParseError(std::string(record) + "[" + std::to_string(i) + "]: expected a map");
        try {
            out.append(T::fromJson(*map));
        } catch (const RecordParseError& e) {
            throw e.within(std::string(record) + "[" + std::to_string(i) + "]");
        }
    }
    return out;
}

} // namespace qm
