#pragma once

// How the parser under Fragment::parse nests elements, read from the parser
// itself, so that code that builds HTML can keep to what the parser reads
// back exactly as it was built.

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::html {

// Which start tags end which open elements, among a fixed set of element
// names: inside an open <p>, a <div> start tag ends the paragraph and the
// division comes beside it, not inside. An element never holds a child whose
// start tag ends it; markup built that way parses back as it was built.
class ImplicitEnds {
public:
    explicit ImplicitEnds(std::span<const std::string_view> names);
    ~ImplicitEnds();

    // Whether a start tag of names[next] ends an open element names[open].
    // The parser is asked about every start tag inside an open element of a
    // name the first time that name is asked about (a fraction of a
    // millisecond); any thread may ask.
    bool ends(std::size_t open, std::size_t next) const;

private:
    std::vector<std::string> names_;
    std::unique_ptr<std::once_flag[]> asked_;
    mutable std::vector<std::vector<char>> ends_; // per open element, per next start tag
};

} // namespace qm::html
