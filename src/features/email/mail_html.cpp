#include "features/email/mail_html.h"

#include "core/models/email_text.h"
#include "framework/html/html_fragment.h"
#include "framework/html/html_parser_rules.h"
#include "framework/html/html_safety.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace qm {

namespace {

using html::Namespace;
using html::Node;

std::string_view trimmedView(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool among(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool loadable(std::string_view url)
{
    if (startsWith(url, "https://")) {
        const QString host = mailImagePlaceholderHost();
        if (host.isEmpty())
            return true;
        const std::string prefix = "https://" + host.toStdString() + "/";
        return !startsWith(url, prefix);
    }
    return startsWith(url, "http://");
}

// HTML elements kept as they are (with the attributes they are allowed), in
// alphabetical order. <wbr> is not among them: the parser reads what follows
// it as its content, so it would nest deeper with every one.
constexpr std::array<std::string_view, 79> kKeptElements = {
    "a",      "abbr",    "acronym", "address",    "article", "aside",  "b",       "bdi",     "bdo",     "big",
    "blockquote", "br",  "caption", "center",     "cite",    "code",   "col",     "colgroup", "dd",     "del",
    "details", "dfn",    "div",     "dl",         "dt",      "em",     "fieldset", "figcaption", "figure", "font",
    "footer", "h1",      "h2",      "h3",         "h4",      "h5",     "h6",      "header",  "hgroup",  "hr",
    "i",      "img",     "ins",     "kbd",        "label",   "legend", "li",      "main",    "mark",    "nav",
    "ol",     "p",       "pre",     "q",          "rp",      "rt",     "ruby",    "s",       "samp",    "section",
    "small",  "span",    "strike",  "strong",     "sub",     "summary", "sup",    "table",   "tbody",   "td",
    "tfoot",  "th",      "thead",   "time",       "tr",      "tt",     "u",       "ul",      "var"};

static_assert(std::is_sorted(kKeptElements.begin(), kKeptElements.end()));

// The index of a kept element's name, or nothing for any other element.
std::optional<std::size_t> keptElement(const Node& n)
{
    if (n.ns != Namespace::Html)
        return std::nullopt;
    const auto it = std::lower_bound(kKeptElements.begin(), kKeptElements.end(), std::string_view(n.tag));
    if (it == kKeptElements.end() || *it != n.tag)
        return std::nullopt;
    return std::size_t(it - kKeptElements.begin());
}

// Elements removed with everything inside them: active or embedded content,
// elements whose content is raw text or a template (written back, their text
// would turn into live markup on the next parse), form controls, document
// metadata, and all of SVG and MathML (foreign content parses differently
// when read again).
bool removedWhole(const Node& n)
{
    return html::isActiveElement(n) ||
           among(n.tag, {"video", "audio", "source", "track", "picture", "canvas", "textarea", "select", "option",
                         "optgroup", "datalist", "input", "title", "head", "map", "area", "image"});
}

// Attributes a kept element keeps, in alphabetical order; every other one
// goes (event handlers, namespaced and invented attributes, addresses other
// than a link's and an image's).
constexpr std::array<std::string_view, 45> kKeptAttributes = {
    "abbr",    "align",   "alt",     "axis",    "bgcolor",  "border",  "cellpadding", "cellspacing", "char",
    "charoff", "class",   "clear",   "color",   "cols",     "colspan", "compact",     "datetime",    "dir",
    "face",    "frame",   "headers", "height",  "hspace",   "id",      "lang",        "name",        "noshade",
    "nowrap",  "open",    "reversed", "rowspan", "rules",   "scope",   "size",        "span",        "start",
    "style",   "summary", "target",  "title",   "type",     "valign",  "value",       "vspace",      "width"};

static_assert(std::is_sorted(kKeptAttributes.begin(), kKeptAttributes.end()));

// The parser gives attribute names in lower case.
bool knownAttribute(const Node& n, const std::string& name)
{
    if (name == "href")
        return n.tag == "a";
    if (name == "src")
        return n.tag == "img";
    return std::binary_search(kKeptAttributes.begin(), kKeptAttributes.end(), std::string_view(name));
}

// A link's address may stay when its scheme, read as browsers read it
// (without Unicode spaces and controls: "java\tscript:", "\u2028javascript:"),
// is http, https, mailto or tel. An address without a scheme goes too.
bool allowedLink(const std::string& value)
{
    return html::isSafeLinkAddress(value, false);
}

// Every comment reads as one space: it separates what stood around it
// ("u/**/rl(" is two words), and no new comment can open where one stood
// ("/" + comment + "*").
std::string withoutCssComments(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '/' && i + 1 < value.size() && value[i + 1] == '*') {
            const std::size_t end = value.find("*/", i + 2);
            out += ' ';
            if (end == std::string_view::npos)
                break; // an open comment runs to the end
            i = end + 1;
            continue;
        }
        out += value[i];
    }
    return out;
}

// The text in lower case without spaces and controls, as the words below
// are looked for ("U R L (" is "url("), written into `out`.
std::string_view squeezedLower(std::string_view css, std::string& out)
{
    out.resize(css.size());
    std::size_t n = 0;
    for (char c : css)
        if (static_cast<unsigned char>(c) > 0x20)
            out[n++] = lowerAscii(c);
    return std::string_view(out).substr(0, n);
}

bool holdsAny(std::string_view squeezed, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return squeezed.find(w) != std::string_view::npos; });
}

// Whether a declaration may load anything: a url(...) closed or not, or one
// of the other functions that take an address.
bool loadsAnything(std::string_view declaration, std::string& scratch)
{
    return holdsAny(squeezedLower(declaration, scratch), {"url(", "image(", "image-set(", "src("});
}

// The inline style that may stay, or nothing. Comments go first; a value
// still holding a backslash (a CSS escape: "u\rl(") goes whole, as does one
// that imports, evaluates or binds code. Each declaration (what stands
// between two ';') that may load anything goes, however it is written and
// whether or not its parenthesis closes: an open "url(" would read on to the
// end of the value.
std::optional<std::string> cleanStyle(const std::string& value)
{
    std::string css = value.find("/*") == std::string::npos ? value : withoutCssComments(value);
    if (css.find('\\') != std::string::npos)
        return std::nullopt;
    thread_local std::string scratch;
    if (holdsAny(squeezedLower(css, scratch), {"expression(", "@import", "behavior:", "-moz-binding", "javascript:"}))
        return std::nullopt;
    if (!loadsAnything(css, scratch))
        return css;
    std::string kept;
    kept.reserve(css.size());
    bool first = true;
    for (std::size_t at = 0; at <= css.size();) {
        const std::size_t end = std::min(css.find(';', at), css.size());
        const std::string_view declaration = std::string_view(css).substr(at, end - at);
        if (!loadsAnything(declaration, scratch)) {
            if (!first)
                kept += ';';
            kept += declaration;
            first = false;
        }
        at = end + 1;
    }
    if (trimmedView(kept).find_first_not_of(';') == std::string_view::npos)
        return std::nullopt;
    return kept;
}

void cleanAttributes(Node& n)
{
    std::erase_if(n.attrs, [&](std::pair<std::string, std::string>& a) {
        const std::string& name = a.first;
        if (!knownAttribute(n, name))
            return true;
        if (name == "href")
            return !allowedLink(a.second);
        if (name == "style") {
            std::optional<std::string> style = cleanStyle(a.second);
            if (!style)
                return true;
            a.second = std::move(*style);
        }
        return false;
    });
}

// The image itself when it may stay, else its alternative text (or nothing).
std::unique_ptr<Node> decideImage(std::unique_ptr<Node> image, bool allowRemoteImages)
{
    const std::string* srcValue = image->attr("src");
    const std::string_view src = srcValue ? trimmedView(*srcValue) : std::string_view();
    if (startsWith(src, "data:image/") || (allowRemoteImages && loadable(src))) {
        cleanAttributes(*image);
        return image;
    }
    const std::string* altValue = image->attr("alt");
    const std::string_view alt = altValue ? trimmedView(*altValue) : std::string_view();
    if (alt.empty())
        return nullptr;
    auto text = std::make_unique<Node>();
    text->kind = html::NodeKind::Text;
    text->text = "[" + std::string(alt) + "]";
    return text;
}

// What the parser needs to know of each kept element.
struct ElementRules {
    html::ImplicitEnds ends{kKeptElements};
    std::array<bool, kKeptElements.size()> isVoid{};
    std::array<bool, kKeptElements.size()> isTablePart{};
    std::size_t table = 0;

    ElementRules()
    {
        for (std::size_t i = 0; i < kKeptElements.size(); ++i) {
            const std::string_view name = kKeptElements[i];
            isVoid[i] = among(name, {"br", "col", "hr", "img"});
            isTablePart[i] = among(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
            if (name == "table")
                table = i;
        }
    }
};

const ElementRules& elementRules()
{
    static const ElementRules rules;
    return rules;
}

// The cleaned tree, built in document order as the parser builds a tree from
// markup: a start tag that the parser lets end an open element ends it here
// too, and a table part goes outside a table as the parser lets it go. So
// every element holds only children that the parser leaves inside it, texts
// side by side are one text, and the tree written out parses back to itself:
// cleaning the result again changes nothing.
class CleanTree {
public:
    explicit CleanTree(Node& root) : rules_(elementRules()), open_{{&root, kRoot}} {}

    void text(std::unique_ptr<Node> text)
    {
        if (text->text.empty())
            return;
        Node* parent = open_.back().node;
        if (!parent->children.empty() && parent->children.back()->kind == html::NodeKind::Text) {
            parent->children.back()->text += text->text;
            return;
        }
        text->parent = parent;
        parent->children.push_back(std::move(text));
    }

    // Places a kept element (its children taken out) and opens it; the
    // depth at which it is open, or nothing when it holds nothing (a void
    // element) or was left out (a table part outside a table: its content
    // takes its place).
    struct Placed {
        Node* node = nullptr;
        std::size_t depth = 0;
    };
    std::optional<Placed> open(std::unique_ptr<Node> element, std::size_t kind)
    {
        while (open_.size() > 1 && rules_.ends.ends(open_.back().kind, kind))
            popTo(open_.size() - 1);
        if (rules_.isTablePart[kind] && tables_ == 0)
            return std::nullopt;
        Node* parent = open_.back().node;
        Node* raw = element.get();
        raw->parent = parent;
        parent->children.push_back(std::move(element));
        if (rules_.isVoid[kind])
            return std::nullopt;
        open_.push_back({raw, kind});
        if (kind == rules_.table)
            ++tables_;
        return Placed{raw, open_.size() - 1};
    }

    // The element's end: it closes when it is still open.
    void close(const Placed& placed)
    {
        if (placed.depth < open_.size() && open_[placed.depth].node == placed.node)
            popTo(placed.depth);
    }

private:
    static constexpr std::size_t kRoot = std::size_t(-1);
    struct Open {
        Node* node;
        std::size_t kind;
    };

    void popTo(std::size_t depth)
    {
        while (open_.size() > depth) {
            if (open_.back().kind == rules_.table)
                --tables_;
            open_.pop_back();
        }
    }

    const ElementRules& rules_;
    std::vector<Open> open_;
    int tables_ = 0;
};

// One element's children still to be decided, and the element as it was
// placed in the cleaned tree (none for an element that went while its
// content stays).
struct Pending {
    std::vector<std::unique_ptr<Node>> children;
    std::size_t next = 0;
    std::optional<CleanTree::Placed> placed;
};

void clean(html::Fragment& parsed, Node& root, bool allowRemoteImages)
{
    CleanTree tree(root);
    std::vector<Pending> pending;
    pending.push_back({std::move(parsed.root().children), 0, std::nullopt});
    while (!pending.empty()) {
        Pending& top = pending.back();
        if (top.next == top.children.size()) {
            if (top.placed)
                tree.close(*top.placed);
            pending.pop_back();
            continue;
        }
        std::unique_ptr<Node> child = std::move(top.children[top.next++]);
        if (child->kind == html::NodeKind::Text) {
            tree.text(std::move(child));
            continue;
        }
        if (child->kind != html::NodeKind::Element)
            continue; // comments
        const std::optional<std::size_t> kind = keptElement(*child);
        if (!kind) {
            if (removedWhole(*child))
                html::destroyTree(std::move(child));
            else // an element we do not know goes; its content is decided in its place
                pending.push_back({std::move(child->children), 0, std::nullopt});
            continue;
        }
        if (child->tag == "img") {
            if (std::unique_ptr<Node> image = decideImage(std::move(child), allowRemoteImages)) {
                if (image->kind == html::NodeKind::Text) {
                    tree.text(std::move(image));
                } else {
                    tree.open(std::move(image), *kind);
                }
            }
            continue;
        }
        cleanAttributes(*child);
        std::vector<std::unique_ptr<Node>> children = std::move(child->children);
        child->children.clear();
        child->children.reserve(children.size());
        std::optional<CleanTree::Placed> placed = tree.open(std::move(child), *kind);
        pending.push_back({std::move(children), 0, placed});
    }
}

} // namespace

bool isLoadableRemoteImage(const QString& url)
{
    const QByteArray u = url.toUtf8();
    return loadable(std::string_view(u.constData(), std::size_t(u.size())));
}

QString safeEmailHtml(const QString& htmlText, bool allowRemoteImages)
{
    if (htmlText.isEmpty())
        return {};
    html::Fragment parsed = html::Fragment::parse(htmlText);
    html::Fragment cleaned;
    clean(parsed, cleaned.root(), allowRemoteImages);
    return cleaned.toHtml();
}

} // namespace qm
