#pragma once

#include "json_util.h"

#include <QByteArray>

#include <vector>

namespace qm::demo {

struct MultipartPart {
    QByteArray name, fileName, contentType, data;
};

// The parts of a multipart/form-data body; throws 422 when it is not one.
std::vector<MultipartPart> multipart(const QByteArray& contentType, const QByteArray& body);

} // namespace qm::demo
