#include "features/email/mail_html.h"

#include "core/models/email_text.h"
#include "framework/html/html_fragment.h"
#include "framework/html/html_safety.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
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

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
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

// HTML elements kept as they are (with the attributes they are allowed).
bool knownElement(const Node& n)
{
    return n.ns == Namespace::Html &&
           among(n.tag, {"a",      "abbr",   "acronym", "address", "article", "aside",   "b",          "bdi",
                         "bdo",    "big",    "blockquote", "br",   "caption", "center",  "cite",       "code",
                         "col",    "colgroup", "dd",    "del",     "details", "dfn",     "div",        "dl",
                         "dt",     "em",     "fieldset", "figcaption", "figure", "font", "footer",     "h1",
                         "h2",     "h3",     "h4",      "h5",      "h6",      "header",  "hgroup",     "hr",
                         "i",      "img",    "ins",     "kbd",     "label",   "legend",  "li",         "main",
                         "mark",   "nav",    "ol",      "p",       "pre",     "q",       "rp",         "rt",
                         "ruby",   "s",      "samp",    "section", "small",   "span",    "strike",     "strong",
                         "sub",    "summary", "sup",    "table",   "tbody",   "td",      "tfoot",      "th",
                         "thead",  "time",   "tr",      "tt",      "u",       "ul",      "var",        "wbr"});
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

// Attributes a kept element keeps; every other one goes (event handlers,
// namespaced and invented attributes, addresses other than these two).
bool knownAttribute(const Node& n, const std::string& name)
{
    if (name == "href")
        return n.tag == "a";
    if (name == "src")
        return n.tag == "img";
    return among(name, {"abbr",   "align",   "alt",     "axis",   "bgcolor", "border", "cellpadding", "cellspacing",
                        "char",   "charoff", "class",   "clear",  "color",   "cols",   "colspan",     "compact",
                        "datetime", "dir",   "face",    "frame",  "headers", "height", "hspace",      "id",
                        "lang",   "name",    "noshade", "nowrap", "open",    "reversed", "rowspan",   "rules",
                        "scope",  "size",    "span",    "start",  "style",   "summary", "target",     "title",
                        "type",   "valign",  "value",   "vspace", "width"});
}

// A link's address may stay when its scheme, read as browsers read it
// (without Unicode spaces and controls: "java\tscript:", "\u2028javascript:"),
// is http, https, mailto or tel. An address without a scheme goes too.
bool allowedLink(const std::string& value)
{
    return html::isSafeLinkAddress(value, false);
}

std::string withoutCssComments(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '/' && i + 1 < value.size() && value[i + 1] == '*') {
            const std::size_t end = value.find("*/", i + 2);
            if (end == std::string::npos)
                break; // an open comment runs to the end
            i = end + 1;
            continue;
        }
        out += value[i];
    }
    return out;
}

// The inline style that may stay, or nothing. Comments go first (they could
// split a word: "u/**/rl("); a value still holding a backslash (a CSS escape:
// "u\rl(") goes whole, as does one that imports, evaluates or binds code;
// every url(...) reads "none".
std::optional<std::string> cleanStyle(const std::string& value)
{
    std::string css = value.find("/*") == std::string::npos ? value : withoutCssComments(value);
    if (css.find('\\') != std::string::npos)
        return std::nullopt;
    std::string squeezed;
    squeezed.reserve(css.size());
    for (char c : css)
        if (static_cast<unsigned char>(c) > 0x20)
            squeezed += lowerAscii(c);
    if (squeezed.find("expression(") != std::string::npos || squeezed.find("@import") != std::string::npos ||
        squeezed.find("behavior:") != std::string::npos || squeezed.find("-moz-binding") != std::string::npos ||
        squeezed.find("javascript:") != std::string::npos)
        return std::nullopt;
    if (lowerAscii(css).find("url(") != std::string::npos) {
        static const QRegularExpression url(QStringLiteral("url\\([^)]*\\)"), QRegularExpression::CaseInsensitiveOption);
        QString v = QString::fromStdString(css);
        v.replace(url, QStringLiteral("none"));
        css = v.toStdString();
    }
    return css;
}

void cleanAttributes(Node& n)
{
    std::erase_if(n.attrs, [&](std::pair<std::string, std::string>& a) {
        const std::string name = lowerAscii(a.first);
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
    const std::string src(srcValue ? trimmedView(*srcValue) : std::string_view());
    if (startsWith(src, "data:image/") || (allowRemoteImages && loadable(src))) {
        cleanAttributes(*image);
        return image;
    }
    const std::string* altValue = image->attr("alt");
    const std::string_view alt = altValue ? trimmedView(*altValue) : std::string_view();
    std::unique_ptr<Node> text;
    if (!alt.empty()) {
        text = std::make_unique<Node>();
        text->kind = html::NodeKind::Text;
        text->text = "[" + std::string(alt) + "]";
    }
    html::destroyTree(std::move(image));
    return text;
}

QString cleanOnce(const QString& htmlText, bool allowRemoteImages)
{
    html::Fragment doc = html::Fragment::parse(htmlText);

    // Each element's children are decided together and the kept ones are
    // written back at once, so the work stays linear however many nodes go.
    std::vector<Node*> pending{&doc.root()};
    while (!pending.empty()) {
        Node* parent = pending.back();
        pending.pop_back();
        std::deque<std::unique_ptr<Node>> queue(std::make_move_iterator(parent->children.begin()),
                                                std::make_move_iterator(parent->children.end()));
        parent->children.clear();
        std::vector<std::unique_ptr<Node>> kept;
        kept.reserve(queue.size());
        while (!queue.empty()) {
            std::unique_ptr<Node> child = std::move(queue.front());
            queue.pop_front();
            if (child->kind == html::NodeKind::Text) {
                kept.push_back(std::move(child));
                continue;
            }
            if (child->kind != html::NodeKind::Element || removedWhole(*child)) {
                html::destroyTree(std::move(child)); // comments, CDATA and the removed elements
                continue;
            }
            if (!knownElement(*child)) {
                // An element we do not know goes; its children take its place
                // and are decided in turn.
                for (auto it = child->children.rbegin(); it != child->children.rend(); ++it)
                    queue.push_front(std::move(*it));
                child->children.clear();
                continue;
            }
            if (child->tag == "img") {
                if (auto kept_ = decideImage(std::move(child), allowRemoteImages))
                    kept.push_back(std::move(kept_));
                continue;
            }
            cleanAttributes(*child);
            pending.push_back(child.get());
            kept.push_back(std::move(child));
        }
        // Texts that now stand side by side are one text, as a parse of the
        // result would make them.
        std::vector<std::unique_ptr<Node>> merged;
        merged.reserve(kept.size());
        for (auto& k : kept) {
            if (k->kind == html::NodeKind::Text && !merged.empty() && merged.back()->kind == html::NodeKind::Text) {
                merged.back()->text += k->text;
                continue;
            }
            k->parent = parent;
            merged.push_back(std::move(k));
        }
        parent->children = std::move(merged);
    }
    return doc.toHtml();
}

// Text only, written as a text node: what markup the cleaner cannot settle
// becomes.
QString escapedText(const QString& htmlText)
{
    html::Fragment doc;
    auto text = std::make_unique<Node>();
    text->kind = html::NodeKind::Text;
    text->text = html::Fragment::parse(htmlText).textContent();
    text->parent = &doc.root();
    doc.root().children.push_back(std::move(text));
    return doc.toHtml();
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
    // The result must read the same when it is parsed and cleaned again:
    // markup the parser repairs (foster parenting, implied elements) can
    // change meaning on a second parse, so the cleaning runs until it is
    // stable, and what does not settle is kept as text only.
    QString clean = cleanOnce(htmlText, allowRemoteImages);
    for (int pass = 0; pass < 3; ++pass) {
        QString again = cleanOnce(clean, allowRemoteImages);
        if (again == clean)
            return clean;
        clean = std::move(again);
    }
    return escapedText(clean);
}

} // namespace qm
