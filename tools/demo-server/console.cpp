/*
 * Writes UTF-8 bytes by count, so embedded nulls survive, then newline and flush.
 */
#include "console.h"

#include <cstdio>

namespace qm::demo {

void consoleLine(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace qm::demo
