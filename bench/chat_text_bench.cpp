// Hostile chat texts and mail headers: a 64 KB WhatsApp message full of
// formatting laid out the way a bubble lays it out (within one frame, 16 ms),
// and the display name of a 200 KB address text without a closing bracket.
#include "offscreen_main.h"

#include "core/models/email_text.h"
#include "features/whatsapp/widgets/whatsapp_text_format.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

void BM_FormattedChatText(benchmark::State& state)
{
    const QString text = QStringLiteral("*b* _i_ ").repeated(qsizetype(state.range(0) / 8));
    for (auto _ : state) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        QTextCursor cursor(&doc);
        qm::insertWhatsappSpans(cursor, qm::buildWhatsappSpans(text), QTextCharFormat(), QTextCharFormat());
        // As a bubble does: laid out at the widest, then at the width it needs.
        doc.setTextWidth(320);
        doc.setTextWidth(std::min(320, int(std::ceil(doc.idealWidth()))));
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FormattedChatText)->Arg(4 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

void BM_DisplayNameOfAnUnclosedAddress(benchmark::State& state)
{
    const QString text = QString(qsizetype(state.range(0)), QChar(0x00A0)) + QStringLiteral("<");
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::displayNameOf(text));
}
BENCHMARK(BM_DisplayNameOfAnUnclosedAddress)->Arg(200 << 10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
