/*
 * Drives InlineAudioPlayer with clicks and direct calls, while a fake engine records what it is
 * asked and the tests emit the device's signals by hand. They reach that fake through
 * DevicePlayback::last, which is null until a player makes its engine, and they replace the audio
 * fetch to hold a download open. The plain functions for speeds, times, waveform and source checks
 * are tested without a widget, and one test runs the real engine in a child process. The engine
 * factory and the audio fetch are shared by the process, so they are reset after use.
 */
#include "framework/paths/app_paths.h"
#include "framework/prefs/preferences.h"
#include "shared/audio/audio_playback.h"
#include "shared/audio/audio_source.h"
#include "shared/audio/inline_audio_model.h"
#include "shared/audio/inline_audio_player.h"

#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace qm;
using namespace qm::audio;

namespace {

// Stands in for the sound device (there is none on a build machine): records
// what the player asks for and lets the test send the device's reports.
class DevicePlayback : public AudioPlayback {
public:
    // The engine made last; the player owns it. The destructor clears the pointer only when it
    // still names the dying engine, so an older one going away does not hide a newer one.
    static inline DevicePlayback* last = nullptr;
    DevicePlayback() { last = this; }
    ~DevicePlayback() override
    {
        if (last == this)
            last = nullptr;
    }
    void setSourceFile(const QString& path) override { file = path; }
    void setSourceData(const QByteArray& d, const QUrl&) override { data = d; }
    void play() override
    {
        ++plays;
        // Sent from within play(), so a test can check isPlaying() right after a click without
        // running an event loop.
        emit playingChanged(true);
    }
    void pause() override
    {
        ++pauses;
        emit playingChanged(false);
    }
    void seek(qint64 ms) override { seeks.append(ms); }
    bool setSpeed(double s) override
    {
        // A refusal leaves the old speed in place, as the player is expected to do on its side.
        if (refuseSpeed)
            return false;
        speed = s;
        return true;
    }

    QString file;
    QByteArray data;
    int plays = 0, pauses = 0;
    QList<qint64> seeks;
    double speed = 1.0;
    bool refuseSpeed = false;
};

class InlineAudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioPlayback::setFactory([] { return std::make_unique<DevicePlayback>(); });
        QDir().mkpath(paths::temporary());
        // The file has to exist, because a missing path is refused as a source. Its content does
        // not matter, as the fake engine never decodes it.
        note = paths::temporary() + QStringLiteral("/audio_note_1.m4a");
        QFile f(note);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not really audio");
    }
    // An empty factory stands for the real engine, which the child process test below relies on.
    void TearDown() override { AudioPlayback::setFactory({}); }

    std::unique_ptr<InlineAudioPlayer> make(const QString& source)
    {
        auto p = std::make_unique<InlineAudioPlayer>(source);
        // The clicks aim at rectangles inside the widget, so it gets a fixed size and is shown
        // before use.
        p->resize(300, InlineAudioPlayer::rowHeight);
        p->show();
        return p;
    }
    void click(InlineAudioPlayer& p, const QRect& r) { QTest::mouseClick(&p, Qt::LeftButton, {}, r.center()); }

    test::TempAppRoot root;
    QString note;
};

} // namespace

TEST(InlineAudioModel, SpeedsTextsAndTimes)
{
    EXPECT_EQ(speedText(1.0), QString::fromUtf8("1×"));
    EXPECT_EQ(speedText(1.5), QString::fromUtf8("1.5×"));
    EXPECT_EQ(speedText(2.0), QString::fromUtf8("2×"));
    EXPECT_EQ(speedText(0.8), QString::fromUtf8("0.8×"));
    // 0.8 is the last step and wraps to 1.0; 1.25 is not in the cycle and goes to 1.0 as well.
    EXPECT_EQ(nextPlaybackSpeed(0.8), 1.0);
    EXPECT_EQ(nextPlaybackSpeed(1.25), 1.0);
    EXPECT_EQ(remainingText(0, 0), "--:--");
    EXPECT_EQ(remainingText(75 * 60000, 13 * 60000), "02:00");  // 62 minutes left: the hour is dropped
    EXPECT_EQ(remainingText(65000, 0), "01:05");
    // A position past the length gives zero, not a negative time.
    EXPECT_EQ(remainingText(1000, 5000), "00:00");
}

TEST(InlineAudioModel, WaveformShape)
{
    // The values fit 42 bars with 41 gaps of 2: (300 - 82) / 42 = 5.19. A width of 100 would give
    // 0.43 and is raised to 1.5; 1000 would give 21.86 and is cut to 6.
    EXPECT_NEAR(waveform::barThickness(300), 5.19, 0.01);
    EXPECT_EQ(waveform::barThickness(100), 1.5);
    EXPECT_EQ(waveform::barThickness(1000), 6.0);
    // Bar 2 of thickness 4 starts at 2 * (4 + 2) = 12, and its centre lies half a thickness
    // further, at 14.
    EXPECT_DOUBLE_EQ(waveform::barCenterX(2, 4), 2 * 6 + 2);
    // The shape depends on the source text alone, so one note looks the same each time it is
    // shown. The second argument is the upper limit of a half length; 2 is the lower one.
    const auto a = waveform::barHalfLengths("https://x/a.m4a", 12);
    EXPECT_EQ(a.size(), 42);
    EXPECT_EQ(a, waveform::barHalfLengths("https://x/a.m4a", 12));
    EXPECT_NE(a, waveform::barHalfLengths("https://x/b.m4a", 12));
    for (qreal h : a) {
        EXPECT_GE(h, 2.0);
        EXPECT_LE(h, 12.0);
    }
    EXPECT_EQ(waveform::playedBars(0.5), 21);
    EXPECT_EQ(waveform::playedBars(1.0), 42);
    // The length comes first, then the position: an unknown length of 0 gives 0 without a
    // division, and a position beyond the end gives 1.
    EXPECT_EQ(playbackProgress(0, 10), 0.0);
    EXPECT_EQ(playbackProgress(100, 200), 1.0);
}

TEST_F(InlineAudioPlayerTest, LoadsOnFirstPressOnlyAndSeeksOnlyOnceLoaded)
{
    auto p = make(note);
    EXPECT_EQ(p->timeText(), "--:--");
    // Before the first press the bar is dead: a tap on it neither loads the source nor seeks.
    click(*p, p->seekRect());
    EXPECT_FALSE(p->isLoaded());
    EXPECT_EQ(DevicePlayback::last, nullptr);  // no engine before the first press

    click(*p, p->buttonRect());
    auto* device = DevicePlayback::last;
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->seeks.isEmpty());
    EXPECT_TRUE(p->isLoaded());
    // The engine gets the canonical path, with links resolved, not the text the player was made
    // with.
    EXPECT_EQ(device->file, QFileInfo(note).canonicalFilePath());
    EXPECT_TRUE(p->isPlaying());
    emit device->durationChanged(10000);
    emit device->durationChanged(-1);  // unknown: ignored
    EXPECT_EQ(p->durationMs(), 10000);

    // A tap at the bar's middle seeks to half the length; a drag past the end clamps.
    const QRect bar = p->seekRect();
    QTest::mouseClick(p.get(), Qt::LeftButton, {}, QPoint(bar.left() + bar.width() / 2, bar.center().y()));
    ASSERT_EQ(device->seeks.size(), 1);
    // One pixel of the bar is worth 10000 / width ms, so the tolerance is one pixel plus 1 ms;
    // with a bar 200 wide that would be 51 ms.
    EXPECT_NEAR(double(device->seeks[0]), 5000, 10000.0 / bar.width() + 1);
    QTest::mousePress(p.get(), Qt::LeftButton, {}, QPoint(bar.left() + 2, bar.center().y()));
    // Qt reports a drag as a move whose own button is NoButton while the held buttons include the
    // left one, so the event is built by hand in that form.
    QMouseEvent move(QEvent::MouseMove, QPointF(bar.right() + 40, bar.center().y()), QPointF(), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(p.get(), &move);
    QTest::mouseRelease(p.get(), Qt::LeftButton, {}, QPoint(bar.right() + 40, bar.center().y()));
    EXPECT_EQ(device->seeks.last(), 10000);

    click(*p, p->buttonRect());
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(InlineAudioPlayerTest, EndOfTrackShowsPlayAgainWithAnEmptyBarAndTheFullLength)
{
    auto p = make(note);
    p->togglePlay();
    auto* device = DevicePlayback::last;
    emit device->durationChanged(65000);
    // 65000 - 64000 leaves one second, and 64000 / 65000 of 42 bars is 41.4, so 41 are played.
    emit device->positionChanged(64000);
    EXPECT_EQ(p->timeText(), "00:01");
    EXPECT_EQ(p->playedBarCount(), 41);
    // The fake sends no playingChanged(false) here, so the player has to stop, return to 0 and
    // rewind the engine on this signal alone.
    emit device->reachedEnd();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->positionMs(), 0);
    EXPECT_EQ(device->seeks.last(), 0);
    EXPECT_EQ(p->playedBarCount(), 0);
    EXPECT_EQ(p->timeText(), "01:05");
}

TEST_F(InlineAudioPlayerTest, SpeedCyclesAndIsRememberedPerSource)
{
    {
        auto p = make(note);
        // Starting from 1×, four clicks go round the whole cycle. No engine exists yet, so the
        // speed is kept by the player and the preferences.
        for (const char* expected : {"1.5×", "2×", "0.8×", "1×"}) {
            click(*p, p->chipRect());
            EXPECT_EQ(p->speedLabel(), QString::fromUtf8(expected));
        }
        // Coming back to 1.0 is stored like the other steps.
        EXPECT_EQ(Preferences::instance().getDouble(speedPreferenceKey(note)), 1.0);
        p->cycleSpeed();  // 1.5, stored
    }
    // Two players of one source share it (also after the store is read anew,
    // as after a restart); another source keeps its own.
    Preferences::instance().reload();
    auto again = make(note);
    auto other = make(QStringLiteral("https://example.com/other.m4a"));
    EXPECT_EQ(again->speed(), 1.5);
    EXPECT_EQ(other->speed(), 1.0);
    // The remembered speed is the engine's from its first playback on.
    again->togglePlay();
    // Checked before the other player is started, because that makes a new engine and moves "last"
    // on to it.
    EXPECT_EQ(DevicePlayback::last->speed, 1.5);
    // This fetch never answers, so the test needs no network; the engine is made and given its
    // speed all the same.
    setAudioFetch([](const QUrl&, QObject*, std::function<void(QByteArray, QString)>) {});
    other->togglePlay();
    setAudioFetch({});
    EXPECT_EQ(DevicePlayback::last->speed, 1.0);
    // A second Preferences object on the same file shows that the value reached the disk and not
    // just memory.
    Preferences reread(Preferences::instance().filePath());
    EXPECT_EQ(reread.getDouble(speedPreferenceKey(note)), 1.5);
}

TEST_F(InlineAudioPlayerTest, AStoredSpeedOutsideTheCycleIsIgnored)
{
    Preferences::instance().setValue(speedPreferenceKey(note), 1.25);
    auto p = make(note);
    EXPECT_EQ(p->speed(), 1.0);
    p->togglePlay();
    EXPECT_EQ(DevicePlayback::last->speed, 1.0);
}

TEST_F(InlineAudioPlayerTest, ARefusedSpeedChangesNothing)
{
    auto p = make(note);
    p->togglePlay();
    // Set after the first press, since there is no engine to refuse anything before it.
    DevicePlayback::last->refuseSpeed = true;
    p->cycleSpeed();
    EXPECT_EQ(p->speed(), 1.0);
    EXPECT_FALSE(Preferences::instance().contains(speedPreferenceKey(note)));
}

TEST_F(InlineAudioPlayerTest, AFailureDisablesButtonAndChipForGood)
{
    auto p = make(note);
    p->togglePlay();
    auto* device = DevicePlayback::last;
    emit device->failed(QStringLiteral("cannot decode"));
    EXPECT_TRUE(p->hasFailed());
    // The first togglePlay() already counted one play, so the test compares with this count
    // instead of 0.
    const int plays = device->plays;
    click(*p, p->buttonRect());
    click(*p, p->chipRect());
    EXPECT_EQ(device->plays, plays);
    EXPECT_EQ(p->speed(), 1.0);
}

// Sources taken from other people's HTML: only web addresses and the app's own files play.
TEST_F(InlineAudioPlayerTest, SourcesOutsideTheAppsFoldersAreRefused)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("x.m4a"));
    // The file is created so that its place, and not its absence, is the reason for the refusal.
    QFile(outside).open(QIODevice::WriteOnly);
    // The text begins with an allowed folder and then climbs two levels above it, so comparing the
    // start of the raw path would let it through.
    const QString viaDots = paths::temporary() + QStringLiteral("/../../") + QFileInfo(outside).fileName();
    struct Case {
        QString source;
        AudioSource::Kind kind;
    } cases[] = {
        {QStringLiteral("https://example.com/a.m4a"), AudioSource::Kind::network},
        {QStringLiteral("HTTP://example.com/a.m4a"), AudioSource::Kind::network},
        {note, AudioSource::Kind::file},
        {QUrl::fromLocalFile(note).toString(), AudioSource::Kind::file},
        {outside, AudioSource::Kind::refused},
        {QUrl::fromLocalFile(outside).toString(), AudioSource::Kind::refused},
        {viaDots, AudioSource::Kind::refused},
        {QStringLiteral("file://fileserver/share/a.m4a"), AudioSource::Kind::refused},
        {QStringLiteral("//fileserver/share/a.m4a"), AudioSource::Kind::refused},
        {QStringLiteral("\\\\fileserver\\share\\a.m4a"), AudioSource::Kind::refused},
        {QStringLiteral("smb://fileserver/a.m4a"), AudioSource::Kind::refused},
        {QStringLiteral("javascript:alert(1)"), AudioSource::Kind::refused},
        {paths::temporary() + QStringLiteral("/missing.m4a"), AudioSource::Kind::refused},
        {QString(), AudioSource::Kind::refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveAudioSource(c.source).kind, c.kind) << c.source.toStdString();

    auto p = make(outside);
    p->togglePlay();
    EXPECT_TRUE(p->hasFailed());
    // A refused source still gets an engine on the press, but the engine is never handed the file.
    EXPECT_TRUE(DevicePlayback::last->file.isEmpty());
}

TEST_F(InlineAudioPlayerTest, ANetworkSourceIsFetchedOnceAndThenPlayed)
{
    QList<QUrl> fetched;
    // Holds the download's callback, so the test decides when and how the download ends.
    std::function<void(QByteArray, QString)> pending;
    setAudioFetch([&](const QUrl& url, QObject*, std::function<void(QByteArray, QString)> done) {
        fetched.append(url);
        pending = std::move(done);
    });
    auto p = make(QStringLiteral("https://example.com/n.m4a"));
    p->togglePlay();
    auto* device = DevicePlayback::last;
    // Each press during the download flips the wish to play: on, off, on again. The bytes
    // therefore start playback once, and no press starts a second fetch.
    p->togglePlay();  // pressed twice while it downloads: it will not start
    p->togglePlay();
    EXPECT_EQ(fetched, QList<QUrl>{QUrl("https://example.com/n.m4a")});
    EXPECT_EQ(device->plays, 0);
    pending("bytes", {});
    EXPECT_EQ(device->data, "bytes");
    EXPECT_EQ(device->plays, 1);

    auto broken = make(QStringLiteral("https://example.com/gone.m4a"));
    broken->togglePlay();
    // The error text alone marks the failure; the data is empty.
    pending({}, QStringLiteral("HTTP 404"));
    EXPECT_TRUE(broken->hasFailed());
    setAudioFetch({});
}

// A board of voice notes builds no media pipeline until one is played.
TEST_F(InlineAudioPlayerTest, TheEngineIsMadeOnTheFirstPressOnly)
{
    int made = 0;
    AudioPlayback::setFactory([&made] {
        ++made;
        return std::make_unique<DevicePlayback>();
    });
    std::vector<std::unique_ptr<InlineAudioPlayer>> tiles;
    for (int i = 0; i < 20; ++i)
        tiles.push_back(make(note));
    // Choosing a speed must not build an engine either.
    click(*tiles[3], tiles[3]->chipRect());
    EXPECT_EQ(made, 0);
    click(*tiles[3], tiles[3]->buttonRect());
    // The second press pauses and has to reuse the engine made by the first.
    click(*tiles[3], tiles[3]->buttonRect());
    EXPECT_EQ(made, 1);
    // The speed chosen before the first press is the engine's.
    EXPECT_EQ(DevicePlayback::last->speed, 1.5);
}

TEST_F(InlineAudioPlayerTest, AMachineThatCannotPlayShowsTheFailedLookOnPress)
{
    // A factory that returns null means there is no engine on this machine. The player finds out
    // on the press, so it looks normal until then.
    AudioPlayback::setFactory([] { return std::unique_ptr<AudioPlayback>(); });
    auto p = make(note);
    EXPECT_FALSE(p->hasFailed());
    click(*p, p->buttonRect());
    EXPECT_TRUE(p->hasFailed());
    EXPECT_FALSE(p->isPlaying());
    click(*p, p->chipRect());
    EXPECT_EQ(p->speed(), 1.0);
}

// The real engine on a machine whose GStreamer has no plugins at all (as a
// fresh machine without GStreamer's base plugins): run in a child process of
// this binary with an empty plugin folder, where it must fail, not crash.
TEST(InlineAudioPlayerBackend, WithoutGStreamerPluginsAPressShowsTheFailedLookInsteadOfCrashing)
{
    // The test body runs in both processes: the variable, set by the parent for its child, selects
    // the branch that does the real check and returns before another child is started.
    if (qEnvironmentVariableIsSet("QM_CHILD_NO_GST_PLUGINS")) {
        test::TempAppRoot root;
        QDir().mkpath(paths::temporary());
        const QString note = paths::temporary() + QStringLiteral("/audio_note_2.m4a");
        QFile f(note);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the leading zero bytes would end a C string: 4 + 12 = 16.
        // The literal is split so that the "f" is not read as a further digit of the hex escape.
        f.write("\x00\x00\x00\x18" "ftypM4A fake", 16);
        f.close();
        AudioPlayback::setFactory({});
        InlineAudioPlayer p(note);
        p.resize(300, InlineAudioPlayer::rowHeight);
        p.show();
        p.togglePlay();
        EXPECT_TRUE(p.hasFailed());
        return;
    }
    // GStreamer reads these variables when it initialises, which happens once per process, so a
    // fresh process is needed. It also keeps a crash away from the other tests.
    QTemporaryDir empty;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_CHILD_NO_GST_PLUGINS"), QStringLiteral("1"));
    // GStreamer looks at the versioned names first and then at the plain ones, so both are set.
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), empty.path());
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH"), empty.path());
    env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), empty.path());
    env.insert(QStringLiteral("GST_PLUGIN_PATH"), empty.path());
    // A registry in the empty folder keeps the child from using the machine's cached list of
    // plugins.
    env.insert(QStringLiteral("GST_REGISTRY_1_0"), empty.filePath(QStringLiteral("registry.bin")));
    env.insert(QStringLiteral("GST_REGISTRY"), empty.filePath(QStringLiteral("registry.bin")));
    // A backend chosen in the caller's environment would otherwise decide which engine the child
    // tests.
    env.remove(QStringLiteral("QT_MEDIA_BACKEND"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=InlineAudioPlayerBackend.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // GoogleTest can also exit with 0 when the filter matches nothing, so the output must show
    // that one test really ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
