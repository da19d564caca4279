// The developer logs stay off the console unless a logging rule asks for
// them; tests read every line through sinks either way.
#include "framework/log/log.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

namespace {

QStringList g_printed;

void collect(QtMsgType, const QMessageLogContext&, const QString& text) { g_printed << text; }

// Collects what reaches Qt's message output (the console) while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() : previous_(qInstallMessageHandler(&collect)) { g_printed.clear(); }
    ~ConsoleCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    const QStringList& printed() const { return g_printed; }

private:
    QtMessageHandler previous_;
};

} // namespace

TEST(DeveloperLog, OffOnTheConsoleByDefaultAndOnThroughALoggingRule)
{
    ConsoleCapture console;
    qm::log::Capture sink;
    qm::log::developer("ActionCable", QStringLiteral("<- ping (+3s)"));
    qm::log::debug(QStringLiteral("AUDIO"), QStringLiteral("isRecording=true"));
    EXPECT_TRUE(console.printed().isEmpty()) << console.printed().join('\n').toStdString();
    EXPECT_EQ(sink.lines(), (QStringList{QStringLiteral("ActionCable: <- ping (+3s)"),
                                         QStringLiteral("[AUDIO] isRecording=true")}));

    // One rule per log.
    QLoggingCategory::setFilterRules(QStringLiteral("ActionCable.debug=true"));
    qm::log::developer("ActionCable", QStringLiteral("<- welcome"));
    qm::log::debug(QStringLiteral("AUDIO"), QStringLiteral("still off"));
    EXPECT_EQ(console.printed(), QStringList{QStringLiteral("<- welcome")});

    QLoggingCategory::setFilterRules(QStringLiteral("quelmar.debug=true"));
    qm::log::debug(QStringLiteral("AUDIO"), QStringLiteral("on"));
    qm::log::developer("ActionCable", QStringLiteral("off again"));
    EXPECT_EQ(console.printed(), (QStringList{QStringLiteral("<- welcome"), QStringLiteral("[AUDIO] on")}));
}
