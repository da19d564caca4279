#include "framework/html/html_fragment.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace qm::html {

namespace {

// Gumbo's memory comes from blocks that are all freed at once when the parse
// is done: faster than one free per node, and it spares gumbo's recursive
// tree destruction, which a deeply nested hostile message would overflow.
class Arena {
public:
    ~Arena()
    {
        for (char* b : blocks_)
            std::free(b);
    }
    void* allocate(std::size_t size)
    {
        size = (size + 15) & ~std::size_t(15);
        if (size > kBlock / 4) {
            char* big = static_cast<char*>(std::malloc(size));
            blocks_.push_back(big);
            return big;
        }
        if (!current_ || used_ + size > kBlock) {
            current_ = static_cast<char*>(std::malloc(kBlock));
            blocks_.push_back(current_);
            used_ = 0;
        }
        void* p = current_ + used_;
        used_ += size;
        return p;
    }

    static void* alloc(void* self, size_t size) { return static_cast<Arena*>(self)->allocate(size); }
    static void release(void*, void*) {}

private:
    static constexpr std::size_t kBlock = 256 * 1024;
    std::vector<char*> blocks_;
    char* current_ = nullptr;
    std::size_t used_ = 0;
};

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string tagName(const GumboElement& e)
{
    if (e.tag != GUMBO_TAG_UNKNOWN) {
        if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
            GumboStringPiece piece = e.original_tag;
            gumbo_tag_from_original_text(&piece);
            if (const char* svg = gumbo_normalize_svg_tagname(&piece))
                return svg;
        }
        return gumbo_normalized_tagname(e.tag);
    }
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name = lower(std::string(piece.data ? piece.data : "", piece.length));
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
        GumboStringPiece p{name.data(), name.size()};
        if (const char* svg = gumbo_normalize_svg_tagname(&p))
            return svg;
    }
    return name;
}

Namespace namespaceOf(GumboNamespaceEnum ns)
{
    switch (ns) {
    case GUMBO_NAMESPACE_SVG: return Namespace::Svg;
    case GUMBO_NAMESPACE_MATHML: return Namespace::MathMl;
    default: return Namespace::Html;
    }
}

std::unique_ptr<Node> makeNode(const GumboNode* g)
{
    auto n = std::make_unique<Node>();
    switch (g->type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        const GumboElement& e = g->v.element;
        n->kind = NodeKind::Element;
        n->ns = namespaceOf(e.tag_namespace);
        n->tag = tagName(e);
        n->attrs.reserve(e.attributes.length);
        for (unsigned i = 0; i < e.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
            n->attrs.emplace_back(a->name, a->value);
        }
        break;
    }
    case GUMBO_NODE_COMMENT:
        n->kind = NodeKind::Comment;
        n->text = g->v.text.text;
        break;
    default: // text, whitespace, CDATA
        n->kind = NodeKind::Text;
        n->text = g->v.text.text;
        break;
    }
    return n;
}

const GumboVector* childrenOf(const GumboNode* g)
{
    if (g->type == GUMBO_NODE_ELEMENT || g->type == GUMBO_NODE_TEMPLATE)
        return &g->v.element.children;
    return nullptr;
}

// Copies gumbo's children of `from` under `to`, without recursion.
void copyChildren(const GumboNode* from, Node* to)
{
    std::vector<std::pair<const GumboNode*, Node*>> work{{from, to}};
    while (!work.empty()) {
        auto [g, n] = work.back();
        work.pop_back();
        const GumboVector* kids = childrenOf(g);
        if (!kids)
            continue;
        n->children.reserve(kids->length);
        for (unsigned i = 0; i < kids->length; ++i) {
            const auto* child = static_cast<const GumboNode*>(kids->data[i]);
            auto node = makeNode(child);
            node->parent = n;
            Node* raw = node.get();
            n->children.push_back(std::move(node));
            if (childrenOf(child))
                work.emplace_back(child, raw);
        }
    }
}

// An upper bound of how deeply the markup nests elements: every start tag
// of an element that is neither void nor closed implicitly by its next
// sibling opens a level, every end tag closes one.
int nestingEstimate(std::string_view s)
{
    static const char* const flat[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                                       "param", "source", "track", "wbr", "p", "li", "dt", "dd", "tr", "td", "th",
                                       "option", "optgroup", "tbody", "thead", "tfoot", "colgroup", "caption"};
    int depth = 0;
    int deepest = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '<')
            continue;
        if (s[i + 1] == '/') {
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        std::size_t j = i + 1;
        while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j])))
            ++j;
        if (j == i + 1)
            continue;
        const std::string name = lower(std::string(s.substr(i + 1, j - i - 1)));
        if (std::any_of(std::begin(flat), std::end(flat), [&](const char* f) { return name == f; }))
            continue;
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

// Markup nested deeper than this is not parsed as HTML: HTML parsers spend
// time that grows with the square of the depth (a hostile message of a
// megabyte would freeze the window for minutes), and no real message comes
// close to it.
constexpr int kMaxNesting = 1000;

} // namespace

void destroyTree(std::unique_ptr<Node> top)
{
    std::vector<std::unique_ptr<Node>> pending;
    pending.push_back(std::move(top));
    while (!pending.empty()) {
        std::unique_ptr<Node> n = std::move(pending.back());
        pending.pop_back();
        if (!n)
            continue;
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
    if (n.ns != Namespace::Html)
        return false;
    static const char* const names[] = {"style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* v) { return n.tag == v; });
}

void escapeInto(std::string& out, const std::string& text, bool attribute)
{
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            out += "&nbsp;";
            ++i;
        } else if (attribute && c == '"') {
            out += "&quot;";
        } else if (!attribute && c == '<') {
            out += "&lt;";
        } else if (!attribute && c == '>') {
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

Fragment::~Fragment()
{
    destroyTree(std::move(root_));
}

Fragment::Fragment(Fragment&&) noexcept = default;
Fragment& Fragment::operator=(Fragment&& other) noexcept
{
    if (this != &other) {
        destroyTree(std::move(root_));
        root_ = std::move(other.root_);
    }
    return *this;
}

Fragment Fragment::parse(std::string_view utf8)
{
    Fragment f;
    if (utf8.empty())
        return f;
    if (nestingEstimate(utf8) > kMaxNesting) {
        // Kept as its text with the markup left out (tags dropped, never
        // interpreted), which is safe to show and cheap to make.
        auto text = std::make_unique<Node>();
        text->kind = NodeKind::Text;
        text->parent = f.root_.get();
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
        f.root_->children.push_back(std::move(text));
        return f;
    }
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::alloc;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options.max_errors = 0;
    options.stop_on_first_error = false;
    GumboOutput* out = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
    // The fragment's nodes are the children of the root <html> element.
    if (out && out->root)
        copyChildren(out->root, f.root_.get());
    // No gumbo_destroy_output: the arena frees everything at once.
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
            out += '<';
            out += n->tag;
            for (const auto& [k, v] : n->attrs) {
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

} // namespace qm::html
