/*
 * Checks how CommentDraft saves, loads and clears one draft per key in the preferences, with the
 * current time passed in by the test. Loading can also delete an entry it finds unusable, so the
 * tests look at both the returned text and what is left in the store.
 */
#include "framework/prefs/preferences.h"
#include "shared/comment_draft.h"

#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace qm;

namespace {

class CommentDraftTest : public ::testing::Test {
protected:
    QDateTime now = QDateTime(QDate(2026, 12, 31), QTime(12, 0), Qt::UTC);
    // The entry's full name; the tests pass just "k1" to CommentDraft, which adds the prefix.
    const QString key = QStringLiteral("comment_draft_k1");
    // Writes past CommentDraft::save, to plant entries that save would not produce.
    void store(const QString& text) { ASSERT_TRUE(Preferences::instance().setValue(key, text)); }
    bool stored() { return Preferences::instance().contains(key); }
    test::TempAppRoot root;
};

TEST_F(CommentDraftTest, SavedAsHtmlAndTimeInThatOrder)
{
    CommentDraft::save(QStringLiteral("k1"), QStringLiteral(" <p>hola</p> "), now);
    // Compares the raw text, so a change in field order or spacing fails here.
    EXPECT_EQ(Preferences::instance().getString(key),
              QStringLiteral(R"({"html":" <p>hola</p> ","at":%1})").arg(now.toMSecsSinceEpoch()));
    EXPECT_EQ(CommentDraft::load(QStringLiteral("k1"), now), QStringLiteral(" <p>hola</p> ")) << "untrimmed, as stored";
    CommentDraft::clear(QStringLiteral("k1"));
    EXPECT_FALSE(stored());
}

TEST_F(CommentDraftTest, Ages)
{
    struct Case {
        const char* name;
        qint64 ageMs;
        bool loads;
        bool kept;
    };
    const qint64 day = 24LL * 3600 * 1000;
    // The limit of 30 days is inclusive. A negative age puts the time of saving ahead of now, and
    // such a draft is dropped like one that is too old.
    for (const Case& c : {Case{"29 days", 29 * day, true, true}, Case{"exactly 30 days", 30 * day, true, true},
                          Case{"31 days", 31 * day, false, false}, Case{"an hour ahead", -3600 * 1000, false, false}}) {
        CommentDraft::save(QStringLiteral("k1"), QStringLiteral("<p>x</p>"), now.addMSecs(-c.ageMs));
        EXPECT_EQ(CommentDraft::load(QStringLiteral("k1"), now).has_value(), c.loads) << c.name;
        EXPECT_EQ(stored(), c.kept) << c.name;
    }
}

TEST_F(CommentDraftTest, DamagedEntries)
{
    const qint64 at = now.toMSecsSinceEpoch();
    struct Case {
        const char* name;
        QString text;
        bool kept;
    };
    // A wrong top-level type or a bad time deletes the entry; text that does not parse, or html
    // that cannot be used, gives nothing but stays stored.
    const QList<Case> cases{
        {"not JSON stays", QStringLiteral("{html"), true},
        {"not an object", QStringLiteral("[1]"), false},
        {"fractional time", QStringLiteral(R"({"html":"<p>x</p>","at":%1.5})").arg(at), false},
        {"time as text", QStringLiteral(R"({"html":"<p>x</p>","at":"%1"})").arg(at), false},
        {"blank html stays", QStringLiteral(R"({"html":"  ","at":%1})").arg(at), true},
        {"html not a text stays", QStringLiteral(R"({"html":3,"at":%1})").arg(at), true},
    };
    for (const Case& c : cases) {
        store(c.text);
        EXPECT_EQ(CommentDraft::load(QStringLiteral("k1"), now), std::nullopt) << c.name;
        EXPECT_EQ(stored(), c.kept) << c.name;
    }
}

TEST_F(CommentDraftTest, BlankRemovesMarkupWithoutTextIsKept)
{
    CommentDraft::save(QStringLiteral("k1"), QStringLiteral("<p>x</p>"), now);
    // Saving white space acts as a clear. The test is on the raw html, so "<p></p>" below counts
    // as content although it shows no text.
    CommentDraft::save(QStringLiteral("k1"), QStringLiteral("  \n"), now);
    EXPECT_FALSE(stored());
    CommentDraft::save(QStringLiteral("k1"), QStringLiteral("<p></p>"), now);
    EXPECT_EQ(CommentDraft::load(QStringLiteral("k1"), now), QStringLiteral("<p></p>"));
    EXPECT_EQ(CommentDraft::load(QStringLiteral("k2"), now), std::nullopt);
}

} // namespace
