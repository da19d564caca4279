// Every text function that reads what others wrote runs in time that grows
// with its input's length, not faster: each is timed at 1x, 10x and 100x of a
// hostile input (a run of spans, blanks, brackets, nested elements), and the
// time may grow at most about 20x per 10x (10x is linear; the square would be
// 100x). Ratios, not absolute times, and the best of several runs, so a busy
// machine does not make the test fail.

#include "core/models/email_text.h"
#include "features/email/mail_html.h"
#include "features/whatsapp/widgets/whatsapp_text_format.h"
#include "framework/richtext/linkify.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace qm {
namespace {

qint64 timeOf(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return std::max<qint64>(1, timer.nsecsElapsed());
}

struct Case {
    const char* name;
    QString unit;                               // the input at 1x is this repeated `base` times
    int base;
    std::function<void(const QString&)> run;
};

// The ratios of the best times of several rounds, each round timing the three
// sizes one after the other, so that a busy spell weighs on all of them.
std::pair<double, double> growthOf(const Case& c, const QString (&inputs)[3], qint64 (&times)[3])
{
    for (qint64& t : times)
        t = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 7; ++round)
        for (int i = 0; i < 3; ++i)
            times[i] = std::min(times[i], timeOf([&] { c.run(inputs[i]); }));
    // A floor of 0.2 ms under each time divided by keeps timer noise and
    // scheduling out of ratios of microseconds.
    constexpr qint64 floor = 200000;
    return {double(times[1]) / double(std::max(times[0], floor)), double(times[2]) / double(std::max(times[1], floor))};
}

void expectLinearGrowth(const Case& c)
{
    SCOPED_TRACE(c.name);
    const QString inputs[3] = {c.unit.repeated(c.base), c.unit.repeated(c.base * 10), c.unit.repeated(c.base * 100)};
    qint64 times[3] = {};
    // A quadratic function misses by far on every try; a machine busy with
    // other work may spoil one try, so a miss is measured again, twice at most.
    std::pair<double, double> growth;
    for (int attempt = 0; attempt < 3; ++attempt) {
        growth = growthOf(c, inputs, times);
        if (growth.first < 20.0 && growth.second < 20.0)
            break;
    }
    EXPECT_LT(growth.first, 20.0) << times[0] << " ns, then " << times[1] << " ns";
    EXPECT_LT(growth.second, 20.0) << times[1] << " ns, then " << times[2] << " ns";
}

// A chat text laid out the way a bubble lays it out.
void layOutChatText(const QString& text)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    insertWhatsappSpans(cursor, buildWhatsappSpans(text), QTextCharFormat(), QTextCharFormat());
    doc.setTextWidth(320);
    (void)doc.idealWidth();
}

TEST(InputGrowth, TextFunctionsRunInLinearTime)
{
    const QString nbsp(1, QChar(0x00A0));
    const Case cases[] = {
        {"formatter: spans", QStringLiteral("*b* _i_ "), 8, layOutChatText},
        {"formatter: open marks", QStringLiteral("*a _b ~c `d "), 8, layOutChatText},
        {"name: blanks then <>", nbsp, 40, [](const QString& s) { (void)displayNameOf(s + QStringLiteral("<>")); }},
        {"name: brackets never closed", QStringLiteral("a <"), 40,
         [](const QString& s) { (void)displayNameOf(s); }},
        {"address: brackets never closed", QStringLiteral("<x"), 40, [](const QString& s) { (void)emailOf(s); }},
        {"cleaner: spans", QStringLiteral("<span style=\"color:red\">x</span> "), 40,
         [](const QString& s) { (void)safeEmailHtml(s); }},
        {"cleaner: nested", QStringLiteral("<div><b>"), 5, [](const QString& s) { (void)safeEmailHtml(s); }},
        {"linkify: addresses", QStringLiteral("<b>x</b> https://a.test/p, "), 20,
         [](const QString& s) { (void)richtext::linkifyHtml(s); }},
        {"linkify: a run of dots", QStringLiteral(".."), 60,
         [](const QString& s) { (void)richtext::linkifyHtml(QStringLiteral("https://a.test/") + s + QStringLiteral("x")); }},
    };
    for (const Case& c : cases)
        expectLinearGrowth(c);
}

} // namespace
} // namespace qm
