#pragma once

// The reading rules shared by every record: how a JSON value becomes a field,
// what a missing key gives and which values make a parse fail.
//
// Conventions:
// - A missing key and a key whose value is null read the same (only `has`
//   tells them apart).
// - Rules named "strict" refuse a value of the wrong type by throwing
//   RecordParseError; lenient rules never throw and fall back to their default.
// - A failure names the record and the key ("Card.labels: expected a list");
//   a record that holds others prefixes its own record, key and index, so the
//   message carries the whole chain
//   ("Board.columns[2] > BoardColumn.cards[0] > Card.title: expected a text").

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// A server answer that a strict reading rule refuses. No partial record exists.
class RecordParseError : public std::exception {
public:
    explicit RecordParseError(std::string message) : what_(std::move(message)) {}
    const char* what() const noexcept override { return what_.c_str(); }
    QString message() const { return QString::fromStdString(what_); }
    // The same failure seen from a containing record: "context > message".
    RecordParseError within(std::string_view context) const;

private:
    std::string what_;
};

// An ordered map of text to text (keys in the server's order).
using TextPairs = QList<QPair<QString, QString>>;

// The text form of a JSON value: a text is itself, an integer is decimal, a
// real is its shortest round-trip form keeping ".0" for whole numbers and using
// exponent form at 1e21 and above or below 1e-6 ("1e+21", "1.5e-7"), truth
// values are "true"/"false", null is "null", lists and maps are serialised JSON.
QString jsonTextForm(const boost::json::value& v);
QString realTextForm(double d);

// The identifier of a record map: a non-null "id" (which must be a text), else
// "_id"."$oid" (which must be a text when present), else the text form of
// "_id", else the empty text. `record` names the record in a failure.
QString extractId(const boost::json::object& map, std::string_view record);

// The lenient integer rule as a function: an integer as it is; any other
// value's text form read as a decimal integer with optional sign; 0 otherwise
// (null, texts that are no integer, integers beyond 64 bits, reals such as 4.0).
qint64 asInt(const boost::json::value& v);
// A decimal integer with optional sign and nothing else; none otherwise (and
// when it does not fit in 64 bits).
std::optional<qint64> decimalInteger(std::string_view text);

// A media address made absolute against serverBaseUrl(): none and "" are kept,
// "http://", "https://" and "data:" addresses are kept, any other text is put
// behind the base address (one trailing "/" of the base removed) with exactly
// one "/" between them.
std::optional<QString> absoluteMediaUrl(const std::optional<QString>& url);

// ISO 8601 reading: YYYY[-]MM[-]DD, optionally "T" or a blank and
// HH[[:]MM[[:]SS[(.|,)fraction]]], optionally "Z"/"z" or ±HH[[:]MM].
// With a zone the instant is returned in UTC, without one as local wall-clock
// time. Out-of-range parts (month 13, 30 February, hour 24) are no date rather
// than rolling over into the next period. The fraction is kept to milliseconds.
std::optional<QDateTime> parseIsoDate(std::string_view text);
// ISO 8601 with three digits of milliseconds, "Z" for UTC values; values held
// in any other zone are written as UTC.
QString formatIsoDate(const QDateTime& dt);

// The texts of one answer, read cheaply. While a SharedTextScope is open on
// the thread, texts that repeat across records (the ids and names of users,
// labels and columns, fixed values such as a visibility) are converted once:
// the "shared" reading rules hand out one QString for equal texts. The other
// short texts are kept in blocks shared by several texts rather than one
// allocation each. The outermost scope holds both; nested scopes join it.
// Every list of records opens one, so a whole answer shares its texts. The
// results equal those of the plain rules; only the storage is shared.
class SharedTextScope {
public:
    SharedTextScope();
    ~SharedTextScope();
    SharedTextScope(const SharedTextScope&) = delete;
    SharedTextScope& operator=(const SharedTextScope&) = delete;

    // The UTF-8 bytes as a QString, shared with the equal texts already read
    // in the open scope (converted afresh when none is open).
    static QString text(std::string_view utf8);
    // The UTF-8 bytes as a QString of its own; in an open scope short texts
    // are kept in blocks shared by several texts instead of one allocation
    // each (a block goes with the last of its texts).
    static QString ownText(std::string_view utf8);

private:
    struct Texts;
    // The reading rules' way to the open scope's texts, inline.
    friend struct SharedTextAccess;

    bool outermost_;
    std::unique_ptr<Texts> texts_;
};

// A list of records met again in one answer: the labels or the people of
// many cards are mostly the same few lists. While a SharedTextScope is open,
// a list whose items are the same maps as those of a list read before (the
// same keys in the same order, texts of the same bytes, numbers of the same
// kind and bits) is known, and its records can be had again instead of being
// read anew; the result is the one reading would give. Lists too large or
// too deep to be compared this way are never known.
struct KnownListKind;
class RepeatedList {
public:
    // `type` tells apart the kinds of record read from equal lists.
    RepeatedList(const boost::json::array& list, const void* type);
    RepeatedList(const RepeatedList&) = delete;
    RepeatedList& operator=(const RepeatedList&) = delete;

    // The records read from an equal list before, or nullptr.
    const void* known() const { return known_; }
    // Keeps the records read from this list for equal lists read later.
    void keep(std::shared_ptr<const void> records);

private:
    const boost::json::array& list_;
    const void* known_ = nullptr;
    // The lists kept of this kind of record; none when no scope is open.
    KnownListKind* kind_ = nullptr;
};

// The keys one kind of record reads, in the order it reads them (each once):
// a reader given them files every member of its map under its key's place in
// one pass over the map, and each field read after that is a look at one
// place. Keys read that are not listed are looked up as without the list.
// Kept as a static of the record's reading function.
class RecordKeys {
public:
    static constexpr std::size_t kMaxKeys = 64;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    RecordKeys(std::initializer_list<std::string_view> keys);

    std::size_t size() const { return count_; }
    std::string_view at(std::size_t i) const { return keys_[i]; }
    // The place of `key` in the list, npos when not listed.
    std::size_t find(std::string_view key) const;

private:
    static constexpr std::size_t kTableSlots = 256;

    std::array<std::string_view, kMaxKeys> keys_ = {};
    std::size_t count_ = 0;
    // Each listed key's place + 1 under a hash of the key (0: free).
    std::array<std::uint8_t, kTableSlots> table_ = {};
};

// Reads the fields of one record map. Each method is one reading rule; `key`
// is the JSON key. Methods that can refuse a value throw RecordParseError.
class JsonReader {
public:
    // `record` names the record in failures (kept by pointer: pass a literal).
    JsonReader(const boost::json::object& map, const char* record)
        : map_(map), record_(record), members_(map.begin()), size_(map.size())
    {
    }
    // The same reader, finding the members under `keys` (see RecordKeys).
    JsonReader(const boost::json::object& map, const char* record, const RecordKeys& keys);

    const boost::json::object& map() const { return map_; }
    const char* record() const { return record_; }

    // The value under key, or nullptr when missing or null.
    const boost::json::value* value(std::string_view key) const
    {
        // With record keys, a key read in the listed order is mostly the very
        // literal of the list (the compiler keeps equal literals of a source
        // once): then its member is at hand without a compare.
        if (keys_ && next_ < keys_->size() && keys_->at(next_).data() == key.data()
            && keys_->at(next_).size() == key.size()) {
            const std::size_t m = index_[next_++];
            const boost::json::value* v = m != 0 ? &members_[m - 1].value() : nullptr;
            return v && !v->is_null() ? v : nullptr;
        }
        return lookUp(key);
    }
    // Whether the key is present, even with a null value.
    bool has(std::string_view key) const { return map_.contains(key); }

    [[noreturn]] void fail(std::string_view key, std::string_view reason) const;

    // Texts.
    QString requiredText(std::string_view key) const;
    std::optional<QString> textOrNone(std::string_view key) const;
    std::optional<QString> textOrNoneBlankAsNone(std::string_view key) const;
    QString text(std::string_view key, const QString& fallback = {}) const;
    QString anyAsText(std::string_view key, const QString& fallback = {}) const;
    std::optional<QString> anyAsTextOrNone(std::string_view key) const;
    std::optional<QString> anyAsTextOrNoneBlankAsNone(std::string_view key) const;
    // The same rules for texts that repeat across records (see SharedTextScope).
    QString sharedRequiredText(std::string_view key) const;
    std::optional<QString> sharedTextOrNone(std::string_view key) const;
    QString sharedText(std::string_view key, const QString& fallback = {}) const;
    // For keys read but not kept: fail as textOrNone and requiredText do,
    // converting nothing.
    void checkTextOrNone(std::string_view key) const { (void)stringOrNone(key); }
    void checkRequiredText(std::string_view key) const { (void)requiredString(key); }

    // Numbers. "integer" refuses reals (2.0 included); "whole" accepts any
    // number and truncates reals toward zero (clamped to 64 bits).
    std::optional<qint64> integerOrNone(std::string_view key) const;
    qint64 integer(std::string_view key) const { return integerOrNone(key).value_or(0); }
    qint64 lenientInteger(std::string_view key) const;
    std::optional<qint64> wholeOrNone(std::string_view key) const;
    qint64 whole(std::string_view key, qint64 fallback) const { return wholeOrNone(key).value_or(fallback); }
    std::optional<double> realOrNone(std::string_view key) const;
    double real(std::string_view key) const { return realOrNone(key).value_or(0.0); }

    // Truth values.
    bool flag(std::string_view key) const { return flagOrNone(key).value_or(false); }
    std::optional<bool> flagOrNone(std::string_view key) const;
    bool trueOnly(std::string_view key) const;
    bool notFalse(std::string_view key) const;

    // Dates (see parseIsoDate). Strict and lenient read the value's text form.
    std::optional<QDateTime> strictDate(std::string_view key) const;
    std::optional<QDateTime> lenientDate(std::string_view key) const;
    std::optional<QDateTime> lenientLocalDate(std::string_view key) const;

    // Lists of texts (each item by its text form).
    QStringList textList(std::string_view key) const;
    QStringList textListIfList(std::string_view key) const;
    QStringList sharedTextList(std::string_view key) const;

    // A nested map that must be a map or missing; nullptr when missing or null.
    const boost::json::object* mapOrNone(std::string_view key) const;
    // A nested map when the value is one, else nullptr (never fails).
    const boost::json::object* mapIfMap(std::string_view key) const;
    // When a map: each entry whose value is not null, key and value by their
    // text forms, in order; any other value gives an empty list.
    TextPairs textPairsIfMap(std::string_view key) const;

    // The record identifier (see extractId).
    QString recordId() const;
    QString sharedRecordId() const;

    // Nested records and record lists: T::fromJson(const boost::json::object&).
    template <class T> std::optional<T> nested(std::string_view key) const
    {
        const auto* v = value(key);
        if (!v)
            return std::nullopt;
        const auto* o = v->if_object();
        if (!o)
            fail(key, "expected a map");
        return parseItem<T>(*o, key, npos);
    }
    template <class T> std::optional<T> lenientNested(std::string_view key) const
    {
        const auto* o = mapIfMap(key);
        if (!o)
            return std::nullopt;
        return parseItem<T>(*o, key, npos);
    }
    // Every item must be a map.
    template <class T> QList<T> recordList(std::string_view key) const
    {
        return readList<T>(key, ListMode::Strict);
    }
    // The same for lists that repeat across the records of one answer (see
    // RepeatedList): one read before is given again. Only for records whose
    // reading depends on their map alone.
    template <class T> QList<T> repeatedRecordList(std::string_view key) const
    {
        const auto* list = listFor(key, false);
        if (!list || list->empty())
            return {};
        return readOnce<QList<T>>(*list, [&] { return readItems<T>(key, *list, ListMode::Strict); });
    }
    // Items that are not maps are skipped; the value must be a list.
    template <class T> QList<T> filteredRecordList(std::string_view key) const
    {
        return readList<T>(key, ListMode::SkipNonMaps);
    }
    // Items that are not maps are skipped; a value that is no list gives [].
    template <class T> QList<T> lenientRecordList(std::string_view key) const
    {
        return readList<T>(key, ListMode::Lenient);
    }
    // A value that is no list gives []; every item must be a map.
    template <class T> QList<T> recordListIfList(std::string_view key) const
    {
        return readList<T>(key, ListMode::StrictIfList);
    }

    // Parses one nested map as T, adding this record, key and index to the
    // failure's chain.
    template <class T> T parseItem(const boost::json::object& o, std::string_view key, std::size_t index) const
    {
        try {
            return T::fromJson(o);
        } catch (const RecordParseError& e) {
            throw e.within(context(key, index));
        }
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    // One item of a list as it converts to its record (see parseItem).
    template <class T> struct ItemReading {
        const JsonReader& reader;
        const boost::json::object& map;
        std::string_view key;
        std::size_t index;
        operator T() const { return reader.parseItem<T>(map, key, index); }  // NOLINT(google-explicit-constructor)
    };

    enum class ListMode { Strict, SkipNonMaps, Lenient, StrictIfList };

    // What `read` makes of `list`, or what it made of an equal list met
    // before in this answer (RepeatedList); each kind of result keeps its
    // own lists, since equal lists read as different kinds differ.
    template <class Result, class Read> static Result readOnce(const boost::json::array& list, Read&& read)
    {
        static constexpr char kind = 0;
        RepeatedList seen(list, &kind);
        if (const void* known = seen.known())
            return *static_cast<const Result*>(known);
        Result out = read();
        seen.keep(std::make_shared<const Result>(out));
        return out;
    }

    std::string context(std::string_view key, std::size_t index) const;
    [[noreturn]] void failItem(std::string_view key, std::size_t index, std::string_view reason) const;
    const boost::json::array* listFor(std::string_view key, bool lenient) const;

    const boost::json::string* stringOrNone(std::string_view key) const
    {
        const auto* v = value(key);
        if (!v)
            return nullptr;
        if (!v->is_string())
            fail(key, "expected a text");
        return &v->get_string();
    }
    const boost::json::string& requiredString(std::string_view key) const
    {
        const auto* v = value(key);
        if (!v)
            fail(key, "required text missing");
        if (!v->is_string())
            fail(key, "expected a text");
        return v->get_string();
    }

    template <class T> QList<T> readList(std::string_view key, ListMode mode) const
    {
        const bool lenient = mode == ListMode::Lenient || mode == ListMode::StrictIfList;
        const auto* list = listFor(key, lenient);
        if (!list || list->empty())  // an empty list holds no block
            return {};
        return readItems<T>(key, *list, mode);
    }
    template <class T> QList<T> readItems(std::string_view key, const boost::json::array& list, ListMode mode) const
    {
        const SharedTextScope sharing;
        QList<T> out;
        out.reserve(static_cast<qsizetype>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto* o = list[i].if_object();
            if (!o) {
                if (mode == ListMode::Strict || mode == ListMode::StrictIfList)
                    failItem(key, i, "expected a map");
                continue;
            }
            // Made in the list's own place: the reading converts to the
            // record there, with no record moved in.
            out.emplaceBack(ItemReading<T>{*this, *o, key, i});
        }
        return out;
    }

    const boost::json::object& map_;
    const char* record_;
    const boost::json::key_value_pair* members_;
    std::size_t size_;
    // Where the next key is looked for first (see value()).
    mutable std::size_t next_ = 0;
    // For larger maps, built at the first key not found in order: each
    // member's position + 1 under a hash of its key (0: free), so that a key
    // the map lacks is usually known absent from one slot. With record keys,
    // filed at once instead: the position + 1 of the member under each listed
    // key (0: absent), and next_ is the place in the list read next.
    static constexpr std::size_t kIndexSlots = 128;
    static_assert(kIndexSlots >= RecordKeys::kMaxKeys);
    mutable bool indexed_ = false;
    mutable std::array<std::uint8_t, kIndexSlots> index_;
    const RecordKeys* keys_ = nullptr;
    const boost::json::value* lookUp(std::string_view key) const;
    const boost::json::value* findIndexed(std::string_view key) const;
    const boost::json::value* findListed(std::string_view key) const;
};

// UTF-8 bytes of a JSON text as a QString.
QString toQString(std::string_view s);

} // namespace qm
