// The voice-note sheet's main path on a machine without a microphone: a test
// plugin answers the recorder plugin's channel over the engine's messenger
// (as the real plugin does) and "records" a prepared file; the upload goes to
// the demo workspace server.
#include "app/plugin_bridge.h"
#include "features/boards/screens/audio_note_recorder_sheet.h"
#include "framework/channels/method_channel.h"
#include "framework/paths/app_paths.h"
#include "plugins/common/plugin_channel.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/widgets/bottom_sheet.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/engine_host.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using qm::boards::AudioNoteRecorderSheet;
using Stage = AudioNoteRecorderSheet::Stage;

// The length is given because the data begins with zero bytes, where a plain C string would end: 4
// bytes plus 21 characters make 25. The literal is split because the f of "ftyp" is a hex digit
// and would be read as part of the \x18 escape.
const QByteArray kTake("\x00\x00\x00\x18" "ftypM4A prepared take", 25);

// Stands in for the recording plugin: "start" writes the prepared take at the
// path it is given, "stop" answers that path, "cancel" deletes it.
class PreparedRecorderPlugin {
public:
    // The callback captures this, so the object must stay at one address. channel_ is declared
    // last, so the fields that handle() uses exist before a call can arrive and are still there
    // while the channel is destroyed.
    explicit PreparedRecorderPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, "quelmar/audio_recorder",
                   [this](const auto& call, const auto& result) { handle(call, result); })
    {
    }

    QStringList calls;
    QStringList started;  // paths, in order
    QJsonObject lastSettings;
    bool recording = false;

private:
    void handle(const qm::engine::codec::MethodCall& call, const qm::plugins::MethodResult& result)
    {
        // Logged before the name is looked at, so unknown methods show up in the list too.
        calls << call.method;
        const QString& m = call.method;
        if (m == QLatin1String("hasPermission")) {
            result.success(true);
        } else if (m == QLatin1String("start")) {
            // Kept whole, so a test can check the encoder settings as well as the path.
            lastSettings = call.args.toObject();
            const QString path = lastSettings.value(QStringLiteral("path")).toString();
            QFile file(path);
            // A path that can't be written is answered with an error and leaves started and
            // recording as they were.
            if (!file.open(QIODevice::WriteOnly)) {
                result.error(QStringLiteral("bad_path"), QStringLiteral("cannot write ") + path);
                return;
            }
            file.write(kTake);
            started << path;
            recording = true;
            result.success();
        } else if (m == QLatin1String("isRecording")) {
            result.success(recording);
        } else if (m == QLatin1String("getAmplitude")) {
            // The reading is constant, so the level and caption the sheet derives from it can be
            // compared exactly.
            result.success(QJsonObject{{"current", -30.0}, {"max", -12.0}});
        } else if (m == QLatin1String("stop")) {
            recording = false;
            // Gives the latest path, or a null value if nothing was started. The file itself stays
            // on disk.
            result.success(started.isEmpty() ? QJsonValue() : QJsonValue(started.last()));
        } else if (m == QLatin1String("cancel")) {
            recording = false;
            if (!started.isEmpty())
                QFile::remove(started.last());
            result.success();
        } else if (m == QLatin1String("dispose")) {
            result.success();
        } else {
            // Still an answer, so a caller waiting for a reply gets one.
            result.notImplemented();
        }
    }

    qm::plugins::PluginChannel channel_;
};

class AudioNoteRecorderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The server, the signed-in app and the engine were set up as members before this point;
        // these checks stop the test early if one of them failed.
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(app.signedIn());
        ASSERT_NE(fixture.controller(), nullptr) << QmEngineLastError();
        plugin = std::make_unique<PreparedRecorderPlugin>(
            QmEngineGetPluginRegistrar(fixture.engine(), "PreparedRecorderPlugin"));
        host = fixture.appHost();
        // The registry is shared by the whole process. Clearing the name first leaves its slot
        // empty before the plugin channels are connected.
        qm::channels::ChannelRegistry::instance().removeHandler(QStringLiteral("quelmar/audio_recorder"));
        qm::connectPluginChannels(&host);
        window.resize(800, 600);
        window.show();
    }
    void TearDown() override
    {
        // The registry outlives this fixture, so a handler left here would still point to a host
        // and an engine that are gone by the next test.
        qm::channels::ChannelRegistry::instance().removeHandler(QStringLiteral("quelmar/audio_recorder"));
    }

    // Opens the sheet and waits until it records.
    AudioNoteRecorderSheet* open()
    {
        // The task is stored because it has to stay alive while the test works the sheet; result()
        // collects it later. The sheet is already in the window when this call returns.
        task.emplace(qm::boards::showAudioNoteRecorderSheet(&window, app.client()));
        auto* sheet = window.findChild<AudioNoteRecorderSheet*>();
        // A timeout is not reported here: the sheet is returned in whatever stage it has reached.
        if (sheet)
            (void)QTest::qWaitFor([&] { return sheet->stage() == Stage::recording; }, 5000);
        return sheet;
    }
    std::optional<qm::boards::AudioNoteResult> result()
    {
        // Moves the task out, so this works once for each open() and must not be called without
        // one.
        auto settled = qm::test::waitSettled(std::move(*task));
        task.reset();
        // Alternative 1 holds the task's own answer. Another index fails here, which keeps a
        // broken task apart from a cancelled sheet, since both give nullopt to the caller.
        EXPECT_EQ(settled.index(), 1u);
        return settled.index() == 1 ? std::get<1>(settled) : std::nullopt;
    }
    // Takes the first visible button with exactly this text, or gives null; hidden buttons are
    // passed over.
    static QPushButton* button(QWidget* in, const QString& text)
    {
        for (auto* b : in->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }

    // Order matters from here on: members are built from top to bottom, so the app finds a running
    // server, and destroyed from the bottom up, so a task left over goes before the window and the
    // client it works with.
    qm::test::TempAppRoot root;
    qm::test::DemoServer server{{QStringLiteral("--test-controls")}};
    qm::test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    qm::test::FixtureEngine fixture;
    std::unique_ptr<PreparedRecorderPlugin> plugin;
    QmAppHost host{};
    QWidget window;
    std::optional<QCoro::Task<std::optional<qm::boards::AudioNoteResult>>> task;
};

} // namespace

TEST_F(AudioNoteRecorderTest, RecordStopListenAndSendUploadsTheTake)
{
    AudioNoteRecorderSheet* sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->stage(), Stage::recording);
    EXPECT_FALSE(sheet->error().has_value());
    // One take, in the temporary folder, with the voice-note settings.
    ASSERT_EQ(plugin->started.size(), 1);
    // Taken from the plugin, which saw the path the sheet chose; the later checks follow this one
    // file.
    const QString path = plugin->started.first();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(qm::paths::temporary()).absolutePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("audio_note_")));
    EXPECT_EQ(plugin->lastSettings.value("encoder").toString(), "aacLc");
    EXPECT_EQ(plugin->lastSettings.value("bitRate").toInt(), 96000);
    EXPECT_EQ(plugin->lastSettings.value("sampleRate").toInt(), 44100);
    EXPECT_EQ(plugin->lastSettings.value("numChannels").toInt(), 1);
    // The meter follows the plugin's readings and the clock runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->samples() >= 3 && sheet->elapsed().count() >= 400; }, 5000));
    EXPECT_DOUBLE_EQ(sheet->levels().back(), AudioNoteRecorderSheet::levelFor(-30.0));
    EXPECT_TRUE(sheet->captionText().startsWith(QString::fromUtf8("mic: -30.0 dB · ")));

    QTest::mouseClick(sheet->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->stage() == Stage::preview; }, 5000));
    EXPECT_TRUE(plugin->calls.contains("stop"));
    // Read once after the stop, then compared with the clock after a wait and with the length in
    // the sent note, so all three must agree.
    const auto stoppedAt = sheet->elapsed();
    auto* preview = qobject_cast<qm::audio::InlineAudioPlayer*>(sheet->previewPlayer());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->source(), path);
    QTest::qWait(300);  // the clock is stopped: the length stays
    EXPECT_EQ(sheet->elapsed(), stoppedAt);

    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    const auto note = result();
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->duration, stoppedAt);
    // The server holds the take at the answered address; the file stays.
    qm::test::DemoClient other(server.baseUrl());
    // A second account fetches the take, so the bytes come from the server and not from anything
    // the sending client holds.
    ASSERT_TRUE(other.signIn(server, QStringLiteral("bruno@demo.test")));
    // Only the path is used, since this client already has the server's base address.
    const auto stored = other.get(QUrl(note->url).path());
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(stored.body, kTake);
    EXPECT_EQ(app.requestsTo("POST", QStringLiteral("/trix_uploads")), 1);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(AudioNoteRecorderTest, CancelWhileRecordingStopsTheRecorderDeletesTheTakeAndGivesNothing)
{
    AudioNoteRecorderSheet* sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->stage(), Stage::recording);
    // value(0) gives an empty string if nothing was started, so the next check fails cleanly
    // instead of reading past the list.
    const QString path = plugin->started.value(0);
    ASSERT_TRUE(QFile::exists(path));
    // Turns null by itself once the frame is destroyed, which is how the closing is detected
    // below.
    QPointer<qm::ui::BottomSheet> frame = window.findChild<qm::ui::BottomSheet*>();
    QPushButton* cancel = button(sheet, QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(result().has_value());
    // The plugin's "stop" leaves the file in place, so its disappearance takes a deletion besides
    // the stop.
    EXPECT_TRUE(plugin->calls.contains("stop"));
    EXPECT_FALSE(plugin->recording);
    EXPECT_FALSE(QFile::exists(path));
    // The frame may outlast the task's result for a moment, so its end is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame; }, 2000));
    EXPECT_EQ(app.requestsTo("POST", QStringLiteral("/trix_uploads")), 0);
}

TEST_F(AudioNoteRecorderTest, ReRecordDeletesTheFirstTakeAndRecordsANewFile)
{
    AudioNoteRecorderSheet* sheet = open();
    ASSERT_TRUE(sheet);
    QTest::qWait(20);
    QTest::mouseClick(sheet->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->stage() == Stage::preview; }, 5000));
    const QString first = plugin->started.value(0);
    QTest::mouseClick(sheet->reRecordButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->stage() == Stage::recording; }, 5000));
    ASSERT_EQ(plugin->started.size(), 2);
    // The paths must differ, or the two checks that follow could not both hold: the old file gone
    // and the new one present.
    EXPECT_NE(plugin->started.at(1), first);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(plugin->started.at(1)));
    // The clock starts again for the second take. It is already running when read here, so the
    // check is a bound and not zero.
    EXPECT_LT(sheet->elapsed().count(), 1000);

    QTest::mouseClick(sheet->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->stage() == Stage::preview; }, 5000));
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    const auto note = result();
    ASSERT_TRUE(note.has_value());
    // Shows that a sheet that recorded twice can still finish with an upload.
    EXPECT_FALSE(note->url.isEmpty());
}

TEST_F(AudioNoteRecorderTest, AFailedUploadKeepsThePreviewAndTheTakeAndSendingAgainUploadsIt)
{
    AudioNoteRecorderSheet* sheet = open();
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->stage() == Stage::preview; }, 5000));
    const QString path = plugin->started.value(0);

    // An answer without an address, then a server failure.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/trix_uploads"), 200, 1, boost::json::object{{"url", ""}}));
    // The forced answer has status 200 but an empty address, so a good status alone does not count
    // as an upload.
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->error().has_value(); }, 5000));
    // Staying in preview with the file on disk is what makes the next click on send possible.
    EXPECT_EQ(sheet->stage(), Stage::preview);
    EXPECT_EQ(*sheet->error(), QStringLiteral("Upload failed: Exception: Upload returned no URL"));
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    EXPECT_TRUE(QFile::exists(path));

    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/trix_uploads"), 500));
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    // The first error may still be set just after the click. Waiting only for some error could end
    // at once on the old text, so the text must differ too.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return sheet->stage() == Stage::preview && sheet->error() &&
               *sheet->error() != QStringLiteral("Upload failed: Exception: Upload returned no URL");
    }, 5000));
    EXPECT_TRUE(sheet->error()->startsWith(QStringLiteral("Upload failed: "))) << sheet->error()->toStdString();

    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    const auto note = result();
    ASSERT_TRUE(note.has_value());
    // The answer without an address, the forced 500 and the upload that went through.
    EXPECT_EQ(app.requestsTo("POST", QStringLiteral("/trix_uploads")), 3);
    qm::test::DemoClient other(server.baseUrl());
    ASSERT_TRUE(other.signIn(server, QStringLiteral("bruno@demo.test")));
    // The take arrives complete after two failures, so sending again uses the file that was kept.
    EXPECT_EQ(other.get(QUrl(note->url).path()).body, kTake);
}
