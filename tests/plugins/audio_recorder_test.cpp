// The audio-recording plugin through the engine's messenger, and the
// voice-note sheet on top of it. Build machines have no microphone: there the
// plugin says so and the sheet shows its failure state.
#include "app/plugin_bridge.h"
#include "features/boards/screens/audio_note_recorder_sheet.h"
#include "framework/log/log.h"
#include "framework/paths/app_paths.h"
#include "plugins/audio_recorder/media/audio_recorder_service.h"
#include "runner/generated_plugin_registrant.h"
#include "shared/widgets/bottom_sheet.h"
#include "support/engine_host.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

using qm::engine::codec::Reply;

// The members are built in the order written and destroyed in reverse, so the temporary root
// exists before the engine starts and is still there while it shuts down.
class AudioRecorderPluginTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test calls
        // through a null controller.
        ASSERT_NE(fixture_.controller(), nullptr) << QmEngineLastError();
        qm::runner::RegisterAllPlugins(fixture_.engine());
        host_ = fixture_.appHost();
    }
    // Without args the call carries a JSON null.
    Reply call(const char* method, const QJsonValue& args = QJsonValue())
    {
        return qm::test::callChannel(fixture_.messenger(), "quelmar/audio_recorder", QString::fromLatin1(method), args);
    }
    qm::test::TempAppRoot root_;
    qm::test::FixtureEngine fixture_;
    QmAppHost host_{};
};

} // namespace

TEST_F(AudioRecorderPluginTest, AnswersItsMethodsAndSaysClearlyWhyItCannotRecord)
{
    EXPECT_EQ(call("hasPermission").result, QJsonValue(true));
    EXPECT_EQ(call("isRecording").result, QJsonValue(false));
    const Reply amp = call("getAmplitude");
    ASSERT_EQ(amp.kind, Reply::Kind::Success);
    EXPECT_EQ(amp.result.toObject().value("current").toDouble(), -160.0);

    // This holds with and without a microphone, so the encoder has to be refused before the plugin
    // looks at whether it can record: the code is unsupported_encoder, not the one from
    // unavailable().
    const Reply bad = call("start", QJsonObject{{"path", root_.path() + "/x.m4a"}, {"encoder", "opus"}});
    EXPECT_EQ(bad.kind, Reply::Kind::Error);
    EXPECT_EQ(bad.code, "unsupported_encoder");

    const Reply start = call("start", QJsonObject{{"path", root_.path() + "/x.m4a"}, {"encoder", "aacLc"},
                                                  {"bitRate", 96000}, {"sampleRate", 44100}, {"numChannels", 1}});
    // The reason is asked from the service directly, and the channel must carry the same code.
    // Either branch is a pass, depending on the machine.
    if (const auto why = qm::plugins::AudioRecorderService::unavailable()) {
        EXPECT_EQ(start.kind, Reply::Kind::Error);
        EXPECT_EQ(start.code, why->code);
        EXPECT_FALSE(start.message.isEmpty());
        std::cout << "[ NOTE     ] recording is unavailable here: " << why->message.toStdString() << std::endl;
    } else {
        EXPECT_EQ(start.kind, Reply::Kind::Success);
        EXPECT_EQ(call("stop").kind, Reply::Kind::Success);
    }
    // Nothing is being recorded here in either case: the first branch never started, the second
    // has already stopped. A stop with nothing to stop still has to succeed.
    EXPECT_EQ(call("stop").kind, Reply::Kind::Success);
    EXPECT_EQ(call("dispose").kind, Reply::Kind::Success);
}

TEST_F(AudioRecorderPluginTest, WithoutAMicrophoneTheSheetShowsItsFailureStateAndTryAgain)
{
    if (!qm::plugins::AudioRecorderService::unavailable())
        GTEST_SKIP() << "this machine can record";
    // The registry is shared by the whole process and connecting keeps a handler that is already
    // there. One left from another test would lead to that test's engine, so it goes first.
    qm::channels::ChannelRegistry::instance().removeHandler("quelmar/audio_recorder");
    qm::connectPluginChannels(&host_);
    // The capture has to exist before the sheet opens, because the lines checked below are written
    // while it starts.
    qm::log::Capture log;
    QWidget window;
    window.resize(800, 600);
    window.show();

    auto task = qm::boards::showAudioNoteRecorderSheet(&window, nullptr);
    auto* sheet = window.findChild<qm::boards::AudioNoteRecorderSheet*>();
    ASSERT_TRUE(sheet);
    // It starts by itself, after its first frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->error().has_value(); }, 5000));
    EXPECT_TRUE(sheet->error()->startsWith("Could not start recording: ")) << sheet->error()->toStdString();
    // A failed start falls back to idle, the stage from which Try again can start over.
    EXPECT_EQ(sheet->stage(), qm::boards::AudioNoteRecorderSheet::Stage::idle);
    EXPECT_TRUE(sheet->tryAgainButton()->isVisible());
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    EXPECT_TRUE(log.contains("[AUDIO] _start: requesting permission"));
    EXPECT_TRUE(log.contains("[AUDIO] hasPermission=true"));
    EXPECT_TRUE(log.contains("[AUDIO] starting recorder to "));
    EXPECT_TRUE(log.contains("[AUDIO] _start error: "));

    // Try again fails the same way; Escape dismisses the sheet with nothing.
    sheet->tryAgainButton()->click();
    // Runs the event loop for a moment so that the second attempt can proceed before the stage is
    // read.
    QTest::qWait(50);
    EXPECT_EQ(sheet->stage(), qm::boards::AudioNoteRecorderSheet::Stage::idle);
    // QPointer turns null once the sheet's frame is destroyed, which is how the wait further down
    // notices that it has gone.
    QPointer<qm::ui::BottomSheet> frame = window.findChild<qm::ui::BottomSheet*>();
    ASSERT_TRUE(frame);
    QTest::keyClick(frame, Qt::Key_Escape);
    auto settled = qm::test::waitSettled(std::move(task));
    // Index 1 is a task that ended with a value, index 2 one that ended with an exception.
    // Dismissal is therefore a normal end whose optional is empty.
    ASSERT_EQ(settled.index(), 1u);
    EXPECT_FALSE(std::get<1>(settled).has_value());
    // The sheet is gone, and no start left a file behind.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame; }, 2000));
    const QStringList left = QDir(qm::paths::temporary()).entryList({QStringLiteral("audio_note_*")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    // The handler was connected through this fixture's host, which ends with the test, while the
    // registry lives on.
    qm::channels::ChannelRegistry::instance().removeHandler("quelmar/audio_recorder");
}
