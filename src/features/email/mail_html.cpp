#include "features/email/mail_html.h"

#include "core/models/email_text.h"
#include "framework/html/html_fragment.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <memory>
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

// Elements removed with everything inside them, whatever their namespace.
bool removedWhole(const Node& n)
{
    static const char* const names[] = {"source", "video",    "audio",  "iframe", "object",   "embed",
                                        "script", "style",    "link",   "meta",   "base",     "frame",
                                        "frameset", "applet", "input",  "textarea", "select", "keygen",
                                        "template", "portal", "noembed", "noframes"};
    if (std::any_of(std::begin(names), std::end(names), [&](const char* v) { return n.tag == v; }))
        return true;
    // SVG elements that load what they name.
    return n.ns == Namespace::Svg && (n.tag == "image" || n.tag == "feImage" || n.tag == "use");
}

bool unwrapped(const Node& n)
{
    return n.ns == Namespace::Html && (n.tag == "form" || n.tag == "button");
}

bool isAddressAttribute(const std::string& name)
{
    static const char* const names[] = {"href",     "src",      "action",   "formaction", "xlink:href", "poster",
                                        "cite",     "longdesc", "data",     "codebase",   "manifest",   "icon",
                                        "profile",  "archive",  "classid",  "lowsrc",     "dynsrc",     "usemap"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* v) { return name == v; });
}

// Whether an address may stay: no scheme (a relative address or a fragment),
// or http, https, mailto, cid, or a data: image. Control characters and
// blanks are dropped first, as browsers drop them ("java\tscript:").
bool allowedAddress(std::string_view value)
{
    std::string s;
    s.reserve(value.size());
    for (char c : value)
        if (static_cast<unsigned char>(c) > 0x20)
            s += lowerAscii(c);
    std::size_t i = 0;
    if (s.empty() || !(s[0] >= 'a' && s[0] <= 'z'))
        return true; // no scheme can start here
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= '0' && s[i] <= '9') || s[i] == '+' ||
                            s[i] == '-' || s[i] == '.'))
        ++i;
    if (i >= s.size() || s[i] != ':')
        return true; // a relative path such as "page.html"
    const std::string_view scheme(s.data(), i);
    if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "cid")
        return true;
    if (scheme == "data")
        return startsWith(std::string_view(s).substr(i + 1), "image/");
    return false;
}

void cleanAttributes(Node& n)
{
    std::erase_if(n.attrs, [](const std::pair<std::string, std::string>& a) {
        const std::string name = lowerAscii(a.first);
        if (name == "srcset" || name == "background" || name == "ping")
            return true;
        if (name.size() > 2 && name[0] == 'o' && name[1] == 'n')
            return true; // event handlers
        return isAddressAttribute(name) && !allowedAddress(a.second);
    });
    for (auto& [name, value] : n.attrs) {
        if (name != "style")
            continue;
        if (lowerAscii(value).find("url(") == std::string::npos)
            continue;
        static const QRegularExpression url(QStringLiteral("url\\([^)]*\\)"), QRegularExpression::CaseInsensitiveOption);
        QString v = QString::fromStdString(value);
        v.replace(url, QStringLiteral("none"));
        value = v.toStdString();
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
    html::Fragment doc = html::Fragment::parse(htmlText);

    // Each element's children are decided together and the kept ones are
    // written back at once, so the work stays linear however many nodes go.
    // Deciding an image inside an element that goes anyway changes nothing,
    // so one walk gives the same result as cleaning images first.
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
            if (child->kind != html::NodeKind::Element) {
                kept.push_back(std::move(child));
                continue;
            }
            if (child->isElement("img") && child->ns == Namespace::Html) {
                const std::string* srcValue = child->attr("src");
                const std::string src(srcValue ? trimmedView(*srcValue) : std::string_view());
                child->removeAttr("srcset");
                if (startsWith(src, "data:image/") || (allowRemoteImages && loadable(src))) {
                    cleanAttributes(*child);
                    kept.push_back(std::move(child));
                    continue;
                }
                const std::string* altValue = child->attr("alt");
                const std::string_view alt = altValue ? trimmedView(*altValue) : std::string_view();
                if (!alt.empty()) {
                    auto text = std::make_unique<Node>();
                    text->kind = html::NodeKind::Text;
                    text->text = "[" + std::string(alt) + "]";
                    kept.push_back(std::move(text));
                }
                html::destroyTree(std::move(child));
                continue;
            }
            if (removedWhole(*child)) {
                html::destroyTree(std::move(child));
                continue;
            }
            if (unwrapped(*child)) {
                // Its children take its place and are decided in turn.
                for (auto it = child->children.rbegin(); it != child->children.rend(); ++it)
                    queue.push_front(std::move(*it));
                child->children.clear();
                continue;
            }
            cleanAttributes(*child);
            pending.push_back(child.get());
            kept.push_back(std::move(child));
        }
        for (auto& k : kept)
            k->parent = parent;
        parent->children = std::move(kept);
    }
    return doc.toHtml();
}

} // namespace qm
