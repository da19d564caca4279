// The demo workspace server: prints "listening on http://HOST:PORT" once it
// serves, and the one-time sign-in codes as they are requested.
#include "console.h"
#include "seed.h"
#include "server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace qm::demo;

namespace {

// The two ends of a socket pair that carries a signal into the Qt event loop: onSignal writes to
// index 1 and a notifier in main reads index 0. It sits at file scope because a signal handler
// takes no context argument, and both ends stay -1 until main creates the pair.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls are allowed. It therefore writes one
// byte and leaves all Qt work to the notifier's slot in main.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Returns the exit status 2 so that main can report and leave in a single return statement.
int fail(const QString& message)
{
    std::fprintf(stderr, "demo-server: %s\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quelmar demo workspace server"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free port)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption allowRemote(QStringLiteral("allow-remote"),
                                         QStringLiteral("Allow an address beyond loopback (the demo has no real security)."));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("JSON seed file instead of the built-in demo."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption cards(QStringLiteral("cards"), QStringLiteral("Add one large board of N cards."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption streamKey(QStringLiteral("stream-key"),
                                       QStringLiteral("Key that signs board stream names (random per run by default)."),
                                       QStringLiteral("KEY"));
    const QCommandLineOption codeLifetime(QStringLiteral("code-lifetime"),
                                          QStringLiteral("Seconds a sign-in code stays valid (default 600)."),
                                          QStringLiteral("SECONDS"), QStringLiteral("600"));
    const QCommandLineOption pingInterval(QStringLiteral("ping-interval"),
                                          QStringLiteral("Milliseconds between ActionCable pings (default 3000)."),
                                          QStringLiteral("MS"), QStringLiteral("3000"));
    const QCommandLineOption sendSecond(QStringLiteral("bulk-send-second-ms"),
                                        QStringLiteral("Milliseconds one second of a bulk send's clock lasts (default 1000; "
                                                       "tests shorten it)."),
                                        QStringLiteral("MS"), QStringLiteral("1000"));
    const QCommandLineOption watchStdin(QStringLiteral("watch-stdin"),
                                        QStringLiteral("Stop when standard input closes (for test fixtures)."));
    const QCommandLineOption testControls(QStringLiteral("test-controls"),
                                          QStringLiteral("Serve /__test__/faults, which forces the answers of chosen requests (for tests)."));
    parser.addOptions({port, bind, allowRemote, seed, cards, streamKey, codeLifetime, pingInterval, sendSecond, watchStdin,
                       testControls});
    // For --help, an unknown option or a missing option value, process() prints a message and
    // exits by itself, so the checks below only judge the values.
    parser.process(app);

    bool ok = false;
    // toUInt clears ok for text and for negative numbers, so "-1" stops at the first test, while
    // 70000 converts well and stops at the range test.
    const uint portNumber = parser.value(port).toUInt(&ok);
    if (!ok || portNumber > 65535)
        return fail(QStringLiteral("--port must be a number from 0 to 65535"));
    QHostAddress address;
    // Only literal IPv4 or IPv6 addresses parse here. Names are not resolved, so "localhost" is
    // refused.
    if (!address.setAddress(parser.value(bind)))
        return fail(QStringLiteral("--bind must be an IP address"));
    if (!address.isLoopback() && !parser.isSet(allowRemote))
        return fail(QStringLiteral("refusing to serve beyond loopback on %1; add --allow-remote to do so").arg(address.toString()));
    const int cardCount = parser.value(cards).toInt(&ok);
    if (!ok || cardCount < 0)
        return fail(QStringLiteral("--cards must be a number of 0 or more"));
    const int lifetime = parser.value(codeLifetime).toInt(&ok);
    if (!ok || lifetime < 1)
        return fail(QStringLiteral("--code-lifetime must be a number of seconds"));

    const int pingMs = parser.value(pingInterval).toInt(&ok);
    if (!ok || pingMs < 10)
        return fail(QStringLiteral("--ping-interval must be a number of milliseconds (10 or more)"));

    const int sendSecondMs = parser.value(sendSecond).toInt(&ok);
    if (!ok || sendSecondMs < 1)
        return fail(QStringLiteral("--bulk-send-second-ms must be a number of milliseconds (1 or more)"));

    QString error;
    // Stays empty when seeding fails. Both branches pass error along, and the check after them
    // prints it, so nothing may dereference state before that check.
    std::optional<State> state;
    if (parser.isSet(seed)) {
        QFile file(parser.value(seed));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the seed file %1").arg(parser.value(seed)));
        state = loadSeed(file.readAll(), &error);
    } else {
        // The demo mail goes with the built-in seed only; a state loaded from a seed file does not
        // get it.
        state = builtInSeed(&error);
        if (state)
            addDemoMail(*state);
    }
    if (!state)
        return fail(QStringLiteral("bad seed: %1").arg(error));
    addLargeBoard(*state, cardCount);
    state->bulkSendSecondMs = sendSecondMs;

    ServerOptions options;
    options.address = address;
    // The narrowing loses nothing, because the port was checked to be at most 65535.
    options.port = quint16(portNumber);
    options.streamKey = parser.value(streamKey).toUtf8();
    options.codeLifetimeSeconds = lifetime;
    options.pingIntervalMs = pingMs;
    options.testControls = parser.isSet(testControls);

    // The addresses are copied out now because the state is moved into the server next, yet the
    // console hint further down still needs them.
    QStringList emails;
    for (const auto& u : state->users)
        emails << u.email;
    // From here on the server holds the state, and the local optional must not be read again.
    DemoServer server(std::move(*state), options);
    if (server.listen() == 0)
        return fail(QStringLiteral("cannot listen on %1 port %2").arg(address.toString()).arg(portNumber));

    // Stop cleanly on SIGINT and SIGTERM: say goodbye on the websockets first.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return fail(QStringLiteral("cannot set up signal handling"));
    // Fires from the event loop once onSignal has written its byte, so the slot may use Qt freely.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    bool stopping = false;
    // Shared by the signal and standard input paths, which may both fire. The flag makes a second
    // call do nothing, so shutdown() runs once. Capturing by reference works because main's locals
    // outlive app.exec().
    auto stop = [&] {
        if (stopping)
            return;
        stopping = true;
        // Connected before shutdown() is called, so that a finished signal emitted during that
        // very call still ends the program. The timer caps the wait at one second.
        QObject::connect(&server, &DemoServer::finished, &app, &QCoreApplication::quit);
        QTimer::singleShot(1000, &app, &QCoreApplication::quit); // clients that never answer the close
        server.shutdown();
    };
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char byte;
        // Takes the byte out of the socket; left there, it would keep the notifier firing.
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
        stop();
    });
    // Installed only after the socket pair exists, so the handler never writes to descriptor -1.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Declared outside the if so that the notifier lives until main returns, not just to the end
    // of the block.
    std::unique_ptr<QSocketNotifier> stdinNotifier;
    if (parser.isSet(watchStdin)) {
        stdinNotifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, &app, [&] {
            char buffer[256];
            // Input is read and thrown away, up to 256 bytes at a time. Zero means the other side
            // closed it and a negative result means an error; both stop the server.
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                // A closed input stays readable for good, so without this the slot would run over
                // and over while the shutdown is under way.
                stdinNotifier->setEnabled(false);
                stop();
            }
        });
    }

    consoleLine(QStringLiteral("To sign in, use one of the demo e-mail addresses (%1); the one-time code "
                               "appears here, on this console.").arg(emails.join(QStringLiteral(", "))));
    consoleLine(QStringLiteral("listening on %1").arg(server.baseUrl()));
    return app.exec();
}
