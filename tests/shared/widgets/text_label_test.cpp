/*
 * Compares a TextLabel with a plain QLabel that has the same text and goes through the same
 * change. The TextLabel is asked for its heights before the change as well as after it, so a
 * remembered height that is out of date shows up as a difference from the plain label.
 */
#include "shared/widgets/text_label.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>

using namespace qm;

namespace {

const QString kLong = QStringLiteral("Sign in with your company email to reach the boards of your workspace");

// A label that remembers its heights gives the heights a plain label gives,
// at every width it was asked for before, after each change that moves them.
TEST(TextLabel, RemembersItsHeightsOnlyUntilWhatTheyDependOnChanges)
{
    struct Change {
        const char* what;
        std::function<void(QLabel&)> apply;
    };
    const Change changes[] = {
        {"nothing", [](QLabel&) {}},
        {"a longer text", [](QLabel& l) { l.setText(kLong + QLatin1Char(' ') + kLong); }},
        {"a shorter text", [](QLabel& l) { l.setText(QStringLiteral("Back")); }},
        {"a larger font",
         [](QLabel& l) {
             QFont f = l.font();
             f.setPointSizeF(f.pointSizeF() * 2);
             l.setFont(f);
         }},
        {"margins", [](QLabel& l) { l.setContentsMargins(40, 8, 40, 8); }},
        {"an indent", [](QLabel& l) { l.setIndent(60); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ui::TextLabel label(kLong);
        QLabel plain(kLong);
        // Only wrapped text gets taller as the width shrinks.
        for (QLabel* l : {static_cast<QLabel*>(&label), &plain})
            l->setWordWrap(true);
        // Gives the label heights to remember; without this round a stale height could not show up
        // below.
        for (const int width : {80, 200, 400})
            (void)label.heightForWidth(width);
        change.apply(label);
        change.apply(plain);
        // The second 80 asks again for a width already answered since the change.
        for (const int width : {80, 200, 400, 80})
            EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width)) << "at width " << width;
    }
}

} // namespace
