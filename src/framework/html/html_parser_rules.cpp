#include "framework/html/html_parser_rules.h"

#include "framework/html/libxml_library.h"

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

// For each name, whether its start tag inside an open `open` ends it. One
// document holds every start tag, each in a division of its own (no start
// tag ends a division, and its end tag closes what the pair left open):
// "<div><open><next></next></open></div>".
std::vector<char> askParser(const std::vector<std::string>& names, const std::string& open)
{
    std::vector<char> ends(names.size(), 1);
    std::string doc = "<html><body>";
    for (const std::string& next : names)
        doc += "<div><" + open + "><" + next + "></" + next + "></" + open + "></div>";
    const LibXml* const xml = libxml();
    if (!xml)
        return ends;
    htmlDocPtr parsed = xml->htmlReadMemory(doc.data(), int(doc.size()), nullptr, "UTF-8",
                                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                           HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED);
    if (!parsed)
        return ends;
    const xmlNode* root = firstElement(parsed->children);
    const xmlNode* body = root ? firstElement(root->children) : nullptr;
    const xmlNode* pair = body ? firstElement(body->children) : nullptr;
    for (std::size_t i = 0; i < names.size() && named(pair, "div"); ++i, pair = firstElement(pair->next)) {
        const xmlNode* opened = firstElement(pair->children);
        if (!named(opened, open))
            continue;
        for (const xmlNode* c = opened->children; c; c = c->next)
            if (named(c, names[i]))
                ends[i] = 0;
    }
    xml->freeDoc(parsed);
    return ends;
}

} // namespace

ImplicitEnds::ImplicitEnds(std::span<const std::string_view> names)
    : names_(names.begin(), names.end()), asked_(new std::once_flag[names.size()]), ends_(names.size())
{
}

ImplicitEnds::~ImplicitEnds() = default;

bool ImplicitEnds::ends(std::size_t open, std::size_t next) const
{
    std::call_once(asked_[open], [&] { ends_[open] = askParser(names_, names_[open]); });
    return ends_[open][next] != 0;
}

} // namespace qm::html
