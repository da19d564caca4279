// The inbox list, offscreen: 5,000 threads in the model/view list with its
// painting delegate; one iteration scrolls one viewport further and paints
// the frame (goal: at most 16 ms a frame). Also the client filters of a
// search over the 5,000 rows, which run on every change of a chip.
#include "email_answers.h"
#include "offscreen_main.h"

#include "core/models/email_records.h"
#include "features/email/state/inbox_list.h"
#include "features/email/widgets/thread_list.h"

#include <boost/json/parse.hpp>

#include <QCoreApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>

namespace {

qm::EmailInbox bigInbox(int threads)
{
    return qm::EmailInbox::fromJson(boost::json::parse(qm::bench::inboxAnswer(threads)).as_object());
}

void BM_InboxScrollFrame(benchmark::State& state)
{
    const qm::EmailInbox inbox = bigInbox(int(state.range(0)));
    QListView view;
    auto* model = new qm::ThreadListModel(&view);
    model->setContext(QStringLiteral("Ana"), QStringLiteral("ana@acme.test"), false, inbox.labelsById());
    view.setModel(model);
    view.setItemDelegate(new qm::ThreadRowDelegate(&view));
    view.setUniformItemSizes(false);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(900, 700);
    view.show();
    model->setRows(inbox.threads, false);
    view.doItemsLayout();
    QCoreApplication::processEvents();
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&frame);
    QScrollBar* bar = view.verticalScrollBar();
    if (bar->maximum() <= view.viewport()->height()) {
        state.SkipWithError("the list did not lay out");
        return;
    }
    for (auto _ : state) {
        int next = bar->value() + view.viewport()->height();
        if (next >= bar->maximum())
            next = 0;
        bar->setValue(next);
        view.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_InboxScrollFrame)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_InboxFilter(benchmark::State& state)
{
    const qm::EmailInbox inbox = bigInbox(int(state.range(0)));
    qm::InboxFilters filters;
    filters.unreadOnly = true;
    filters.days = 30;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::inboxFiltered(inbox.threads, filters, now));
}
BENCHMARK(BM_InboxFilter)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
