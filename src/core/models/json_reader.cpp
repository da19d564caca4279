#include "core/models/json_reader.h"

#include "core/server_config.h"
#include "framework/numbers/saturating.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qm {

RecordParseError RecordParseError::within(std::string_view context) const
{
    std::string s;
    s.reserve(context.size() + 3 + what_.size());
    s.append(context).append(" > ").append(what_);
    return RecordParseError(std::move(s));
}

QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString realTextForm(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (d == 0)
        return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and decimal exponent: d = D.DDD × 10^exp.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto epos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, epos))
        if (c != '.')
            digits.push_back(c);
    int exp = 0;
    std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp);

    std::string out = d < 0 ? "-" : "";
    const double a = std::fabs(d);
    const auto n = static_cast<int>(digits.size());
    if (a >= 1e21 || a < 1e-6) {
        out += digits[0];
        if (n > 1)
            out.append(".").append(digits, 1);
        out.append("e").append(exp >= 0 ? "+" : "-").append(std::to_string(std::abs(exp)));
    } else if (exp >= 0) {
        if (n <= exp + 1) {
            out.append(digits).append(static_cast<std::size_t>(exp + 1 - n), '0').append(".0");
        } else {
            out.append(digits, 0, static_cast<std::size_t>(exp + 1)).append(".").append(digits, static_cast<std::size_t>(exp + 1));
        }
    } else {
        out.append("0.").append(static_cast<std::size_t>(-exp - 1), '0').append(digits);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString jsonTextForm(const boost::json::value& v)
{
    switch (v.kind()) {
    case boost::json::kind::string:
        return toQString(v.get_string());
    case boost::json::kind::int64:
        return QString::number(v.get_int64());
    case boost::json::kind::uint64:
        return QString::number(v.get_uint64());
    case boost::json::kind::double_:
        return realTextForm(v.get_double());
    case boost::json::kind::bool_:
        return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::null:
        return QStringLiteral("null");
    case boost::json::kind::array:
    case boost::json::kind::object:
        break;
    }
    return toQString(boost::json::serialize(v));
}

namespace {

// extractId with the conversion of the "id" and "$oid" texts given.
template <class Convert>
QString idOf(const boost::json::object& map, std::string_view record, Convert&& convert)
{
    const auto fail = [&](std::string_view key) {
        throw RecordParseError(std::string(record) + "." + std::string(key) + ": expected a text");
    };
    if (const auto* id = map.if_contains("id"); id && !id->is_null()) {
        if (!id->is_string())
            fail("id");
        return convert(id->get_string());
    }
    const auto* raw = map.if_contains("_id");
    if (!raw || raw->is_null())
        return {};
    if (const auto* o = raw->if_object()) {
        if (const auto* oid = o->if_contains("$oid"); oid && !oid->is_null()) {
            if (!oid->is_string())
                fail("_id.$oid");
            return convert(oid->get_string());
        }
    }
    return jsonTextForm(*raw);
}

[[gnu::always_inline]] inline QString ownQString(const boost::json::string& s);
[[gnu::always_inline]] inline QString sharedQString(const boost::json::string& s);

} // namespace

QString extractId(const boost::json::object& map, std::string_view record)
{
    return idOf(map, record, ownQString);
}

std::optional<qint64> decimalInteger(std::string_view s)
{
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() < '0' || s.front() > '9')
            return std::nullopt;
    }
    qint64 out = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return std::nullopt;
    return out;
}

namespace {

std::optional<qint64> exactInteger(const boost::json::value& v)
{
    if (v.is_int64())
        return v.get_int64();
    if (v.is_uint64() && v.get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return static_cast<qint64>(v.get_uint64());
    return std::nullopt;
}

} // namespace

qint64 asInt(const boost::json::value& v)
{
    if (auto i = exactInteger(v))
        return *i;
    if (v.is_null() || v.is_uint64())
        return 0;
    if (v.is_string())
        return decimalInteger(std::string_view(v.get_string())).value_or(0);
    const QByteArray text = jsonTextForm(v).toUtf8();
    return decimalInteger(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))).value_or(0);
}

std::optional<QString> absoluteMediaUrl(const std::optional<QString>& url)
{
    if (!url || url->isEmpty())
        return url;
    if (url->startsWith(QLatin1String("http://")) || url->startsWith(QLatin1String("https://"))
        || url->startsWith(QLatin1String("data:")))
        return url;
    QString base = serverBaseUrl().toString();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (url->startsWith(QLatin1Char('/')))
        return base + *url;
    return base + QLatin1Char('/') + *url;
}

namespace {

struct Cursor {
    std::string_view s;
    std::size_t i = 0;

    bool atEnd() const { return i >= s.size(); }
    bool peek(char c) const { return i < s.size() && s[i] == c; }
    bool take(char c)
    {
        if (!peek(c))
            return false;
        ++i;
        return true;
    }
    bool isDigit(std::size_t at) const { return at < s.size() && s[at] >= '0' && s[at] <= '9'; }
    // Exactly n digits, or nothing consumed.
    std::optional<int> digits(int n)
    {
        int v = 0;
        for (int k = 0; k < n; ++k) {
            if (!isDigit(i + static_cast<std::size_t>(k)))
                return std::nullopt;
            v = v * 10 + (s[i + static_cast<std::size_t>(k)] - '0');
        }
        i += static_cast<std::size_t>(n);
        return v;
    }
};

} // namespace

namespace {

bool leapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// A day of the Gregorian calendar from year 1 (there is no year 0).
bool validCalendarDay(int y, int m, int d)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    return d <= days[m - 1] + (m == 2 && leapYear(y) ? 1 : 0);
}

// Days from 1970-01-01 to a Gregorian day (negative before it).
qint64 daysSinceEpoch(int y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The instant of a zoned date from its parts.
QDateTime zonedInstant(int year, int month, int day, int hour, int minute, int second, int ms, int offsetMinutes)
{
    const qint64 seconds = daysSinceEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second
                           - static_cast<qint64>(offsetMinutes) * 60;
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + ms, Qt::UTC);
}

// The form servers write, "YYYY-MM-DDTHH:MM:SS", optionally ".fff", then "Z"
// or "±HH:MM", read at fixed places. False for any other form, which the
// general reading below takes; for this form both give the same.
bool readCommonForm(std::string_view t, std::optional<QDateTime>& out)
{
    const std::size_t n = t.size();
    if (n != 20 && n != 24 && n != 25 && n != 29)
        return false;
    const char* p = t.data();
    if (p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' || p[16] != ':')
        return false;
    bool digits = true;
    const auto two = [&](std::size_t i) {
        const unsigned a = static_cast<unsigned char>(p[i]) - '0';
        const unsigned b = static_cast<unsigned char>(p[i + 1]) - '0';
        digits = digits && a <= 9 && b <= 9;
        return static_cast<int>(a * 10 + b);
    };
    const int year = two(0) * 100 + two(2);
    const int month = two(5);
    const int day = two(8);
    const int hour = two(11);
    const int minute = two(14);
    const int second = two(17);
    std::size_t i = 19;
    int ms = 0;
    if (p[i] == '.') {
        if (n != 24 && n != 29)
            return false;
        const unsigned last = static_cast<unsigned char>(p[22]) - '0';
        digits = digits && last <= 9;
        ms = two(20) * 10 + static_cast<int>(last);
        i = 23;
    }
    int offsetMinutes = 0;
    if (p[i] == 'Z') {
        if (i + 1 != n)
            return false;
    } else if (p[i] == '+' || p[i] == '-') {
        if (i + 6 != n || p[i + 3] != ':')
            return false;
        const int oh = two(i + 1);
        const int om = two(i + 4);
        if (!digits)
            return false;
        if (oh > 23 || om > 59) {
            out = std::nullopt;
            return true;
        }
        offsetMinutes = (p[i] == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
        return false;
    }
    if (!digits)
        return false;
    if (!validCalendarDay(year, month, day) || hour > 23 || minute > 59 || second > 59)
        out = std::nullopt;
    else
        out = zonedInstant(year, month, day, hour, minute, second, ms, offsetMinutes);
    return true;
}

} // namespace

std::optional<QDateTime> parseIsoDate(std::string_view text)
{
    if (std::optional<QDateTime> common; readCommonForm(text, common))
        return common;
    Cursor c{text};
    const auto year = c.digits(4);
    if (!year)
        return std::nullopt;
    c.take('-');
    const auto month = c.digits(2);
    if (!month)
        return std::nullopt;
    c.take('-');
    const auto day = c.digits(2);
    if (!day)
        return std::nullopt;
    if (!validCalendarDay(*year, *month, *day))
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, ms = 0;
    bool zoned = false;
    int offsetMinutes = 0;
    if (c.peek('T') || c.peek(' ')) {
        ++c.i;
        const auto h = c.digits(2);
        if (!h)
            return std::nullopt;
        hour = *h;
        const std::size_t beforeMinutes = c.i;
        c.take(':');
        if (auto m = c.digits(2)) {
            minute = *m;
            const std::size_t beforeSeconds = c.i;
            c.take(':');
            if (auto sec = c.digits(2)) {
                second = *sec;
                if (c.peek('.') || c.peek(',')) {
                    ++c.i;
                    if (!c.isDigit(c.i))
                        return std::nullopt;
                    int scale = 100;
                    while (c.isDigit(c.i)) {
                        ms += (c.s[c.i] - '0') * scale;
                        scale /= 10;
                        ++c.i;
                    }
                }
            } else {
                c.i = beforeSeconds;
            }
        } else {
            c.i = beforeMinutes;
        }
        if (c.take('Z') || c.take('z')) {
            zoned = true;
        } else if (c.peek('+') || c.peek('-')) {
            const int sign = c.s[c.i] == '-' ? -1 : 1;
            ++c.i;
            const auto oh = c.digits(2);
            if (!oh)
                return std::nullopt;
            const std::size_t beforeOffsetMinutes = c.i;
            c.take(':');
            int om = 0;
            if (auto m = c.digits(2))
                om = *m;
            else
                c.i = beforeOffsetMinutes;
            if (*oh > 23 || om > 59)
                return std::nullopt;
            zoned = true;
            offsetMinutes = sign * (*oh * 60 + om);
        }
    }
    if (!c.atEnd())
        return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    if (zoned)  // straight from its parts: no calendar or zone look-up
        return zonedInstant(*year, *month, *day, hour, minute, second, ms, offsetMinutes);
    return QDateTime(QDate(*year, *month, *day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

QString formatIsoDate(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    if (dt.timeSpec() == Qt::LocalTime)
        return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return dt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// ---------------------------------------------------------------- shared texts

namespace {

// Eight and four bytes from any address.
[[gnu::always_inline]] inline std::uint64_t load8(const char* at)
{
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
}
[[gnu::always_inline]] inline std::uint64_t load4(const char* at)
{
    std::uint32_t w;
    std::memcpy(&w, at, 4);
    return w;
}

// Whether n bytes are equal, compared inline: the texts compared here are
// short, where a call would cost more than the comparison. Past eight bytes a
// word at a time, the last word overlapping the one before; shorter texts in
// two overlapping halves.
[[gnu::always_inline]] inline bool sameBytes(const char* a, const char* b, std::size_t n)
{
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load8(a + i) != load8(b + i))
                return false;
        return load8(a + n - 8) == load8(b + n - 8);
    }
    if (n >= 4)
        return ((load4(a) ^ load4(b)) | (load4(a + n - 4) ^ load4(b + n - 4))) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// UTF-8 to UTF-16 as QString::fromUtf8 converts: ASCII and two-byte
// sequences here, the rest from the first other byte on through Qt's decoder,
// which like fromUtf8 drops a byte order mark only at the very start. Writes
// at most s.size() units.
char16_t* convertUtf8(char16_t* out, std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Sixteen or eight bytes at once, written as if all were ASCII; the
        // units up to the first other byte are kept (the room for the whole
        // text holds the rest, as a unit never takes more than its byte).
        if (i + 16 <= n) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
            const auto others = static_cast<unsigned>(_mm_movemask_epi8(bytes));
            const std::size_t ascii = others == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(others));
            out += ascii;
            i += ascii;
            if (others == 0)
                continue;
        } else if (i + 8 <= n) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
            const std::uint64_t others = load8(s.data() + i) & 0x8080808080808080ull;
            const std::size_t ascii = others == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(others)) / 8;
            out += ascii;
            i += ascii;
            if (others == 0)
                continue;
        } else if (n >= 8 && (load8(s.data() + n - 8) & 0x8080808080808080ull) == 0) {
            // The last few ASCII bytes: the last eight at once, the ones
            // already written (ASCII too, one unit each) written again.
            const std::size_t back = i - (n - 8);
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out - back), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
            return out + (n - i);
        }
#endif
        if (p[i] < 0x80) {
            *out++ = p[i++];
        } else if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            // Two bytes, U+0080 to U+07FF (as in most Spanish texts).
            *out++ = static_cast<char16_t>((p[i] & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu));
            i += 2;
        } else {
            break;
        }
    }
    if (i == n)
        return out;
    const auto flags = i == 0 ? QStringDecoder::Flag::Stateless
                              : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder decoder(QStringDecoder::Utf8, flags);
    QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out),
                                        QByteArrayView(s.data() + i, static_cast<qsizetype>(n - i)));
    return reinterpret_cast<char16_t*>(end);
}

// The short texts of one answer, converted into shared blocks instead of one
// allocation each: every text holds a reference on its block, which goes
// with the last of them. A text is changed only after a copy (the block is
// shared), or alone in its block, when the rest of it is no one's.
class PackedTexts {
public:
    // The block of a text that has none (empty, long, or past the scope).
    static constexpr std::uint32_t kNoBlock = std::numeric_limits<std::uint32_t>::max();

    PackedTexts() = default;
    PackedTexts(const PackedTexts&) = delete;
    PackedTexts& operator=(const PackedTexts&) = delete;
    ~PackedTexts() { release(); }

    QString text(std::string_view s)
    {
        std::uint32_t block;
        return text(s, block);
    }
    // The same, giving the block the text went into.
    [[gnu::always_inline]] QString text(std::string_view s, std::uint32_t& block)
    {
        block = kNoBlock;
        if (s.empty() || s.size() > kMaxBytes)
            return toQString(s);
        const auto need = static_cast<qsizetype>(s.size()) + 1;
        if (blocks_.empty() || end_ - next_ < need)
            startBlock();
        char16_t* begin = next_;
        char16_t* stop = convertUtf8(begin, s);
        *stop = u'\0';
        next_ = stop + 1;
        block = static_cast<std::uint32_t>(blocks_.size() - 1);
        return handOut(blocks_.back(), begin, stop - begin);
    }
    // Another text on the storage of `t`, a text that went into `block`.
    QString share(const QString& t, std::uint32_t block)
    {
        if (block == kNoBlock)
            return t;
        return handOut(blocks_[block], const_cast<char16_t*>(t.data_ptr().data()), t.size());
    }

private:
    // Long texts (descriptions, bodies) have blocks of their own, so that one
    // kept text never holds much else. Blocks stay under 1 KB: the C
    // library's allocator serves those from its per-thread cache, while each
    // larger request first sorts its lists of freed small chunks.
    static constexpr std::size_t kMaxBytes = 256;
    static constexpr qsizetype kBlockUnits = 480;
    // While the scope is open each block counts up to this many holders more
    // than it has, and the texts handed out take theirs from them: one atomic
    // count per this many texts instead of one per text (each a full barrier
    // that also waits on the loads of the answer under way). The ones not
    // taken are given back when the scope ends.
    static constexpr int kReserve = 256;

    struct Block {
        QTypedArrayData<char16_t>* header;
        int unused;  // reserved holders not yet handed out
    };

    static QString handOut(Block& b, char16_t* at, qsizetype size)
    {
        if (b.unused == 0) [[unlikely]] {
            b.header->ref_.fetchAndAddRelaxed(kReserve);
            b.unused = kReserve;
        }
        --b.unused;
        return QString(QString::DataPointer(b.header, at, size));
    }
    void startBlock()
    {
        auto [header, data] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        header->ref_.storeRelaxed(kReserve);
        blocks_.push_back({header, kReserve});
        next_ = data;
        end_ = data + kBlockUnits;
    }
    // A block goes with the last of its texts, or here when it has none left.
    void release()
    {
        for (const Block& b : blocks_)
            if (b.header->ref_.fetchAndSubOrdered(b.unused) == b.unused)
                QTypedArrayData<char16_t>::deallocate(b.header);
        blocks_.clear();
    }

    std::vector<Block> blocks_;
    char16_t* next_ = nullptr;
    char16_t* end_ = nullptr;
};

// A hash of a text, eight bytes at a time, every byte counted.
[[gnu::always_inline]] inline std::uint32_t hashOf(std::string_view s)
{
    std::uint64_t h = s.size() * 0x9e3779b97f4a7c15ull;
    const char* p = s.data();
    std::size_t n = s.size();
    const auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    };
    if (n >= 8) {
        for (; n > 8; p += 8, n -= 8)
            mix(load8(p));
        mix(load8(p + n - 8));  // the last eight bytes, overlapping the ones before
    } else if (n >= 4) {
        mix(load4(p) | load4(p + n - 4) << 32);
    } else {
        const auto byte = [&](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(p[i])); };
        mix(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    }
    return static_cast<std::uint32_t>(h);
}

// Equal UTF-8 texts to one QString: open addressing over a power-of-two
// table, the bytes kept in one pool (the answer being read may go before the
// table does). Long texts are seldom repeated names and are not kept; past
// kMaxTexts distinct texts, or where many texts fall on the same slots (both
// only in a hostile answer), new ones are no longer kept.
class SharedTexts {
public:
    explicit SharedTexts(PackedTexts& packed) : packed_(packed) {}

    [[gnu::always_inline]] QString text(std::string_view s)
    {
        if (s.empty() || s.size() > kMaxBytes)
            return packed_.text(s);
        if (slots_.empty())
            slots_.resize(kFirstSlots);
        const std::uint32_t h = hashOf(s);
        std::size_t i = h & mask();
        for (std::size_t probes = 0; probes < kMaxProbes; ++probes, i = (i + 1) & mask()) {
            Slot& slot = slots_[i];
            if (slot.size == kFree)
                return insert(slot, s, h);
            if (slot.hash == h && slot.size == s.size() && sameBytes(pool_.data() + slot.offset, s.data(), s.size()))
                return packed_.share(slot.text, slot.block);
        }
        return packed_.text(s);  // a crowded run of slots: not kept
    }

private:
    static constexpr std::size_t kMaxBytes = 120;
    static constexpr std::size_t kMaxTexts = 16384;
    static constexpr std::size_t kFirstSlots = 256;
    static constexpr std::size_t kMaxProbes = 32;
    static constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();

    struct Slot {
        QString text;
        std::uint32_t block = PackedTexts::kNoBlock;  // the one the text went into
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = kFree;
    };

    std::size_t mask() const { return slots_.size() - 1; }

    QString insert(Slot& slot, std::string_view s, std::uint32_t h)
    {
        std::uint32_t block;
        QString t = packed_.text(s, block);
        if (count_ >= kMaxTexts)
            return t;
        slot.text = packed_.share(t, block);
        slot.block = block;
        slot.hash = h;
        slot.offset = static_cast<std::uint32_t>(pool_.size());
        slot.size = static_cast<std::uint32_t>(s.size());
        pool_.append(s);
        if (++count_ * 2 > slots_.size())
            grow();
        return t;
    }

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (auto& slot : old) {
            if (slot.size == kFree)
                continue;
            std::size_t i = slot.hash & mask();
            while (slots_[i].size != kFree)
                i = (i + 1) & mask();
            slots_[i] = std::move(slot);
        }
    }

    PackedTexts& packed_;
    std::vector<Slot> slots_;
    std::string pool_;
    std::size_t count_ = 0;
};

// The outermost open scope of this thread. Initial-exec: one load from the
// thread pointer instead of a look-up per text (a single pointer, small
// enough for the static space kept for libraries loaded at run time).
thread_local SharedTextScope* openScope __attribute__((tls_model("initial-exec"))) = nullptr;

} // namespace

// The dates of one answer by their text, as parseIsoDate reads them: records
// often repeat one (made and changed at once, a stay ending as the next
// begins, an answer's records made together). One place per hash; a date
// read again after another took its place is read afresh.
class KnownDates {
public:
    KnownDates() = default;
    KnownDates(const KnownDates&) = delete;  // keeps a pointer into itself
    KnownDates& operator=(const KnownDates&) = delete;

    [[gnu::always_inline]] std::optional<QDateTime> date(std::string_view text)
    {
        if (text.size() > kMaxBytes)
            return parseIsoDate(text);
        // Most often the date read last again (made and changed at once, a
        // stay ending as the next begins): its bytes before any hash.
        if (last_->size == text.size() && sameBytes(last_->bytes.data(), text.data(), text.size()))
            return last_->date;
        const std::uint32_t h = hashOf(text);
        Slot& slot = slots_[h & (kSlots - 1)];
        last_ = &slot;
        if (slot.size == text.size() && slot.hash == h && sameBytes(slot.bytes.data(), text.data(), text.size()))
            return slot.date;
        slot.date = parseIsoDate(text);
        slot.hash = h;
        slot.size = static_cast<std::uint32_t>(text.size());
        std::memcpy(slot.bytes.data(), text.data(), text.size());
        return slot.date;
    }

private:
    static constexpr std::size_t kMaxBytes = 32;
    static constexpr std::size_t kSlots = 64;
    static constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();

    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t size = kFree;
        std::array<char, kMaxBytes> bytes = {};
        std::optional<QDateTime> date = {};
    };
    std::array<Slot, kSlots> slots_ = {};
    const Slot* last_ = &slots_[0];
};

namespace {

// The exact form of a JSON value, put through `Sink` (which writes or
// compares it): its kind, then a text's length and bytes, a number's bits, a
// list's or map's length and items (a map's with their keys, in order).
// Equal forms are equal values, kinds and order included. False when the
// sink refuses or the value goes deeper than `depth`.
template <class Sink> bool exactForm(const boost::json::value& v, Sink& sink, int depth);

template <class Sink> [[gnu::always_inline]] inline bool exactLength(std::size_t n, Sink& sink)
{
    const auto len = static_cast<std::uint32_t>(n);
    return n <= std::numeric_limits<std::uint32_t>::max() && sink.put(&len, 4);
}

template <class Sink> [[gnu::always_inline]] inline bool exactText(std::string_view t, Sink& sink)
{
    return exactLength(t.size(), sink) && sink.put(t.data(), t.size());
}

template <class Sink, class N> [[gnu::always_inline]] inline bool exactNumber(boost::json::kind kind, N n, Sink& sink)
{
    static_assert(sizeof(N) == 8);
    char b[9];
    b[0] = static_cast<char>(kind);
    std::memcpy(b + 1, &n, 8);
    return sink.put(b, 9);
}

// The form of a value that holds no others, inline.
template <class Sink> [[gnu::always_inline]] inline bool exactScalar(const boost::json::value& v, Sink& sink)
{
    const auto kind = static_cast<char>(v.kind());
    switch (v.kind()) {
    case boost::json::kind::string:
        return sink.put(&kind, 1) && exactText(v.get_string(), sink);
    case boost::json::kind::null:
        return sink.put(&kind, 1);
    case boost::json::kind::bool_: {
        const char b[2] = {kind, static_cast<char>(v.get_bool())};
        return sink.put(b, 2);
    }
    case boost::json::kind::int64:
        return exactNumber(v.kind(), v.get_int64(), sink);
    case boost::json::kind::uint64:
        return exactNumber(v.kind(), v.get_uint64(), sink);
    case boost::json::kind::double_:
        return exactNumber(v.kind(), v.get_double(), sink);
    case boost::json::kind::array:
    case boost::json::kind::object:
        break;
    }
    return false;
}

template <class Sink> bool exactForm(const boost::json::value& v, Sink& sink, int depth)
{
    if (const auto* a = v.if_array()) {
        const char kind = static_cast<char>(boost::json::kind::array);
        if (depth == 0 || !sink.put(&kind, 1) || !exactLength(a->size(), sink))
            return false;
        for (const auto& item : *a)
            if (!exactForm(item, sink, depth - 1))
                return false;
        return true;
    }
    if (const auto* o = v.if_object()) {
        const char kind = static_cast<char>(boost::json::kind::object);
        if (depth == 0 || !sink.put(&kind, 1) || !exactLength(o->size(), sink))
            return false;
        for (const auto& member : *o) {
            const auto& value = member.value();
            if (!exactText(member.key(), sink))
                return false;
            // Most members hold texts or numbers: those without a call.
            if (value.is_structured() ? !exactForm(value, sink, depth - 1) : !exactScalar(value, sink))
                return false;
        }
        return true;
    }
    return exactScalar(v, sink);
}

template <class Sink> bool exactList(const boost::json::array& a, Sink& sink, int depth)
{
    if (!exactLength(a.size(), sink))
        return false;
    for (const auto& item : a)
        if (!exactForm(item, sink, depth - 1))
            return false;
    return true;
}

// Writes the form, up to kMaxBytes.
struct FormWriter {
    static constexpr std::size_t kMaxBytes = 512;
    std::string& out;
    bool put(const void* bytes, std::size_t n)
    {
        if (out.size() + n > kMaxBytes)
            return false;
        out.append(static_cast<const char*>(bytes), n);
        return true;
    }
};

// Compares the form with one written before, up to its first difference.
struct FormMatcher {
    const char* at;
    const char* end;
    [[gnu::always_inline]] bool put(const void* bytes, std::size_t n)
    {
        if (static_cast<std::size_t>(end - at) < n || !sameBytes(at, static_cast<const char*>(bytes), n))
            return false;
        at += n;
        return true;
    }
};

// How deep a list is compared: its maps, their values and what those hold.
constexpr int kListDepth = 3;

} // namespace

// The lists of one kind of record read in one answer, by the exact form of
// their JSON (see RepeatedList): the last few, the latest first.
struct KnownListKind {
    static constexpr std::size_t kKept = 4;

    struct Kept {
        std::string form;
        std::shared_ptr<const void> records;
    };
    const void* type = nullptr;
    std::array<Kept, kKept> kept = {};
    std::size_t next = 0;  // the place the next list kept goes to
};

// The kept lists of every kind of record of one answer.
class KnownLists {
public:
    static constexpr std::size_t kKinds = 8;
    static constexpr std::size_t kKept = KnownListKind::kKept;
    using Kind = KnownListKind;
    using Kept = KnownListKind::Kept;

    // The lists kept of one kind of record; none past kKinds kinds.
    Kind* kind(const void* type)
    {
        for (Kind& k : kinds_) {
            if (k.type == type)
                return &k;
            if (!k.type) {
                k.type = type;
                return &k;
            }
        }
        return nullptr;
    }

    static const void* find(const Kind& kind, const boost::json::array& list)
    {
        for (std::size_t n = 1; n <= kKept; ++n) {
            const Kept& k = kind.kept[(kind.next + kKept - n) % kKept];
            if (!k.records)
                break;
            FormMatcher m{k.form.data(), k.form.data() + k.form.size()};
            if (exactList(list, m, kListDepth) && m.at == m.end)
                return k.records.get();
        }
        return nullptr;
    }

    static void keep(Kind& kind, const boost::json::array& list, std::shared_ptr<const void> records)
    {
        Kept& k = kind.kept[kind.next];
        k.form.clear();
        FormWriter w{k.form};
        if (!exactList(list, w, kListDepth)) {
            k.records.reset();
            return;
        }
        k.records = std::move(records);
        kind.next = (kind.next + 1) % kKept;
    }

private:
    std::array<Kind, kKinds> kinds_ = {};
};

struct SharedTextScope::Texts {
    PackedTexts packed;
    SharedTexts shared{packed};
    KnownDates dates;
    KnownLists lists;
};

SharedTextScope::SharedTextScope() : outermost_(openScope == nullptr)
{
    if (outermost_)
        openScope = this;
}

SharedTextScope::~SharedTextScope()
{
    if (outermost_)
        openScope = nullptr;
}

struct SharedTextAccess {
    [[gnu::always_inline]] static SharedTextScope::Texts* openTexts()
    {
        SharedTextScope* scope = openScope;
        if (!scope)
            return nullptr;
        if (!scope->texts_) [[unlikely]]
            scope->texts_ = std::make_unique<SharedTextScope::Texts>();
        return scope->texts_.get();
    }
    [[gnu::always_inline]] static QString text(std::string_view utf8)
    {
        SharedTextScope::Texts* texts = openTexts();
        return texts ? texts->shared.text(utf8) : toQString(utf8);
    }
    [[gnu::always_inline]] static QString ownText(std::string_view utf8)
    {
        SharedTextScope::Texts* texts = openTexts();
        return texts ? texts->packed.text(utf8) : toQString(utf8);
    }
    static KnownLists* lists()
    {
        SharedTextScope::Texts* texts = openTexts();
        return texts ? &texts->lists : nullptr;
    }
    [[gnu::always_inline]] static std::optional<QDateTime> date(std::string_view text)
    {
        SharedTextScope::Texts* texts = openTexts();
        return texts ? texts->dates.date(text) : parseIsoDate(text);
    }
};

RepeatedList::RepeatedList(const boost::json::array& list, const void* type) : list_(list)
{
    KnownLists* lists = SharedTextAccess::lists();
    kind_ = lists ? lists->kind(type) : nullptr;
    if (kind_)
        known_ = KnownLists::find(*kind_, list);
}

void RepeatedList::keep(std::shared_ptr<const void> records)
{
    if (kind_)
        KnownLists::keep(*kind_, list_, std::move(records));
}

QString SharedTextScope::text(std::string_view utf8)
{
    return SharedTextAccess::text(utf8);
}

QString SharedTextScope::ownText(std::string_view utf8)
{
    return SharedTextAccess::ownText(utf8);
}

namespace {

// The reading rules' texts, converted in place rather than through the calls
// above.
[[gnu::always_inline]] inline QString ownQString(const boost::json::string& s)
{
    return SharedTextAccess::ownText(s);
}

[[gnu::always_inline]] inline QString sharedQString(const boost::json::string& s)
{
    return SharedTextAccess::text(s);
}

} // namespace

// ---------------------------------------------------------------- JsonReader

namespace {

// Maps of at most this many members are searched in turn; larger ones (up to
// what the index holds at half load) through the index.
constexpr std::size_t kSearchedInTurn = 8;

// A hash of a key from its length and three of its bytes: cheap, and enough to
// tell apart the keys of one record.
std::size_t keySlot(std::string_view k)
{
    const std::size_t n = k.size();
    if (n == 0)
        return 0;
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(k[i])); };
    return n * 37 + at(0) * 7 + at(n / 2) * 17 + at(n - 1) * 131;
}

// Whether a member's key is `key`: lengths first, then the bytes.
[[gnu::always_inline]] inline bool sameKey(const boost::json::key_value_pair& member, std::string_view key)
{
    const std::string_view k = member.key();
    return k.size() == key.size() && sameBytes(k.data(), key.data(), k.size());
}

} // namespace

namespace {

// Whether `key` is listed at place k.
[[gnu::always_inline]] inline bool listedAt(const RecordKeys& keys, std::size_t k, std::string_view key)
{
    if (k >= keys.size())
        return false;
    const std::string_view listed = keys.at(k);
    // The list and the reading name their keys by the same literals, which
    // the compiler mostly keeps once.
    return listed.size() == key.size()
           && (listed.data() == key.data() || sameBytes(listed.data(), key.data(), key.size()));
}

} // namespace

RecordKeys::RecordKeys(std::initializer_list<std::string_view> keys)
{
    Q_ASSERT(keys.size() <= kMaxKeys);
    const std::size_t mask = kTableSlots - 1;
    for (const std::string_view key : keys) {
        // A key listed again, or past the places, is read as one not listed.
        if (count_ == kMaxKeys || find(key) != npos)
            continue;
        std::size_t i = keySlot(key) & mask;
        while (table_[i] != 0)
            i = (i + 1) & mask;
        keys_[count_] = key;
        table_[i] = static_cast<std::uint8_t>(++count_);
    }
}

std::size_t RecordKeys::find(std::string_view key) const
{
    const std::size_t mask = kTableSlots - 1;
    for (std::size_t i = keySlot(key) & mask; table_[i] != 0; i = (i + 1) & mask) {
        const std::size_t k = table_[i] - 1u;
        const std::string_view listed = keys_[k];
        if (listed.size() == key.size() && sameBytes(listed.data(), key.data(), key.size()))
            return k;
    }
    return npos;
}

JsonReader::JsonReader(const boost::json::object& map, const char* record, const RecordKeys& keys)
    : JsonReader(map, record)
{
    // Positions are kept in a byte: larger maps are read as without the list.
    if (size_ > std::numeric_limits<std::uint8_t>::max() - 1u)
        return;
    keys_ = &keys;
    std::fill_n(index_.begin(), keys.size(), std::uint8_t(0));
    // Servers mostly write the keys in the listed order, leaving out some:
    // each member is first taken for the key listed after the last one found,
    // and only otherwise looked up. A map holds each key once (the parser
    // keeps the last of repeated keys).
    std::size_t expected = 0;
    for (std::size_t m = 0; m < size_; ++m) {
        const std::string_view key = members_[m].key();
        std::size_t k = expected;
        if (!listedAt(keys, k, key))
            k = keys.find(key);
        if (k != RecordKeys::npos) {
            index_[k] = static_cast<std::uint8_t>(m + 1);
            expected = k + 1;
        }
    }
}

[[gnu::always_inline]] inline const boost::json::value* JsonReader::findListed(std::string_view key) const
{
    // The keys are mostly read in the listed order: the place after the last
    // one read is tried first, a compare of two short texts at hand.
    std::size_t k = next_;
    if (!listedAt(*keys_, k, key))
        k = keys_->find(key);
    if (k == RecordKeys::npos) {
        const auto it = map_.find(key);
        return it != map_.end() ? &it->value() : nullptr;
    }
    next_ = k + 1;
    const std::size_t m = index_[k];
    return m != 0 ? &members_[m - 1].value() : nullptr;
}

const boost::json::value* JsonReader::findIndexed(std::string_view key) const
{
    const std::size_t mask = kIndexSlots - 1;
    if (!indexed_) {
        index_.fill(0);
        for (std::size_t m = 0; m < size_; ++m) {
            std::size_t i = keySlot(members_[m].key()) & mask;
            while (index_[i] != 0)
                i = (i + 1) & mask;
            index_[i] = static_cast<std::uint8_t>(m + 1);
        }
        indexed_ = true;
    }
    for (std::size_t i = keySlot(key) & mask; index_[i] != 0; i = (i + 1) & mask) {
        const std::size_t m = index_[i] - 1u;
        if (sameKey(members_[m], key)) {
            next_ = m + 1;
            return &members_[m].value();
        }
    }
    return nullptr;
}

const boost::json::value* JsonReader::lookUp(std::string_view key) const
{
    // Records read their keys mostly in the order the server writes them:
    // the entry after the last one found is tried first, a single compare
    // instead of a look-up. Maps hold each key once, so this finds what the
    // look-up would.
    const boost::json::value* v = nullptr;
    if (keys_) {
        v = findListed(key);
    } else if (next_ < size_ && sameKey(members_[next_], key)) {
        v = &members_[next_].value();
        ++next_;
    } else if (size_ <= kSearchedInTurn) {
        for (std::size_t m = 0; m < size_; ++m) {
            if (sameKey(members_[m], key)) {
                v = &members_[m].value();
                next_ = m + 1;
                break;
            }
        }
    } else if (size_ <= kIndexSlots / 2) {
        v = findIndexed(key);
    } else if (const auto it = map_.find(key); it != map_.end()) {
        v = &it->value();
        next_ = static_cast<std::size_t>(it - members_) + 1;
    }
    return v && !v->is_null() ? v : nullptr;
}

void JsonReader::fail(std::string_view key, std::string_view reason) const
{
    std::string s(record_);
    s.append(".").append(key).append(": ").append(reason);
    throw RecordParseError(std::move(s));
}

std::string JsonReader::context(std::string_view key, std::size_t index) const
{
    std::string s(record_);
    s.append(".").append(key);
    if (index != npos)
        s.append("[").append(std::to_string(index)).append("]");
    return s;
}

void JsonReader::failItem(std::string_view key, std::size_t index, std::string_view reason) const
{
    std::string s = context(key, index);
    s.append(": ").append(reason);
    throw RecordParseError(std::move(s));
}

QString JsonReader::requiredText(std::string_view key) const
{
    return ownQString(requiredString(key));
}

QString JsonReader::sharedRequiredText(std::string_view key) const
{
    return sharedQString(requiredString(key));
}

std::optional<QString> JsonReader::textOrNone(std::string_view key) const
{
    if (const auto* s = stringOrNone(key))
        return ownQString(*s);
    return std::nullopt;
}

std::optional<QString> JsonReader::sharedTextOrNone(std::string_view key) const
{
    if (const auto* s = stringOrNone(key))
        return sharedQString(*s);
    return std::nullopt;
}

QString JsonReader::sharedText(std::string_view key, const QString& fallback) const
{
    const auto* s = stringOrNone(key);
    return s ? sharedQString(*s) : fallback;
}

namespace {
// idOf through the reader: "id" mostly comes first and is found where the
// reader looks first, instead of through the map's hashed look-up. A missing
// or null "id" is read by idOf, which then looks at "_id".
template <class Convert>
QString readerIdOf(const JsonReader& r, Convert&& convert)
{
    if (const auto* id = r.value("id")) {
        if (!id->is_string())
            r.fail("id", "expected a text");
        return convert(id->get_string());
    }
    return idOf(r.map(), r.record(), convert);
}
} // namespace

QString JsonReader::recordId() const
{
    return readerIdOf(*this, ownQString);
}

QString JsonReader::sharedRecordId() const
{
    return readerIdOf(*this, sharedQString);
}

namespace {
std::optional<QString> blankAsNone(std::optional<QString> t)
{
    if (t && t->trimmed().isEmpty())
        return std::nullopt;
    return t;
}
} // namespace

std::optional<QString> JsonReader::textOrNoneBlankAsNone(std::string_view key) const
{
    return blankAsNone(textOrNone(key));
}

QString JsonReader::text(std::string_view key, const QString& fallback) const
{
    const auto* s = stringOrNone(key);
    return s ? ownQString(*s) : fallback;
}

QString JsonReader::anyAsText(std::string_view key, const QString& fallback) const
{
    const auto* v = value(key);
    return v ? jsonTextForm(*v) : fallback;
}

std::optional<QString> JsonReader::anyAsTextOrNone(std::string_view key) const
{
    const auto* v = value(key);
    if (!v)
        return std::nullopt;
    return jsonTextForm(*v);
}

std::optional<QString> JsonReader::anyAsTextOrNoneBlankAsNone(std::string_view key) const
{
    return blankAsNone(anyAsTextOrNone(key));
}

std::optional<qint64> JsonReader::integerOrNone(std::string_view key) const
{
    const auto* v = value(key);
    if (!v)
        return std::nullopt;
    if (auto i = exactInteger(*v))
        return i;
    if (v->is_uint64())
        fail(key, "integer out of range");
    fail(key, "expected an integer");
}

qint64 JsonReader::lenientInteger(std::string_view key) const
{
    const auto* v = value(key);
    return v ? asInt(*v) : 0;
}

std::optional<qint64> JsonReader::wholeOrNone(std::string_view key) const
{
    const auto* v = value(key);
    if (!v)
        return std::nullopt;
    if (auto i = exactInteger(*v))
        return i;
    if (v->is_uint64())
        return std::numeric_limits<qint64>::max();
    if (v->is_double())
        return truncateToInt64(v->get_double());
    fail(key, "expected a number");
}

std::optional<double> JsonReader::realOrNone(std::string_view key) const
{
    const auto* v = value(key);
    if (!v)
        return std::nullopt;
    if (v->is_double())
        return v->get_double();
    if (v->is_int64())
        return static_cast<double>(v->get_int64());
    if (v->is_uint64())
        return static_cast<double>(v->get_uint64());
    fail(key, "expected a number");
}

std::optional<bool> JsonReader::flagOrNone(std::string_view key) const
{
    const auto* v = value(key);
    if (!v)
        return std::nullopt;
    if (!v->is_bool())
        fail(key, "expected a truth value");
    return v->get_bool();
}

bool JsonReader::trueOnly(std::string_view key) const
{
    const auto* v = value(key);
    return v && v->is_bool() && v->get_bool();
}

bool JsonReader::notFalse(std::string_view key) const
{
    const auto* v = value(key);
    return !(v && v->is_bool() && !v->get_bool());
}

namespace {
[[gnu::always_inline]] inline std::optional<QDateTime> dateOfValue(const boost::json::value& v)
{
    if (v.is_string())
        return SharedTextAccess::date(std::string_view(v.get_string()));
    const QByteArray text = jsonTextForm(v).toUtf8();
    return parseIsoDate(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}
} // namespace

std::optional<QDateTime> JsonReader::strictDate(std::string_view key) const
{
    const auto* v = value(key);
    if (!v)
        return std::nullopt;
    auto d = dateOfValue(*v);
    if (!d)
        fail(key, "expected an ISO 8601 date");
    return d;
}

std::optional<QDateTime> JsonReader::lenientDate(std::string_view key) const
{
    const auto* v = value(key);
    return v ? dateOfValue(*v) : std::nullopt;
}

std::optional<QDateTime> JsonReader::lenientLocalDate(std::string_view key) const
{
    auto d = lenientDate(key);
    if (d)
        return d->toLocalTime();
    return d;
}

namespace {
QStringList textsOf(const boost::json::array& list)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& item : list)
        out.append(jsonTextForm(item));
    return out;
}

QStringList sharedTextsOf(const boost::json::array& list)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& item : list)
        out.append(item.is_string() ? SharedTextScope::text(item.get_string()) : jsonTextForm(item));
    return out;
}
} // namespace

QStringList JsonReader::textList(std::string_view key) const
{
    const auto* list = listFor(key, false);
    return list ? textsOf(*list) : QStringList();
}

QStringList JsonReader::textListIfList(std::string_view key) const
{
    const auto* list = listFor(key, true);
    return list ? textsOf(*list) : QStringList();
}

QStringList JsonReader::sharedTextList(std::string_view key) const
{
    const auto* list = listFor(key, false);
    if (!list || list->empty())
        return {};
    // Lists of shared texts repeat as their texts do: one met before is
    // given again.
    return readOnce<QStringList>(*list, [&] { return sharedTextsOf(*list); });
}

const boost::json::object* JsonReader::mapOrNone(std::string_view key) const
{
    const auto* v = value(key);
    if (!v)
        return nullptr;
    if (!v->is_object())
        fail(key, "expected a map");
    return &v->get_object();
}

const boost::json::object* JsonReader::mapIfMap(std::string_view key) const
{
    const auto* v = value(key);
    return v ? v->if_object() : nullptr;
}

TextPairs JsonReader::textPairsIfMap(std::string_view key) const
{
    TextPairs out;
    const auto* o = mapIfMap(key);
    if (!o)
        return out;
    for (const auto& kv : *o) {
        if (kv.value().is_null())
            continue;
        out.append({toQString(kv.key()), jsonTextForm(kv.value())});
    }
    return out;
}

const boost::json::array* JsonReader::listFor(std::string_view key, bool lenient) const
{
    const auto* v = value(key);
    if (!v)
        return nullptr;
    if (const auto* a = v->if_array())
        return a;
    if (!lenient)
        fail(key, "expected a list");
    return nullptr;
}

} // namespace qm
