/*
 * Decides what foreign markup may keep, by scheme, attribute name and element tag.
 * removeActiveContent walks a tree from its root, drops comments and active elements with their
 * subtrees, and passes each remaining element to cleanAttributes. That sorts an attribute by its
 * lower-cased name and puts address values to isSafeLinkAddress or isSafeImageAddress, which both
 * start from addressScheme. Only image sources may carry a data: address, and then the picture's
 * own first bytes must match a known signature. Nothing here keeps state between calls, and the
 * only thing changed is the tree passed in.
 */
#include "framework/html/html_safety.h"

#include "framework/media/picture_format.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <initializer_list>

namespace qm::html {

namespace {

bool among(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only A to Z change, so the bytes of a multi-byte UTF-8 character pass through untouched.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// The address without spaces and control characters, in lower case.
QString squeezed(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category cat = c.category();
        if (c.isSpace() || cat == QChar::Other_Control || cat == QChar::Other_Format ||
            cat == QChar::Separator_Space || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            continue;
        s += c.toLower();
    }
    return s;
}

// What an attribute's value is to be judged as: no address at all, a link target, a picture
// source, or something dropped whatever it holds.
enum class AddressKind { none, link, image, removed };

// Expects a name already in lower case, as cleanAttributes hands it over. A name on none of the
// lists is not treated as an address and keeps its value.
AddressKind addressKind(const std::string& name)
{
    if (among(name, {"src", "poster", "background", "lowsrc", "dynsrc"}))
        return AddressKind::image;
    // These go without a look at the value. A srcset, for instance, holds several addresses with
    // size hints, which the checks for a single address do not read.
    if (among(name, {"srcset", "ping", "formaction", "action", "xlink:href", "codebase", "archive", "classid",
                     "manifest", "data"}))
        return AddressKind::removed;
    if (among(name, {"href", "cite", "longdesc", "usemap", "icon", "profile"}))
        return AddressKind::link;
    return AddressKind::none;
}

// The value is squeezed first, so "Java Script:" is matched as "javascript:". Any backslash
// refuses the whole style, because a CSS escape can spell a listed word without its letters
// appearing in the text.
bool unsafeStyle(const std::string& value)
{
    const QString css = squeezed(value);
    return css.contains(u'\\') || css.contains(QLatin1String("expression(")) ||
           css.contains(QLatin1String("javascript:")) || css.contains(QLatin1String("vbscript:")) ||
           css.contains(QLatin1String("@import")) || css.contains(QLatin1String("behavior:")) ||
           css.contains(QLatin1String("data:")) ||
           css.contains(QLatin1String("-moz-binding"));
}

void cleanAttributes(Node& n)
{
    std::erase_if(n.attrs, [](const std::pair<std::string, std::string>& a) {
        const std::string name = lower(a.first);
        // The name must be longer than "on" itself: "onclick" goes, while a bare "on" falls
        // through to the checks below.
        if (name.size() > 2 && name[0] == 'o' && name[1] == 'n')
            return true; // event handlers
        if (name == "style")
            return unsafeStyle(a.second);
        switch (addressKind(name)) {
        case AddressKind::none: return false;
        case AddressKind::removed: return true;
        case AddressKind::image: return !isSafeImageAddress(a.second);
        // Relative links are allowed here, but an href that is empty or only spaces is removed,
        // since isSafeLinkAddress wants something left after squeezing.
        case AddressKind::link: return !isSafeLinkAddress(a.second, true);
        }
        // Reached only by a value outside the enumerators; the attribute is then dropped rather
        // than kept.
        return true;
    });
}

} // namespace

std::string addressScheme(std::string_view utf8)
{
    // Most addresses are ASCII up to their scheme's colon, where spaces and
    // controls are the bytes up to 0x20 and 0x7F: those are read without the
    // Unicode pass, which only a byte past ASCII before the colon needs.
    std::string scheme;
    bool ascii = true;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // Stops the quick pass at the first byte past ASCII and starts again with the Unicode one,
        // because that byte may begin a space or format character that has to be skipped.
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        if (c <= 0x20 || c == 0x7F)
            continue;
        const char l = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
        // In "java\tscript:x" the tab was skipped above, so the scheme returned here is
        // "javascript". A colon with nothing before it returns the empty scheme.
        if (l == ':')
            return scheme;
        const bool letter = l >= 'a' && l <= 'z';
        // A scheme starts with a letter and goes on with letters, digits, '+', '-' or '.'. "a/b:c"
        // therefore ends at the slash with no scheme, and its later colon counts for nothing.
        if (scheme.empty() ? !letter : !(letter || (l >= '0' && l <= '9') || l == '+' || l == '-' || l == '.'))
            return {};
        scheme += l;
    }
    // The whole address was ASCII and had no colon, so the Unicode pass could find no scheme
    // either.
    if (ascii)
        return {};
    const QString s = squeezed(utf8);
    qsizetype i = 0;
    if (s.isEmpty() || !(s[0] >= u'a' && s[0] <= u'z'))
        return {};
    // Same grammar as the quick pass, on text that is already squeezed and in lower case; the two
    // must stay in step, or an address would be judged differently for holding one character past
    // ASCII.
    while (i < s.size() && ((s[i] >= u'a' && s[i] <= u'z') || (s[i] >= u'0' && s[i] <= u'9') || s[i] == u'+' ||
                            s[i] == u'-' || s[i] == u'.'))
        ++i;
    if (i >= s.size() || s[i] != u':')
        return {};
    return s.left(i).toStdString();
}

bool isSafeLinkAddress(std::string_view utf8, bool relative)
{
    const std::string scheme = addressScheme(utf8);
    // No scheme means a relative address or a fragment. One made only of spaces and controls is
    // refused even when relative addresses are allowed.
    if (scheme.empty())
        return relative && !squeezed(utf8).isEmpty();
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

namespace {

// Whether a "data:" address holds a picture the app decodes: labelled PNG,
// JPEG, GIF or WebP, and its bytes (base64 or percent-encoded) starting with
// the signature of one of them, which is what the decoder goes by.
bool isDecodablePictureData(std::string_view utf8)
{
    const std::size_t comma = utf8.find(',');
    if (comma == std::string_view::npos)
        return false;
    // Squeezing lets "Data:Image/PNG; Base64" match the lower-case label and the ";base64" ending
    // tested below.
    const QString header = squeezed(utf8.substr(0, comma));
    static const QRegularExpression label(QStringLiteral("^data:image/(png|jpeg|jpg|gif|webp)(;[^;]*)*$"));
    if (!label.match(header).hasMatch())
        return false;
    // The first bytes are enough for the signature; spaces inside the data
    // (an address wrapped over lines) are no part of it.
    QByteArray payload;
    for (const char c : utf8.substr(comma + 1)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f')
            continue;
        payload += c;
        // 64 characters suffice even if each byte is percent-encoded: base64 written that way
        // leaves 21 characters, which decode to 15 bytes, and the longest signature test needs 12.
        if (payload.size() == 64)
            break;
    }
    // Percent-decoding comes before base64, because base64 text may itself be escaped, with "%2B"
    // standing for '+'.
    QByteArray bytes = QByteArray::fromPercentEncoding(payload);
    if (header.endsWith(QLatin1String(";base64")))
        bytes = QByteArray::fromBase64(bytes);
    return pictureFormatOf(bytes) != PictureFormat::none;
}

} // namespace

bool isSafeImageAddress(std::string_view utf8)
{
    const std::string scheme = addressScheme(utf8);
    if (scheme.empty() || scheme == "http" || scheme == "https")
        return true;
    return scheme == "data" && isDecodablePictureData(utf8);
}

bool isActiveElement(const Node& n)
{
    if (n.ns != Namespace::Html)
        return true;
    // Tags are compared exactly with these lower-case names; unlike attribute names, they are not
    // lowered first.
    return among(n.tag, {"script",   "style",  "iframe", "frame",    "frameset", "object",  "embed",
                         "applet",   "param",  "xmp",    "plaintext", "noscript", "noembed", "noframes",
                         "template", "listing", "svg",   "math",     "base",     "link",    "meta",
                         "keygen",   "portal"});
}

// The root's children are judged, not the root itself: its own tag and attributes stay as they
// are.
void removeActiveContent(Node& root)
{
    // A list of pending nodes takes the place of recursion, so deeply nested markup does not use
    // up the call stack. The order of visits does not matter, as each node's children are handled
    // on their own.
    std::vector<Node*> pending{&root};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        std::vector<std::unique_ptr<Node>> kept;
        kept.reserve(n->children.size());
        for (auto& child : n->children) {
            if (child->kind == NodeKind::Comment ||
                (child->kind == NodeKind::Element && isActiveElement(*child))) {
                destroyTree(std::move(child));
                continue;
            }
            if (child->kind == NodeKind::Element) {
                cleanAttributes(*child);
                // The plain pointer is taken before the move below empties `child`. It stays
                // valid, since moving a unique_ptr does not move the node it owns.
                pending.push_back(child.get());
            }
            kept.push_back(std::move(child));
        }
        n->children = std::move(kept);
    }
}

} // namespace qm::html
