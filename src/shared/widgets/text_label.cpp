/*
 * Answers repeated height queries from a four-entry ring, emptied when the label's text or layout
 * settings differ from those it was filled under.
 */
#include "shared/widgets/text_label.h"

#include <algorithm>

namespace qm::ui {

TextLabel::Shape TextLabel::shape() const
{
    return Shape{text(), font(), contentsMargins(), margin(), indent(), int(alignment()), int(textFormat()), wordWrap()};
}

int TextLabel::heightForWidth(int width) const
{
    Shape now = shape();
    if (!(now == shape_)) {
        shape_ = std::move(now);
        known_.fill(Known{});
    }
    const auto found =
        std::find_if(known_.begin(), known_.end(), [width](const Known& known) { return known.set && known.width == width; });
    if (found != known_.end())
        return found->height;
    const int height = QLabel::heightForWidth(width);
    known_[next_] = Known{true, width, height};
    // From a fresh label, the fifth distinct width overwrites slot 0, the oldest.
    next_ = (next_ + 1) % known_.size();
    return height;
}

} // namespace qm::ui
