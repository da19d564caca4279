#pragma once

// How the parser under Fragment::parse nests elements, read from the parser
// itself, so that code that builds HTML can keep to what the parser reads
// back exactly as it was built.

#include <span>
#include <string_view>
#include <vector>

namespace qm::html {

// Which start tags end which open elements, among a fixed set of element
// names: inside an open <p>, a <div> start tag ends the paragraph and the
// division comes beside it, not inside. An element never holds a child whose
// start tag ends it; markup built that way parses back as it was built.
class ImplicitEnds {
public:
    // Asks the parser about every pair of the names (once; a few
    // milliseconds for a hundred names).
    explicit ImplicitEnds(std::span<const std::string_view> names);

    // Whether a start tag of names[next] ends an open element names[open].
    bool ends(std::size_t open, std::size_t next) const { return ends_[open * count_ + next]; }

private:
    std::size_t count_;
    std::vector<bool> ends_;
};

} // namespace qm::html
