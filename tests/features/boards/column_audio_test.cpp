// A column's voice notes played in a row: the addresses found in the cards,
// where each plays from, and the sequence with loop and shuffle on a
// stand-in sound device.
#include "core/models/board.h"
#include "core/models/card.h"
#include "core/models/json_reader.h"
#include "core/server_config.h"
#include "features/boards/state/column_playlist.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/widgets/column_audio_controls.h"
#include "framework/log/log.h"
#include "shared/audio/audio_playback.h"
#include "shared/audio/audio_source.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <boost/json.hpp>

using namespace qm;
using namespace qm::boards;

namespace {

// A missing description leaves the key out of the JSON altogether, which is a different case from
// an empty one.
Card cardWith(const QString& id, const std::optional<QString>& description)
{
    boost::json::object o{{"id", id.toStdString()}, {"title", "t"}};
    if (description)
        o["description"] = description->toStdString();
    return Card::fromJson(o);
}

// The sound device: what it was given, and a way to end the current note.
class FakeDevice : public audio::AudioPlayback {
public:
    // The factory hands each device to its owner, so this list is how a test gets at it. The
    // entries are QPointers and turn null when the owner deletes the device.
    static inline QList<QPointer<FakeDevice>> made;
    FakeDevice() { made << this; }
    void setSourceFile(const QString& path) override { sources << path; }
    void setSourceData(const QByteArray& bytes, const QUrl& url) override { sources << url.toString() + "=" + bytes; }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void seek(qint64) override {}
    bool setSpeed(double) override { return true; }
    // Leaves `playing` as it is; what happens next is up to whoever listens to reachedEnd. With a
    // fetch that answers at once, the next note has been given to the device when this returns.
    void finishNote() { emit reachedEnd(); }
    QStringList sources;
    bool playing = false;
};

// Replaces two process-wide hooks, the device factory and the fetch. Both answer inside the call,
// so the tests step through a sequence with finishNote() and check the result straight after, with
// no event loop and no network.
class ColumnAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeDevice::made.clear();
        audio::AudioPlayback::setFactory([] { return std::make_unique<FakeDevice>(); });
        // Every address answers at once with its own last letter as the bytes.
        audio::setAudioFetch([this](const QUrl& url, QObject*, std::function<void(QByteArray, QString)> done) {
            fetched << url.toString();
            // The second argument of done is the error, and an empty one means success. The bytes
            // are the first character of the file name, so a.m4a gives "a"; an address with
            // "broken" in it fails.
            if (url.toString().contains("broken"))
                done({}, QStringLiteral("404 Not Found"));
            else
                done(url.fileName().left(1).toUtf8(), QString());
        });
    }
    // The fetch hook captures this fixture, so it must not stay installed after the test; the next
    // one would call into a destroyed object.
    void TearDown() override
    {
        audio::AudioPlayback::setFactory({});
        audio::setAudioFetch({});
    }
    // The newest device, or null if none was made or its owner has deleted it.
    FakeDevice* device() { return FakeDevice::made.isEmpty() ? nullptr : FakeDevice::made.last().data(); }

    QStringList fetched;
    const QStringList three{"https://demo.test/a.m4a", "https://demo.test/b.m4a", "https://demo.test/c.m4a"};
};

} // namespace

TEST(ColumnAudioAddresses, TheFirstAudioElementOfEachCard)
{
    // An empty url means the card adds nothing. The rows cover upper-case tags, spaces around the
    // equals sign, single quotes, a second audio element that is ignored, and a src on a nested
    // source element that does not count.
    const struct {
        const char* html;
        std::optional<QString> url;
    } cases[] = {
        {R"(<audio controls src="https://demo.test/uploads/n.m4a"></audio>)", "https://demo.test/uploads/n.m4a"},
        {"<p>x</p><AUDIO controls SRC = 'https://demo.test/q.m4a'></AUDIO>", "https://demo.test/q.m4a"},
        {R"(<audio src="/uploads/one.m4a"></audio><audio src="/uploads/two.m4a"></audio>)", "/uploads/one.m4a"},
        {R"(<audio controls><source src="https://demo.test/nested.m4a"></audio>)", std::nullopt},
        {"<p>no audio here</p>", std::nullopt},
        {"", std::nullopt},
    };
    QList<Card> cards;
    QStringList expected;
    int i = 0;
    for (const auto& c : cases) {
        cards << cardWith(QString::number(++i), QString::fromUtf8(c.html));
        // Cards without an address leave no gap: the six rows give three addresses, in card order.
        if (c.url)
            expected << *c.url;
    }
    // A card with no description at all, next to the empty one in the table.
    cards << cardWith("none", std::nullopt);
    EXPECT_EQ(columnAudioUrls(cards), expected);
}

TEST(ColumnAudioAddresses, WhereEachAddressPlaysFrom)
{
    using Kind = audio::AudioSource::Kind;
    // The base address is shared by the whole process, so it is put back at the end. The checks in
    // between use EXPECT, which carries on after a failure, so that line is still reached.
    const QUrl before = serverBaseUrl();
    setServerBaseUrl(QUrl(QStringLiteral("https://work.demo.test")));
    const QString server = QStringLiteral("https://work.demo.test/uploads/n.m4a");
    // A single leading slash is a path on the workspace server and is joined to its address. Two
    // slashes name another host, and no slash at all is refused too.
    const audio::AudioSource relative = columnAudioSource("/uploads/n.m4a");
    EXPECT_EQ(relative.kind, Kind::network);
    EXPECT_EQ(relative.url.toString(), server);
    EXPECT_EQ(columnAudioSource("https://demo.test/a.m4a").kind, Kind::network);
    // Never a path of this machine or a share from a stranger's HTML.
    for (const char* refused : {"//fileserver/share/a.m4a", "\\\\fileserver\\share\\a.m4a", "file://fileserver/share/a.m4a",
                                "smb://fileserver/a.m4a", "uploads/a.m4a", "file:///etc/passwd"})
        EXPECT_EQ(columnAudioSource(refused).kind, Kind::refused) << refused;
    setServerBaseUrl(before);
}

TEST_F(ColumnAudioTest, PlaysInOrderThenStopsOrLoops)
{
    ColumnPlaylist playlist;
    QList<int> indexes;
    int finished = 0;
    QObject::connect(&playlist, &ColumnPlaylist::indexChanged, [&](int i) { indexes << i; });
    QObject::connect(&playlist, &ColumnPlaylist::finished, [&] { ++finished; });
    ASSERT_TRUE(playlist.start(three));
    ASSERT_NE(device(), nullptr);
    EXPECT_TRUE(device()->playing);
    EXPECT_EQ(playlist.currentIndex(), 0);
    device()->finishNote();
    EXPECT_EQ(playlist.currentIndex(), 1);
    device()->finishNote();
    device()->finishNote();
    // Starting reports 0 and each move reports the next index; the end of the last note reports
    // finished and no further index.
    EXPECT_EQ(indexes, QList<int>({0, 1, 2}));
    EXPECT_EQ(device()->sources, QStringList({three[0] + "=a", three[1] + "=b", three[2] + "=c"}));
    EXPECT_FALSE(playlist.playing());
    EXPECT_EQ(finished, 1);

    // With loop on the sequence starts again.
    playlist.setLoop(true);
    ASSERT_TRUE(playlist.start(three));
    for (int i = 0; i < 3; ++i)
        device()->finishNote();
    // Three endings go 0 to 1, 1 to 2, and 2 back to 0, so the first note is playing again.
    EXPECT_TRUE(playlist.playing());
    EXPECT_EQ(playlist.currentIndex(), 0);
    // Loop switched off while playing: the end of this round stops it.
    playlist.setLoop(false);
    for (int i = 0; i < 3; ++i)
        device()->finishNote();
    EXPECT_FALSE(playlist.playing());
    // Three rounds were played through, and each start and loop used the same device.
    EXPECT_EQ(FakeDevice::made.size(), 1);  // one device for the column
}

TEST_F(ColumnAudioTest, ShuffleDrawsANewOrderAndTheIndexCountsInColumnOrder)
{
    ColumnPlaylist playlist;
    // Always draws 0: Fisher–Yates then gives 1, 2, 0 for three notes.
    playlist.setRandom([](int) { return 0; });
    playlist.setShuffle(true);
    ASSERT_TRUE(playlist.start(three));
    // Worked through with draws of 0: 0,1,2 swaps places 2 and 0 to give 2,1,0, then places 1 and
    // 0 to give 1,2,0.
    EXPECT_EQ(playlist.order(), QList<int>({1, 2, 0}));
    // currentIndex is the note's place in the column, not in the shuffled order: the first to play
    // is note 1.
    EXPECT_EQ(playlist.currentIndex(), 1);
    device()->finishNote();
    EXPECT_EQ(playlist.currentIndex(), 2);
    // Shuffle off: on in column order from the note playing.
    playlist.setShuffle(false);
    EXPECT_EQ(playlist.order(), QList<int>({0, 1, 2}));
    // Going back to column order does not jump to another note; note 2 plays on and is now the
    // last one.
    EXPECT_EQ(playlist.currentIndex(), 2);
    // On again while playing: the note playing stays, first of the new order.
    playlist.setShuffle(true);
    EXPECT_EQ(playlist.currentIndex(), 2);
    EXPECT_EQ(playlist.order().first(), 2);
    // The rest of the order depends on the draw, so it is sorted to show that each note is there
    // exactly once.
    QList<int> sorted = playlist.order();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QList<int>({0, 1, 2}));
}

TEST_F(ColumnAudioTest, AFailureIsLoggedAndPlaybackEnds)
{
    log::Capture capture;
    ColumnPlaylist playlist;
    int finished = 0;
    QObject::connect(&playlist, &ColumnPlaylist::finished, [&] { ++finished; });
    // The first note plays; its end leads to the broken address, whose failed fetch ends the
    // sequence as a normal finish would.
    ASSERT_TRUE(playlist.start({three[0], "https://demo.test/broken.m4a"}));
    device()->finishNote();
    EXPECT_FALSE(playlist.playing());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(capture.contains("[column-audio] playback failed: 404 Not Found"));

    // An address that may not be played never starts.
    EXPECT_FALSE(playlist.start({three[0], "//fileserver/share/a.m4a"}));
    // start returned false and still reported finished. The refused address is second in the list,
    // so one such address stops the playable note before it as well.
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(capture.contains("[column-audio] playback failed: the address cannot be played: //fileserver/share/a.m4a"));

    // A machine without a player.
    audio::AudioPlayback::setFactory([] { return std::unique_ptr<audio::AudioPlayback>(); });
    // A new playlist, because the first already has its device and would not need the factory
    // again.
    ColumnPlaylist none;
    EXPECT_FALSE(none.start(three));
}

TEST_F(ColumnAudioTest, TheHeaderButtonCountsTooltipsAndAFixedSequence)
{
    ColumnAudioControls controls;
    controls.setAddresses({three[0]});
    EXPECT_EQ(controls.playTooltip(), "Play 1 audio note in sequence");
    controls.setAddresses(three);
    EXPECT_EQ(controls.playTooltip(), "Play 3 audio notes in sequence");
    EXPECT_EQ(controls.playText(), "3");
    // The argument picks the button: true is loop, false is shuffle.
    EXPECT_EQ(controls.toggleTooltip(true), "Loop");
    controls.toggleLoop();
    EXPECT_EQ(controls.toggleTooltip(true), "Loop (on)");
    // Switched off again, or the sequence below would start over after its third note instead of
    // ending.
    controls.toggleLoop();
    EXPECT_EQ(controls.toggleTooltip(false), "Shuffle");

    controls.toggleColumnAudio();
    EXPECT_TRUE(controls.playing());
    EXPECT_EQ(controls.playTooltip(), "Stop playback");
    device()->finishNote();
    // While playing, the text is the position counted from one and the total: index 1 of three
    // notes shows as 2/3.
    EXPECT_EQ(controls.playText(), "2/3");
    // The cards are filtered meanwhile: what plays does not change.
    controls.setAddresses({three[2]});
    EXPECT_EQ(controls.playText(), "2/3");
    device()->finishNote();
    EXPECT_EQ(device()->sources.last(), three[2] + "=c");
    device()->finishNote();
    EXPECT_FALSE(controls.playing());
    // Once stopped, the text counts the addresses set during playback, which is the one filtered
    // card.
    EXPECT_EQ(controls.playText(), "1");

    // A second press stops.
    controls.toggleColumnAudio();
    EXPECT_TRUE(controls.playing());
    controls.toggleColumnAudio();
    EXPECT_FALSE(controls.playing());
    // Stopping must also reach the device, not just change the button.
    EXPECT_FALSE(device()->playing);
}

TEST_F(ColumnAudioTest, AColumnWithVoiceNotesOffersTheControlsInItsHeader)
{
    const auto column = BoardColumn::fromJson(boost::json::parse(R"({"id":"c1","name":"Nuevos","position":0,"cards":[
        {"id":"k1","title":"Nota","position":0,"description":"<audio controls src=\"https://demo.test/a.m4a\"></audio>"},
        {"id":"k2","title":"Texto","position":1,"description":"<p>hola</p>"},
        {"id":"k3","title":"Otra","position":2,"description":"<audio src='https://demo.test/b.m4a'></audio>"}]})")
                                                  .as_object());
    BoardColumnWidget widget;
    widget.resize(300, 500);
    BoardColumnInputs inputs;
    inputs.boardId = QStringLiteral("b1");
    inputs.column = column;
    // The controls go by the cards passed as shown, not by those in the column itself, as the
    // second part of the test relies on.
    inputs.cards = column->cards;
    inputs.columns = {column};
    widget.setInputs(inputs, {});
    ASSERT_NE(widget.audioControls(), nullptr);
    // The widget is never shown, so isVisible() would be false in any case; isVisibleTo asks
    // whether it would show along with its parent.
    EXPECT_TRUE(widget.audioControls()->isVisibleTo(&widget));
    EXPECT_EQ(widget.audioControls()->addresses(), QStringList({"https://demo.test/a.m4a", "https://demo.test/b.m4a"}));
    EXPECT_EQ(widget.audioControls()->playTooltip(), "Play 2 audio notes in sequence");

    // Without notes among the shown cards, no controls.
    inputs.cards = {column->cards.at(1)};
    // The same widget takes the new inputs, so the controls offered before have to go away again.
    widget.setInputs(inputs, {});
    EXPECT_FALSE(widget.audioControls()->isVisibleTo(&widget));
}
