// A stand-in application library for the engine and program tests. It builds
// a label into the engine's view and reports on standard output what it sees:
// its arguments, whether the window was visible while it started, the window
// when it is first shown, and the deep-link plugin's answer through the
// messenger. Words it understands: --fail (the entry reports failure),
// --close-when-shown (closes the window once it is shown).
#include "engine/app_host.h"
#include "engine/message_codec.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

void say(const QString& line)
{
    std::printf("fixture: %s\n", qPrintable(line));
    std::fflush(stdout);
}

// Said by the library's static initialisers, so that a test sees which
// library a program loaded even when it never started it.
const bool g_loaded = [] {
    std::puts("fixture: loaded");
    std::fflush(stdout);
    return true;
}();

class ShowWatcher : public QObject {
public:
    ShowWatcher(QLabel* label, bool closeWhenShown)
        : QObject(label)
        , label_(label)
        , close_(closeWhenShown)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show && !reported_) {
            reported_ = true;
            QWidget* w = label_->window();
            say(QStringLiteral("shown %1x%2 at %3,%4 title %5")
                    .arg(w->geometry().width())
                    .arg(w->geometry().height())
                    .arg(w->geometry().x())
                    .arg(w->geometry().y())
                    .arg(w->windowTitle()));
            if (close_)
                QTimer::singleShot(0, w, [w] { w->close(); });
        }
        return false;
    }

private:
    QLabel* label_;
    bool close_;
    bool reported_ = false;
};

void onInitialLink(const uint8_t* reply, size_t size, void*)
{
    const auto r = qm::engine::codec::decodeReply(QByteArray(reinterpret_cast<const char*>(reply), static_cast<qsizetype>(size)));
    if (r.kind == qm::engine::codec::Reply::Kind::NotImplemented)
        say(QStringLiteral("initial link: not implemented"));
    else
        say(QStringLiteral("initial link: %1").arg(r.result.isNull() ? QStringLiteral("none") : r.result.toString()));
}

} // namespace

extern "C" Q_DECL_EXPORT int quelmar_app_main(const QmAppHost* host, int argc, char** argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromUtf8(argv[i]);
    say(QStringLiteral("started with %1 arguments: [%2]").arg(argc).arg(words.join(QLatin1Char('|'))));
    if (words.contains(QStringLiteral("--fail")))
        return 3;
    auto* view = static_cast<QWidget*>(host->root_view);
    say(QStringLiteral("window visible at start: %1").arg(view->window()->isVisible() ? 1 : 0));
    auto* label = new QLabel(QStringLiteral("fixture"), view);
    label->setObjectName(QStringLiteral("fixture-root"));
    view->layout()->addWidget(label);
    label->installEventFilter(new ShowWatcher(label, words.contains(QStringLiteral("--close-when-shown"))));
    const QByteArray call = qm::engine::codec::encodeCall(QStringLiteral("getInitialLink"));
    host->send(host->messenger, "quelmar/deep_links", reinterpret_cast<const uint8_t*>(call.constData()),
               static_cast<size_t>(call.size()), onInitialLink, nullptr);
    return 0;
}
