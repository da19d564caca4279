/*
 * Decodes percent escapes strictly: a broken escape or bytes that are not valid UTF-8 give no
 * value. All bytes are collected before decoding, so a character spread over several escapes comes
 * out whole: "%C3%A9" becomes "é".
 */
#include "framework/routing/percent.h"

#include <QByteArray>
#include <QStringDecoder>

namespace qm::routing {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QString> percentDecode(QStringView text, bool plusIsSpace)
{
    if (!text.contains(u'%') && !(plusIsSpace && text.contains(u'+')))
        return text.toString();

    // Plain characters are kept as UTF-8 next to the decoded bytes, so that an
    // escape sequence may continue a character the text spells out.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // Two digits must follow: "%4" has length 2, and 0 + 2 >= 2 rejects it, while "%41"
            // passes and gives "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            bytes.append(char(hi * 16 + lo));
            i += 2;
        } else if (plusIsSpace && c == u'+') {
            bytes.append(' ');
        } else {
            // A surrogate pair is converted as one piece, since its halves have no valid UTF-8
            // form alone.
            const qsizetype n = (c.isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
            bytes.append(text.mid(i, n).toUtf8());
            i += n - 1;
        }
    }
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

} // namespace qm::routing
