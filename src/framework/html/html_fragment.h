#pragma once

// HTML fragments as a small tree that code can change and write back.
//
// A fragment is parsed with libxml2's HTML parser as the content of a
// document's body (malformed markup is repaired, never a reason to stop),
// copied into our own nodes, changed in place, and serialised with the HTML
// serialisation rules. The parser knows no SVG or MathML: the copy gives
// elements inside <svg> and <math> their namespace (and SVG names their
// camel case), and HTML elements that end such content are HTML again. Texts are kept as UTF-8 throughout, so a
// large newsletter is parsed and written once without conversions.
//
// The tree's depth is bounded as the parser builds it: markup nested deeper
// than 1,000 levels is kept as its text only, an element nested deeper than
// 128 levels and a table nested inside five others give their content to
// what holds them, so no view lays out, and no walk meets, more.

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::html {

enum class NodeKind { Element, Text, Comment };
enum class Namespace { Html, Svg, MathMl };

struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Frees the descendants without recursion: a deeply nested hostile
    // document would overflow the stack of a recursive destructor.
    ~Node();

    NodeKind kind = NodeKind::Text;
    Namespace ns = Namespace::Html;
    std::string tag;                                        // elements: the lower-case name (SVG keeps its camel case)
    std::vector<std::pair<std::string, std::string>> attrs; // elements: in document order, values decoded
    std::string text;                                       // texts and comments: decoded data
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;

    bool isElement(std::string_view name) const { return kind == NodeKind::Element && tag == name; }
    // The attribute's value, or nullptr when the element has none of that name.
    const std::string* attr(std::string_view name) const;
    void setAttr(std::string_view name, std::string value);
    // Removes every attribute of that name; whether there was one.
    bool removeAttr(std::string_view name);
};

class Fragment {
public:
    // Parses UTF-8 HTML as the children of a <div>; any input gives a tree.
    static Fragment parse(std::string_view utf8);
    static Fragment parse(const QString& html);

    Fragment();
    ~Fragment();
    Fragment(Fragment&&) noexcept;
    Fragment& operator=(Fragment&&) noexcept;

    // The fragment's container: its children are the parsed nodes.
    Node& root() { return *root_; }
    const Node& root() const { return *root_; }

    // The children of the fragment serialised with the HTML rules.
    std::string serialize() const;
    QString toHtml() const;
    // The concatenated data of every text node, leaving out the content of
    // <script>, <style> and <template> (code and style sheets, never text a
    // reader sees).
    std::string textContent() const;
    // The text as a reader sees it: textContent with a line break where a
    // block (paragraph, list item, table cell, heading…) or a <br> ends a
    // line, so the words of two blocks never run together.
    std::string readableText() const;

private:
    std::unique_ptr<Node> root_;
};

// Whether `name` can be an element's name: a letter, then letters, digits and
// hyphens. Nothing else is parsed or written as an element.
bool isElementName(std::string_view name);
// Whether `name` can be an attribute's name (letters, digits, '-', '_', ':',
// '.'); an attribute of another name is neither kept nor written.
bool isAttributeName(std::string_view name);

// Frees a node and everything inside it (without recursion, as every node).
void destroyTree(std::unique_ptr<Node> node);

// Serialises one node (and its descendants) with the HTML rules.
void serializeNode(const Node& node, std::string& out);

} // namespace qm::html
