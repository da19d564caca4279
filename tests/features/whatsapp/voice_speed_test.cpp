/*
 * Steps the speed through 1, 1.5, 2 and back to 1, then stores values and loads them again; a
 * stored value outside those steps loads as 1.0.
 */
#include "features/whatsapp/state/voice_speed.h"
#include "framework/prefs/preferences.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

TEST(VoiceSpeed, CyclesRestoresAndIgnoresOtherValues)
{
    test::TempAppRoot root;
    EXPECT_EQ(loadVoiceSpeed(), 1.0);
    EXPECT_EQ(voiceSpeedLabel(1.0), QStringLiteral("1×"));
    double speed = 1.0;
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        speed = nextVoiceSpeed(speed);
        shown << voiceSpeedLabel(speed);
    }
    EXPECT_EQ(shown, (QStringList{"1.5×", "2×", "1×"}));
    // 0.8 is no step of the cycle, so the next speed is its start.
    EXPECT_EQ(nextVoiceSpeed(0.8), 1.0);

    storeVoiceSpeed(1.5);
    EXPECT_EQ(loadVoiceSpeed(), 1.5);
    for (double ignored : {0.8, 3.0}) {
        ASSERT_TRUE(Preferences::instance().setValue(QString::fromLatin1(kVoiceSpeedKey), ignored));
        EXPECT_EQ(loadVoiceSpeed(), 1.0) << ignored;
    }
    // The type counts too: the text "2" is ignored.
    ASSERT_TRUE(Preferences::instance().setValue(QString::fromLatin1(kVoiceSpeedKey), QStringLiteral("2")));
    EXPECT_EQ(loadVoiceSpeed(), 1.0);
}

} // namespace
