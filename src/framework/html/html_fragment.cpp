#include "framework/html/html_fragment.h"

#include "framework/html/libxml_library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace qm::html {

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool asciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool anyOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// SVG's element names that are written in camel case; the parser reads
// every name in lower case.
std::string svgTagName(std::string name)
{
    static constexpr std::string_view camel[] = {
        "altGlyph",       "altGlyphDef",      "altGlyphItem",        "animateColor",     "animateMotion",
        "animateTransform", "clipPath",       "feBlend",             "feColorMatrix",    "feComponentTransfer",
        "feComposite",    "feConvolveMatrix", "feDiffuseLighting",   "feDisplacementMap", "feDistantLight",
        "feDropShadow",   "feFlood",          "feFuncA",             "feFuncB",          "feFuncG",
        "feFuncR",        "feGaussianBlur",   "feImage",             "feMerge",          "feMergeNode",
        "feMorphology",   "feOffset",         "fePointLight",        "feSpecularLighting", "feSpotLight",
        "feTile",         "feTurbulence",     "foreignObject",       "glyphRef",         "linearGradient",
        "radialGradient", "textPath"};
    for (std::string_view c : camel)
        if (lower(std::string(c)) == name)
            return std::string(c);
    return name;
}

// HTML elements that end SVG or MathML content where they appear.
bool leavesForeignContent(std::string_view tag)
{
    return anyOf(tag, {"b",  "big", "blockquote", "body", "br",     "center", "code", "dd",     "div", "dl",
                       "dt", "em",  "embed",      "h1",   "h2",     "h3",     "h4",   "h5",     "h6",  "head",
                       "hr", "i",   "img",        "li",   "listing", "menu",  "meta", "nobr",   "ol",  "p",
                       "pre", "ruby", "s",        "small", "span",  "strong", "strike", "sub",  "sup", "table",
                       "tt", "u",   "ul",         "var",  "font",   "form",   "input", "a",     "iframe", "button"});
}

// The namespace of an element named `tag` whose parent is `parent`: SVG
// inside <svg>, MathML inside <math>, HTML again inside the elements of
// those that hold HTML (and for the HTML elements that end them).
Namespace namespaceOf(const Node& parent, std::string_view tag)
{
    if (tag == "svg")
        return Namespace::Svg;
    if (tag == "math")
        return Namespace::MathMl;
    switch (parent.ns) {
    case Namespace::Html: return Namespace::Html;
    case Namespace::Svg:
        if (leavesForeignContent(tag) || anyOf(parent.tag, {"foreignObject", "desc", "title"}))
            return Namespace::Html;
        return Namespace::Svg;
    case Namespace::MathMl:
        if (leavesForeignContent(tag) || anyOf(parent.tag, {"mi", "mo", "mn", "ms", "mtext"}))
            return Namespace::Html;
        if (parent.tag == "annotation-xml") {
            const std::string* enc = parent.attr("encoding");
            const std::string e = enc ? lower(*enc) : std::string();
            if (e == "text/html" || e == "application/xhtml+xml")
                return Namespace::Html;
        }
        return Namespace::MathMl;
    }
    return Namespace::Html;
}

// HTML's void elements: they never hold content (the parser knows only some
// of them, and would put what follows the others inside).
bool isVoidTag(std::string_view tag)
{
    return anyOf(tag, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
                       "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Parts of a table, which HTML ignores outside one.
bool isTablePart(std::string_view tag)
{
    return anyOf(tag, {"tr", "td", "th", "tbody", "thead", "tfoot", "caption", "col", "colgroup"});
}

// The document's own elements, which a fragment holds at most as their
// content.
bool isDocumentPart(std::string_view tag)
{
    return tag == "html" || tag == "head" || tag == "body";
}

const char* chars(const xmlChar* s)
{
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Elements kept nested at most this deep; deeper ones give their content to
// what holds them. Rich-text layout spends time that grows with the square
// of the depth, and no real document comes close to it.
constexpr int kMaxKeptDepth = 128;
// Tables kept nested at most this deep; a table nested deeper, and every
// part of it, gives its content to what holds it. Qt's text layout takes
// about twice as long for every further level of nested tables (22 levels
// held the window for minutes).
constexpr int kMaxTableDepth = 5;

bool endsALine(Namespace ns, std::string_view tag);

// Elements whose content is no text a reader sees: past the kept depth they
// go with their content instead of leaving it as text.
bool holdsNoText(const Node& parent, std::string_view tag)
{
    return namespaceOf(parent, tag) != Namespace::Html || tag == "script" || tag == "style" || tag == "template";
}

// Ends the line that `parent`'s content has reached with a <br>, unless it
// holds nothing yet or already ends with one.
void endLineIn(Node& parent)
{
    if (parent.children.empty() || parent.children.back()->isElement("br"))
        return;
    auto br = std::make_unique<Node>();
    br->kind = NodeKind::Element;
    br->tag = "br";
    br->parent = &parent;
    parent.children.push_back(std::move(br));
}

struct CopyStep {
    xmlNode* x = nullptr; // the node to copy, then its next siblings; null for an end of a flattened block
    Node* parent = nullptr;
    int depth = 0;  // elements kept around `parent`
    int tables = 0; // tables parsed around `parent`, kept or flattened
    std::size_t mark = 0; // an end of a flattened block: how many children the parent had when it began
};

// Copies the parsed node `first` and its next siblings under `to`, without
// recursion. An element whose name is not one (anything but letters, digits
// and hyphens after a first letter) is no element: its content takes its
// place, and so does the content of an element nested past the kept depth or
// of a table nested past the kept table depth; such a block's content then
// ends with a line break, so the words of two flattened blocks never run
// together.
void copyNodes(xmlNode* first, Node* to)
{
    std::vector<CopyStep> work{{first, to, 0, 0, 0}};
    while (!work.empty()) {
        const CopyStep step = work.back();
        work.pop_back();
        Node* parent = step.parent;
        if (!step.x) {
            if (parent->children.size() > step.mark)
                endLineIn(*parent);
            continue;
        }
        xmlNode* x = step.x;
        // The next sibling is copied after this node's content (document
        // order within one parent is kept because each parent's children are
        // appended one by one).
        if (x->next)
            work.push_back({x->next, parent, step.depth, step.tables, 0});
        switch (x->type) {
        case XML_ELEMENT_NODE: {
            std::string tag = lower(chars(x->name));
            const Namespace ns = namespaceOf(*parent, tag);
            const bool html = ns == Namespace::Html;
            const bool table = html && tag == "table";
            const int tables = step.tables + (table ? 1 : 0);
            if (!isElementName(tag) ||
                (html && ((isTablePart(tag) && step.tables == 0) || isDocumentPart(tag)))) {
                if (x->children)
                    work.push_back({x->children, parent, step.depth, tables, 0});
                break;
            }
            const bool isVoid = html && isVoidTag(tag);
            const bool tooDeep = step.depth >= kMaxKeptDepth && !isVoid;
            if (tooDeep && holdsNoText(*parent, tag))
                break;
            if (tooDeep || (html && (table || isTablePart(tag)) && tables > kMaxTableDepth)) {
                // Flattened: the content takes the element's place, a block's
                // on lines of its own.
                if (endsALine(ns, tag)) {
                    endLineIn(*parent);
                    work.push_back({nullptr, parent, 0, 0, parent->children.size()});
                }
                if (x->children)
                    work.push_back({x->children, parent, step.depth, tables, 0});
                break;
            }
            auto n = std::make_unique<Node>();
            n->kind = NodeKind::Element;
            n->parent = parent;
            std::size_t attributes = 0;
            for (xmlAttr* a = x->properties; a; a = a->next)
                ++attributes;
            n->attrs.reserve(attributes);
            for (xmlAttr* a = x->properties; a; a = a->next) {
                std::string name = lower(chars(a->name));
                if (!isAttributeName(name) || n->attr(name))
                    continue;
                // A value is one text as the parser gives it (read in place);
                // any other is read whole.
                const xmlNode* only = a->children;
                if (!only || (only->type == XML_TEXT_NODE && !only->next)) {
                    n->attrs.emplace_back(std::move(name), only ? chars(only->content) : "");
                    continue;
                }
                xmlChar* value = libxml()->nodeGetContent(reinterpret_cast<xmlNode*>(a));
                n->attrs.emplace_back(std::move(name), chars(value));
                (*libxml()->free)(value);
            }
            n->ns = ns;
            n->tag = ns == Namespace::Svg ? svgTagName(std::move(tag)) : std::move(tag);
            Node* raw = n.get();
            if (!isVoid) {
                std::size_t children = 0;
                for (const xmlNode* c = x->children; c; c = c->next)
                    ++children;
                raw->children.reserve(children);
            }
            parent->children.push_back(std::move(n));
            // What the parser put inside a void element follows it.
            if (x->children) {
                if (isVoid)
                    work.push_back({x->children, parent, step.depth, tables, 0});
                else
                    work.push_back({x->children, raw, step.depth + 1, tables, 0});
            }
            break;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: {
            // Adjacent texts (a text and a script's data) read as one.
            if (!parent->children.empty() && parent->children.back()->kind == NodeKind::Text) {
                parent->children.back()->text += chars(x->content);
                break;
            }
            auto n = std::make_unique<Node>();
            n->kind = NodeKind::Text;
            n->parent = parent;
            n->text = chars(x->content);
            parent->children.push_back(std::move(n));
            break;
        }
        case XML_COMMENT_NODE: {
            auto n = std::make_unique<Node>();
            n->kind = NodeKind::Comment;
            n->parent = parent;
            n->text = chars(x->content);
            parent->children.push_back(std::move(n));
            break;
        }
        default: // processing instructions, document types: not content
            break;
        }
    }
}

// Markup the parser nests deeper than this is not read as HTML: the
// parser's time grows with the depth for every tag it reads (a hostile
// message of a megabyte would freeze the window for minutes), and no real
// message comes close to it. The depth is that of the tree the parser builds,
// measured as it builds it, whatever the tags look like.
constexpr int kMaxNesting = 1000;

// What the parser may spend on a fragment, checked as it parses; past it
// the parse stops and the fragment is kept as text only.
struct ParseBounds {
    std::size_t repairBudget = 0;
    std::size_t repairWork = 0;
    bool exceeded = false;
};

// The parser's start of an element, refused (and the parse stopped) when the
// tree it builds would nest deeper than the limit; <html> and <body> hold the
// fragment.
void startElementWithinDepth(void* context, const xmlChar* name, const xmlChar** attributes)
{
    auto* parser = static_cast<htmlParserCtxtPtr>(context);
    if (parser->nodeNr - 2 >= kMaxNesting) {
        static_cast<ParseBounds*>(parser->_private)->exceeded = true;
        libxml()->stopParser(parser);
        return;
    }
    libxml()->saxStartElement(context, name, attributes);
}

// An end tag that matches no open element makes the parser search every
// element it holds open: together such searches may take a few steps per
// byte of the markup, not time that grows with the square of its size.
void countRepairs(void* state, xmlErrorPtr error)
{
    auto* bounds = static_cast<ParseBounds*>(state);
    if (!error || error->code != XML_ERR_TAG_NAME_MISMATCH || !error->ctxt)
        return;
    auto* ctxt = static_cast<htmlParserCtxtPtr>(error->ctxt);
    bounds->repairWork += std::size_t(std::max(ctxt->nameNr, 0));
    if (bounds->repairWork > bounds->repairBudget && !bounds->exceeded) {
        bounds->exceeded = true;
        libxml()->stopParser(ctxt);
    }
}

bool asciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The parser reads tag names of letters, digits and ":_.-" and drops a
// prefix ("o:p" reads as "p"). A tag whose name holds anything but letters,
// digits and hyphens is no element, so it goes before parsing: its content
// stays as the content of what holds it. Returns where the tag at `lt` (a
// '<') ends, or npos when the name there is an element's name (or no name).
std::size_t endOfForeignTag(std::string_view s, std::size_t lt)
{
    std::size_t i = lt + 1;
    if (i < s.size() && s[i] == '/')
        ++i;
    if (i >= s.size() || !asciiLetter(s[i]))
        return std::string_view::npos;
    bool foreign = false;
    while (i < s.size() && (asciiAlnum(s[i]) || s[i] == ':' || s[i] == '_' || s[i] == '.' || s[i] == '-')) {
        foreign = foreign || !(asciiAlnum(s[i]) || s[i] == '-');
        ++i;
    }
    if (!foreign)
        return std::string_view::npos;
    // The rest of the tag: attributes, whose quoted values may hold '>'.
    char quote = 0;
    bool afterEquals = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '>') {
            return i + 1;
        } else if ((c == '"' || c == '\'') && afterEquals) {
            quote = c;
            afterEquals = false;
        } else if (c == '=') {
            afterEquals = true;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            afterEquals = false;
        }
    }
    return s.size();
}

// What HTML reads as a bogus comment, up to the next '>': "<!" that opens
// neither a comment nor a document type (so "<![CDATA[" too), "<?", and "</"
// before anything but a letter or '>'. Returns where it ends, or npos.
std::size_t endOfBogusComment(std::string_view s, std::size_t lt)
{
    const std::string_view rest = s.substr(lt);
    bool bogus = false;
    if (rest.size() >= 2 && rest[1] == '!') {
        const std::string head = lower(std::string(rest.substr(2, 7)));
        bogus = rest.substr(2, 2) != "--" && head != "doctype";
    } else if (rest.size() >= 2 && rest[1] == '?') {
        bogus = true;
    } else if (rest.size() >= 3 && rest[1] == '/') {
        bogus = !asciiLetter(rest[2]) && rest[2] != '>';
    }
    if (!bogus)
        return std::string_view::npos;
    const std::size_t gt = s.find('>', lt + 2);
    return gt == std::string_view::npos ? s.size() : gt + 1;
}

// The input as the parser reads it: invalid UTF-8 and NUL become U+FFFD
// (the parser would otherwise read the rest as Latin-1, or stop), the empty
// end tag "</>", which HTML ignores, goes, and so do bogus comments and
// tags whose names are not an element's.
std::string readableMarkup(std::string_view in)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    const auto cont = [&](std::size_t i) { return i < in.size() && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == 0) {
            out += replacement;
            ++i;
        } else if (c < 0x80) {
            if (c == '<') {
                if (in.substr(i, 3) == "</>") {
                    i += 3;
                    continue;
                }
                if (const std::size_t end = endOfBogusComment(in, i); end != std::string_view::npos) {
                    i = end;
                    continue;
                }
                if (const std::size_t end = endOfForeignTag(in, i); end != std::string_view::npos) {
                    i = end;
                    continue;
                }
            }
            // The plain text up to the next byte that needs a look of its own.
            std::size_t end = i + 1;
            while (end < in.size() && in[end] != '<' && in[end] != '\0' && static_cast<unsigned char>(in[end]) < 0x80)
                ++end;
            out.append(in.substr(i, end - i));
            i = end;
        } else {
            std::size_t len = 0;
            if (c >= 0xC2 && c <= 0xDF)
                len = 2;
            else if (c >= 0xE0 && c <= 0xEF)
                len = 3;
            else if (c >= 0xF0 && c <= 0xF4)
                len = 4;
            bool ok = len > 0;
            for (std::size_t k = 1; ok && k < len; ++k)
                ok = cont(i + k);
            if (ok && len >= 3) {
                const auto c1 = static_cast<unsigned char>(in[i + 1]);
                // No overlong forms, no surrogates, nothing past U+10FFFF.
                ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0) && !(c == 0xF0 && c1 < 0x90) &&
                     !(c == 0xF4 && c1 >= 0x90);
            }
            if (ok) {
                out.append(in.substr(i, len));
                i += len;
            } else {
                out += replacement;
                ++i;
            }
        }
    }
    return out;
}

} // namespace

bool isElementName(std::string_view name)
{
    if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return asciiAlnum(c) || c == '-'; });
}

bool isAttributeName(std::string_view name)
{
    if (name.empty() || !(asciiAlnum(name[0]) || name[0] == '_'))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return asciiAlnum(c) || c == '-' || c == '_' || c == ':' || c == '.'; });
}

void destroyTree(std::unique_ptr<Node> top)
{
    top.reset();
}

Node::~Node()
{
    // The descendants are freed one by one from a list, each once its own
    // children are on the list, so no destructor runs inside another.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> n = std::move(pending.back());
        pending.pop_back();
        for (auto& c : n->children)
            pending.push_back(std::move(c));
        n->children.clear();
    }
}

namespace {

bool isVoid(const Node& n)
{
    if (n.ns != Namespace::Html)
        return false;
    static const char* const names[] = {"area",  "base",  "basefont", "bgsound", "br",   "col",    "embed",
                                        "frame", "hr",    "img",      "input",   "keygen", "link", "meta",
                                        "param", "source", "track",   "wbr"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* v) { return n.tag == v; });
}

bool isRawText(const Node& n)
{
    // The elements whose content the parser reads as it is, in any
    // namespace; every other text is written escaped, so that it reads back
    // the same.
    return n.tag == "style" || n.tag == "script";
}

void escapeInto(std::string& out, const std::string& text, bool attribute)
{
    out.reserve(out.size() + text.size());
    const auto special = [attribute](char c) {
        return c == '&' || c == '\xC2' || c == '<' || c == '>' || (attribute && c == '"');
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // What needs no escape is written as it is, up to the next byte that may.
        std::size_t plain = i;
        while (plain < text.size() && !special(text[plain]))
            ++plain;
        out.append(text, i, plain - i);
        i = plain;
        if (i == text.size())
            break;
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            out += "&nbsp;";
            ++i;
        } else if (attribute && c == '"') {
            out += "&quot;";
        } else if (c == '<') {
            out += "&lt;"; // in an attribute too: markup is read before its tags are
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
}

} // namespace

const std::string* Node::attr(std::string_view name) const
{
    for (const auto& [k, v] : attrs)
        if (k == name)
            return &v;
    return nullptr;
}

void Node::setAttr(std::string_view name, std::string value)
{
    for (auto& [k, v] : attrs)
        if (k == name) {
            v = std::move(value);
            return;
        }
    attrs.emplace_back(std::string(name), std::move(value));
}

bool Node::removeAttr(std::string_view name)
{
    const auto before = attrs.size();
    std::erase_if(attrs, [&](const auto& a) { return a.first == name; });
    return attrs.size() != before;
}

Fragment::Fragment() : root_(std::make_unique<Node>())
{
    root_->kind = NodeKind::Element;
    root_->tag = "div";
}

Fragment::~Fragment() = default;
Fragment::Fragment(Fragment&&) noexcept = default;
Fragment& Fragment::operator=(Fragment&&) noexcept = default;

namespace {

// Markup too deep to parse, kept as its text with the markup left out (tags
// dropped, never interpreted), which is safe to show and cheap to make.
Fragment textOnly(std::string_view utf8)
{
    Fragment f;
    auto text = std::make_unique<Node>();
    text->kind = NodeKind::Text;
    text->parent = &f.root();
    bool inTag = false;
    for (char c : utf8) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            text->text += c;
    }
    // The common character references read as what they stand for.
    static const std::pair<std::string_view, std::string_view> refs[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
    for (const auto& [ref, ch] : refs)
        for (std::size_t at = text->text.find(ref); at != std::string::npos; at = text->text.find(ref, at + ch.size()))
            text->text.replace(at, ref.size(), ch);
    f.root().children.push_back(std::move(text));
    return f;
}

} // namespace

Fragment Fragment::parse(std::string_view utf8)
{
    if (utf8.empty())
        return Fragment();
    const LibXml* const xml = libxml();
    if (!xml)
        return textOnly(utf8);
    const std::string document = "<html><body>" + readableMarkup(utf8);
    // libxml2's HTML parser, which repairs what it cannot read and never
    // stops the program over an input. NOIMPLIED and the explicit <body>
    // keep the fragment's first text out of an implied paragraph; HUGE lets
    // it nest as deep as the limit above allows (the parser's own limit would
    // cut the document short, unseen) and hold texts of any length.
    std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> ctxt(xml->htmlNewParserCtxt(), xml->htmlFreeParserCtxt);
    if (!ctxt)
        return Fragment();
    ParseBounds bounds;
    bounds.repairBudget = 16 * document.size() + 65536;
    ctxt->_private = &bounds;
    ctxt->sax->startElement = startElementWithinDepth;
    // The parser reports each stray end tag as an error, to this thread's
    // handler for the time of the parse.
    const xmlStructuredErrorFunc previousHandler = *xml->structuredError();
    void* const previousContext = *xml->structuredErrorContext();
    xml->setStructuredErrorFunc(&bounds, countRepairs);
    htmlDocPtr doc = xml->htmlCtxtReadMemory(ctxt.get(), document.data(), int(document.size()), nullptr, "UTF-8",
                                        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                            HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED |
                                            XML_PARSE_HUGE);
    xml->setStructuredErrorFunc(previousContext, previousHandler);
    ctxt.reset(); // its buffers go before the many small nodes do
    if (bounds.exceeded) {
        xml->freeDoc(doc);
        return textOnly(utf8);
    }
    Fragment f;
    if (!doc)
        return f;
    // The fragment's nodes: the body's children, and whatever the parser
    // put beside the body (content after a "</body>" or a "</html>").
    for (xmlNode* top = doc->children; top; top = top->next) {
        if (top->type != XML_ELEMENT_NODE || lower(chars(top->name)) != "html")
            continue;
        for (xmlNode* part = top->children; part; part = part->next) {
            const std::string name = part->type == XML_ELEMENT_NODE ? lower(chars(part->name)) : std::string();
            if (name == "head")
                continue;
            if (name == "body") {
                copyNodes(part->children, f.root_.get());
            } else {
                xmlNode* next = part->next;
                part->next = nullptr; // this one node alone
                copyNodes(part, f.root_.get());
                part->next = next;
            }
        }
    }
    xml->freeDoc(doc);
    return f;
}

Fragment Fragment::parse(const QString& html)
{
    const QByteArray utf8 = html.toUtf8();
    return parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void serializeNode(const Node& top, std::string& out)
{
    // An explicit stack: (node, whether its end is due).
    std::vector<std::pair<const Node*, bool>> stack{{&top, false}};
    while (!stack.empty()) {
        auto [n, closing] = stack.back();
        stack.pop_back();
        if (closing) {
            if (!isElementName(n->tag))
                continue;
            out += "</";
            out += n->tag;
            out += '>';
            continue;
        }
        switch (n->kind) {
        case NodeKind::Text: {
            const Node* p = n->parent;
            if (p && isRawText(*p))
                out += n->text;
            else
                escapeInto(out, n->text, false);
            break;
        }
        case NodeKind::Comment:
            out += "<!--";
            out += n->text;
            out += "-->";
            break;
        case NodeKind::Element:
            // A name that is not one would carry markup of its own into the
            // output: such a node writes only its content.
            if (!isElementName(n->tag)) {
                stack.emplace_back(n, true);
                for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                    stack.emplace_back(it->get(), false);
                break;
            }
            out += '<';
            out += n->tag;
            for (const auto& [k, v] : n->attrs) {
                if (!isAttributeName(k))
                    continue;
                out += ' ';
                out += k;
                out += "=\"";
                escapeInto(out, v, true);
                out += '"';
            }
            out += '>';
            if (isVoid(*n))
                break;
            stack.emplace_back(n, true);
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                stack.emplace_back(it->get(), false);
            break;
        }
    }
}

std::string Fragment::serialize() const
{
    std::string out;
    for (const auto& c : root_->children)
        serializeNode(*c, out);
    return out;
}

QString Fragment::toHtml() const
{
    const std::string s = serialize();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string Fragment::textContent() const
{
    std::string out;
    std::vector<const Node*> stack;
    for (auto it = root_->children.rbegin(); it != root_->children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->kind == NodeKind::Text) {
            out += n->text;
        } else if (n->kind == NodeKind::Element) {
            if (n->ns == Namespace::Html && (n->tag == "script" || n->tag == "style" || n->tag == "template"))
                continue;
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return out;
}

namespace {

bool endsALine(Namespace ns, std::string_view tag)
{
    static constexpr std::string_view blocks[] = {
        "address", "article", "aside", "blockquote", "br", "caption", "dd", "details", "dialog", "div", "dl", "dt",
        "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr",
        "legend", "li", "main", "nav", "ol", "p", "pre", "section", "summary", "table", "tbody", "td", "tfoot", "th",
        "thead", "tr", "ul"};
    return ns == Namespace::Html && std::find(std::begin(blocks), std::end(blocks), tag) != std::end(blocks);
}

} // namespace

std::string Fragment::readableText() const
{
    std::string out;
    // A null node marks the end of a block whose children were pushed.
    std::vector<const Node*> stack;
    const auto breakLine = [&] {
        if (!out.empty() && out.back() != '\n')
            out += '\n';
    };
    for (auto it = root_->children.rbegin(); it != root_->children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n) {
            breakLine();
        } else if (n->kind == NodeKind::Text) {
            out += n->text;
        } else if (n->kind == NodeKind::Element) {
            if (n->ns == Namespace::Html && (n->tag == "script" || n->tag == "style" || n->tag == "template"))
                continue;
            const bool block = endsALine(n->ns, n->tag);
            if (block) {
                breakLine();
                stack.push_back(nullptr);
            }
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return out;
}

} // namespace qm::html
