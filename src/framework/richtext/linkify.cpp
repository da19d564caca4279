#include "framework/richtext/linkify.h"

#include "framework/html/html_fragment.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace qm::richtext {

namespace {

using html::Node;
using html::NodeKind;

const QRegularExpression& addressPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(https?://[^\s<>"']+)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// How many characters at the end of an address are punctuation that ends
// the sentence, not the address: one scan back (a pattern anchored at the end
// would try every start of a long run of dots).
qsizetype trailingPunctuation(const QString& address)
{
    static const QString marks = QStringLiteral("),.;:!?\u00A1\u00BF");
    qsizetype n = 0;
    while (n < address.size() && marks.contains(address[address.size() - 1 - n]))
        ++n;
    return n;
}

std::unique_ptr<Node> textNode(const QString& text, Node* parent)
{
    auto node = std::make_unique<Node>();
    node->kind = NodeKind::Text;
    node->text = text.toStdString();
    node->parent = parent;
    return node;
}

std::unique_ptr<Node> linkNode(const QString& address, Node* parent)
{
    // Copied from constants: GCC 12 warns wrongly on short literals assigned to strings.
    static const std::string a("a"), href("href"), target("target"), blank("_blank"), rel("rel"), noopener("noopener");
    auto link = std::make_unique<Node>();
    link->kind = NodeKind::Element;
    link->tag = a;
    link->parent = parent;
    link->attrs.emplace_back(href, address.toStdString());
    link->attrs.emplace_back(target, blank);
    link->attrs.emplace_back(rel, noopener);
    link->children.push_back(textNode(address, link.get()));
    return link;
}

// The pieces a text becomes, or nothing when it holds no address.
std::vector<std::unique_ptr<Node>> linkedPieces(const QString& text, Node* parent)
{
    std::vector<std::unique_ptr<Node>> pieces;
    qsizetype at = 0;
    auto matches = addressPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (match.capturedStart() > at)
            pieces.push_back(textNode(text.mid(at, match.capturedStart() - at), parent));
        QString address = match.captured();
        const qsizetype trailing = trailingPunctuation(address);
        const QString tail = address.right(trailing);
        address.chop(trailing);
        if (address.isEmpty()) {
            pieces.push_back(textNode(tail, parent));
        } else {
            pieces.push_back(linkNode(address, parent));
            if (!tail.isEmpty())
                pieces.push_back(textNode(tail, parent));
        }
        at = match.capturedEnd();
    }
    if (pieces.empty())
        return pieces;
    if (at < text.size())
        pieces.push_back(textNode(text.mid(at), parent));
    return pieces;
}

// Links, code, and elements whose content is not markup (scripts, styles,
// raw text, form text): a link made inside those would be their text, or
// turn live only when the result is parsed again.
bool isSkipped(const Node& node)
{
    if (node.kind != NodeKind::Element)
        return false;
    if (node.ns != html::Namespace::Html)
        return true;
    static const char* const skipped[] = {"a",        "code",     "pre",      "script",   "style",    "textarea",
                                          "xmp",      "plaintext", "noscript", "noembed", "noframes", "template",
                                          "title",    "iframe",   "listing",  "option"};
    return std::any_of(std::begin(skipped), std::end(skipped), [&](const char* t) { return node.tag == t; });
}

// Replaces the texts under `root` that hold addresses, walking with an
// explicit stack (markup written by others may nest deeply); whether any
// text was replaced.
bool linkifyTree(Node& root)
{
    bool changed = false;
    std::vector<Node*> pending{&root};
    while (!pending.empty()) {
        Node& parent = *pending.back();
        pending.pop_back();
        // The children are gathered anew in one pass (replacing each linked
        // text in place would move every later sibling once per text).
        std::vector<std::unique_ptr<Node>> kept;
        kept.reserve(parent.children.size());
        for (auto& child : parent.children) {
            if (child->kind == NodeKind::Element && !isSkipped(*child))
                pending.push_back(child.get());
            if (child->kind == NodeKind::Text) {
                auto pieces = linkedPieces(QString::fromStdString(child->text), &parent);
                if (!pieces.empty()) {
                    for (auto& piece : pieces)
                        kept.push_back(std::move(piece));
                    changed = true;
                    continue;
                }
            }
            kept.push_back(std::move(child));
        }
        parent.children = std::move(kept);
    }
    return changed;
}

} // namespace

QString linkifyHtml(const QString& html)
{
    if (html.isEmpty())
        return {};
    if (!addressPattern().match(html).hasMatch())
        return html;
    html::Fragment fragment = html::Fragment::parse(html);
    if (!linkifyTree(fragment.root()))
        return html;
    return fragment.toHtml();
}

} // namespace qm::richtext
