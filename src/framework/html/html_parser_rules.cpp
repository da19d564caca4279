#include "framework/html/html_parser_rules.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <string>

namespace qm::html {

namespace {

bool named(const xmlNode* n, std::string_view name)
{
    return n && n->type == XML_ELEMENT_NODE && std::string_view(reinterpret_cast<const char*>(n->name)) == name;
}

const xmlNode* firstElement(const xmlNode* n)
{
    while (n && n->type != XML_ELEMENT_NODE)
        n = n->next;
    return n;
}

} // namespace

ImplicitEnds::ImplicitEnds(std::span<const std::string_view> names)
    : count_(names.size()), ends_(names.size() * names.size(), true)
{
    // One document holds every pair, each in a division of its own (no
    // start tag ends a division, and its end tag closes what the pair left
    // open): "<div><open><next></next></open></div>".
    std::string doc = "<html><body>";
    for (std::string_view open : names)
        for (std::string_view next : names) {
            doc += "<div><";
            doc += open;
            doc += "><";
            doc += next;
            doc += "></";
            doc += next;
            doc += "></";
            doc += open;
            doc += "></div>";
        }
    xmlInitParser();
    htmlDocPtr parsed = htmlReadMemory(doc.data(), int(doc.size()), nullptr, "UTF-8",
                                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                           HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED);
    if (!parsed)
        return;
    const xmlNode* root = firstElement(parsed->children);
    const xmlNode* body = root ? firstElement(root->children) : nullptr;
    const xmlNode* pair = body ? firstElement(body->children) : nullptr;
    for (std::size_t i = 0; i < ends_.size() && named(pair, "div"); ++i, pair = firstElement(pair->next)) {
        const xmlNode* open = firstElement(pair->children);
        if (!named(open, names[i / count_]))
            continue;
        for (const xmlNode* c = open->children; c; c = c->next)
            if (named(c, names[i % count_]))
                ends_[i] = false;
    }
    xmlFreeDoc(parsed);
}

} // namespace qm::html
