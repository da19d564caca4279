/*
 * Checks how the cookie jar keeps cookies in a cookies.json file and how a folder for that file is
 * chosen. Most of the storage tests set cookies through one jar, let it go, then open another on
 * the same folder, so what the second returns must have come from disk. The domain tests use jars
 * that are built without a folder. The later tests pass a list of candidate folders to
 * openCookieJar and check the resulting path, the log lines and the fallback to memory.
 */
#include "http_test_support.h"

#include "core/cookie_jar.h"
#include "framework/log/log.h"
#include "framework/paths/app_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkCookie>

#include <sys/stat.h>

#include <future>
#include <stdexcept>

using namespace std::chrono_literals;
using qm::CookieFolderCandidate;
using qm::PersistentCookieJar;
using qm::test::waitSettled;

namespace {

const QUrl kServer(QStringLiteral("https://ws.example.test/"));

// Without an expiry the result is a session cookie. No domain is set, so the URL given to
// setCookiesFromUrl decides which host it belongs to.
QNetworkCookie cookie(const QByteArray& name, const QByteArray& value, std::optional<QDateTime> expires = {})
{
    QNetworkCookie c(name, value);
    c.setPath(QStringLiteral("/"));
    if (expires)
        c.setExpirationDate(*expires);
    return c;
}

// The file's mode bits as the system keeps them.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    // The mask below gives at most 0777, so 0xFFFF can't equal an expected mode and a failed stat
    // fails the comparison.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFF;
    return info.st_mode & 0777;
}

// Sorted, so comparisons don't depend on the order in which the jar returns cookies. Expected
// lists must be in sorted order too: "_session" comes before "remember" because '_' has a lower
// code than 'r'.
QStringList names(const QList<QNetworkCookie>& cookies)
{
    QStringList out;
    for (const auto& c : cookies)
        out << QString::fromLatin1(c.name());
    out.sort();
    return out;
}

// Uses EXPECT because the fatal ASSERT macros need a function that returns void. After a failed
// open the reason is recorded and the caller receives a null pointer.
std::unique_ptr<PersistentCookieJar> openJar(const QString& folder)
{
    QString failure;
    auto jar = PersistentCookieJar::open(folder, &failure);
    EXPECT_TRUE(jar) << failure.toStdString();
    return jar;
}

class CookieJarTest : public ::testing::Test {
protected:
    // The same layout that openCookieJar gives a candidate: the candidate's path followed by
    // "/.cookies".
    QString folder() const { return root.path() + QStringLiteral("/support/.cookies"); }
    // GoogleTest builds a new fixture for each test, so each gets its own root. As a member it
    // also outlives the jars local to a test body.
    qm::test::TempAppRoot root;
};

TEST_F(CookieJarTest, SessionCookiesSurviveANewJarOnTheSameFolderAndExpiredOnesAreDropped)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        // The inner scope destroys this jar before the next one opens, so nothing can be carried
        // over in memory.
        auto jar = openJar(folder());
        jar->setCookiesFromUrl({cookie("_session", "abc"), cookie("remember", "r1", now.addDays(30)),
                                cookie("stale", "old", now.addDays(-1))},
                               kServer);
    }
    auto again = openJar(folder());
    EXPECT_EQ(names(again->cookiesForUrl(kServer)), (QStringList{QStringLiteral("_session"), QStringLiteral("remember")}));
    for (const auto& c : again->cookiesForUrl(kServer)) {
        // Being kept on disk must not give the cookie an expiry: it has to come back as a session
        // cookie.
        if (c.name() == "_session") {
            EXPECT_TRUE(c.isSessionCookie());
        }
    }
}

TEST_F(CookieJarTest, ACookieThatExpiresWhileStoredIsGoneAtTheNextOpen)
{
    // Taken once and reused, because the expiry is searched for in the file below as an exact
    // number of milliseconds.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        auto jar = openJar(folder());
        jar->setCookiesFromUrl({cookie("_session", "abc"), cookie("soon", "x", now.addDays(1))}, kServer);
    }
    // The file as a later launch finds it: the expiry has passed meanwhile.
    QFile f(folder() + QStringLiteral("/cookies.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray data = f.readAll();
    f.close();
    const QByteArray future = QByteArray::number(now.addDays(1).toMSecsSinceEpoch());
    // Without this check a changed file format would make the replace do nothing, and the test
    // would go on with a cookie that is still valid.
    ASSERT_TRUE(data.contains(future));
    data.replace(future, QByteArray::number(now.addDays(-1).toMSecsSinceEpoch()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();

    auto again = openJar(folder());
    EXPECT_EQ(names(again->cookiesForUrl(kServer)), QStringList{QStringLiteral("_session")});
}

TEST_F(CookieJarTest, AnAnswerThatExpiresACookieRemovesItFromTheFile)
{
    {
        auto jar = openJar(folder());
        jar->setCookiesFromUrl({cookie("_session", "abc")}, kServer);
        // What a log-out answer sets: the same cookie with an expiry in the past.
        jar->setCookiesFromUrl(QNetworkCookie::parseCookies("_session=; Path=/; Max-Age=0"), kServer);
        // Checked twice: here for the jar in use, and below through a new jar for what is left in
        // the file.
        EXPECT_TRUE(jar->cookiesForUrl(kServer).isEmpty());
    }
    EXPECT_TRUE(openJar(folder())->cookiesForUrl(kServer).isEmpty());
}

TEST_F(CookieJarTest, ADomainIsKeptOnlyWhenItIsTheHostOrATrueParentOfIt)
{
    // The host has two labels below example.test, so the table can name the host itself, a parent,
    // a child, a sibling and a mere text suffix. "pp.ws.example.test" ends the host's name as
    // text, but the character before it is 'a' and not a dot, so it must be refused.
    const QUrl host(QStringLiteral("https://app.ws.example.test/"));
    struct Case {
        const char* setCookie;
        bool kept;
        const char* alsoSentTo;   // another host that then gets it, or none
    };
    const Case cases[] = {
        {"c=1; Path=/", true, nullptr},                                   // host-only
        {"c=1; Path=/; Domain=app.ws.example.test", true, "x.app.ws.example.test"},
        {"c=1; Path=/; Domain=.ws.example.test", true, "other.ws.example.test"},
        {"c=1; Path=/; Domain=WS.Example.Test", true, "other.ws.example.test"},
        {"c=1; Path=/; Domain=pp.ws.example.test", false, nullptr},       // a suffix, not a parent
        {"c=1; Path=/; Domain=x.app.ws.example.test", false, nullptr},    // a child
        {"c=1; Path=/; Domain=other.example.test", false, nullptr},
        {"c=1; Path=/; Domain=com", false, nullptr},
        {"c=1; Path=/; Domain=.", false, nullptr},
        {"c=1; Path=/; Domain=test", false, nullptr},                     // a top-level name
        {"c=1; Path=/; Domain=ws.example.test.", true, "other.ws.example.test"},
        {"c=1; Path=/; Domain=.ws.example.test.", true, "other.ws.example.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setCookie);
        // A new jar for each row, so a cookie kept by one row can't be counted in the next.
        PersistentCookieJar jar;
        // Parsing the header text, rather than building a cookie by hand, sends the dots and
        // capitals in Domain through Qt's parser as a server's answer would.
        jar.setCookiesFromUrl(QNetworkCookie::parseCookies(c.setCookie), host);
        EXPECT_EQ(jar.cookiesForUrl(host).size(), c.kept ? 1 : 0);
        EXPECT_TRUE(jar.cookiesForUrl(QUrl(QStringLiteral("https://example.test/"))).isEmpty());
        // This host begins with a permitted domain but doesn't end with it, so matching by prefix
        // would show up here.
        EXPECT_TRUE(jar.cookiesForUrl(QUrl(QStringLiteral("https://ws.example.test.evil/"))).isEmpty());
        // For Domain=.ws.example.test the host gets one cookie, other.ws.example.test gets one and
        // example.test gets none. A host-only or refused cookie must not reach the sibling.
        if (c.alsoSentTo)
            EXPECT_EQ(jar.cookiesForUrl(QUrl(QStringLiteral("https://") + QLatin1String(c.alsoSentTo) + '/')).size(), 1);
        else
            EXPECT_TRUE(jar.cookiesForUrl(QUrl(QStringLiteral("https://other.ws.example.test/"))).isEmpty());
    }
}

// No domain cookie for a top-level name (which the toolkit's list of public
// suffixes passes when it does not know it) or a public suffix written with
// a final dot; a one-label Domain naming the host is host-only.
TEST_F(CookieJarTest, NoCookieIsSharedAcrossATopLevelNameOrAPublicSuffix)
{
    struct Case {
        const char* host;
        const char* setCookie;
        const char* sibling; // gets nothing in any case
        // False means the cookie is dropped altogether, not turned into a host-only one. The
        // localhost rows are true because there Domain names the host itself.
        bool keptForHost;
    };
    const Case cases[] = {
        {"crm.corp", "c=1; Domain=corp", "evil.corp", false},
        {"crm.corp", "c=1; Domain=.corp.", "evil.corp", false},
        {"crm.example", "c=1; Domain=example", "evil.example", false},
        {"crm.internal", "c=1; Domain=internal", "evil.internal", false},
        {"crm.local", "c=1; Domain=local", "evil.local", false},
        {"crm.test", "c=1; Domain=test", "evil.test", false},
        {"crm.localhost", "c=1; Domain=localhost", "evil.localhost", false},
        {"crm.zz", "c=1; Domain=zz", "evil.zz", false},
        {"crm.co.uk", "c=1; Domain=co.uk.", "evil.co.uk", false},
        {"crm.co.uk", "c=1; Domain=co.uk", "evil.co.uk", false},
        {"localhost", "c=1; Domain=localhost", "x.localhost", true},
        {"localhost", "c=1; Domain=localhost.", "x.localhost", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.setCookie);
        PersistentCookieJar jar;
        const QUrl host(QStringLiteral("https://") + QLatin1String(c.host) + '/');
        jar.setCookiesFromUrl(QNetworkCookie::parseCookies(c.setCookie), host);
        EXPECT_EQ(jar.cookiesForUrl(host).size(), c.keptForHost ? 1 : 0);
        EXPECT_TRUE(jar.cookiesForUrl(QUrl(QStringLiteral("https://") + QLatin1String(c.sibling) + '/')).isEmpty());
        // Runs zero times for rows that drop the cookie. For a kept one the domain must be the
        // bare host: Qt marks a cookie shared with subdomains by a leading dot.
        for (const QNetworkCookie& kept : jar.cookies())
            EXPECT_EQ(kept.domain(), QLatin1String(c.host)) << "host-only";
    }
}

TEST_F(CookieJarTest, TheFileAndFolderAreTheOwnersAlone)
{
    auto jar = openJar(folder());
    jar->setCookiesFromUrl({cookie("_session", "abc")}, kServer);
    // Octal modes: 0600 lets the owner read and write the file, and 0700 adds the execute bit that
    // is needed to enter the folder.
    EXPECT_EQ(modeOf(jar->filePath()), 0600u);
    EXPECT_EQ(modeOf(folder()), 0700u);
}

TEST_F(CookieJarTest, ALooselyReadableFileIsTightenedOnOpen)
{
    {
        auto jar = openJar(folder());
        jar->setCookiesFromUrl({cookie("_session", "abc")}, kServer);
    }
    const QString file = folder() + QStringLiteral("/cookies.json");
    // Sets the mode to 0604. Opening the jar must take away the read bit for others and still load
    // the cookie.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    auto jar = openJar(folder());
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(jar->cookiesForUrl(kServer).size(), 1);
}

TEST_F(CookieJarTest, ADamagedFileGivesAnEmptyJarThatStillWorks)
{
    // From the outside in: an empty file, text that isn't JSON, a wrong top-level type, a
    // "cookies" that isn't a list, and a list whose entries are all unusable.
    const QByteArray damaged[] = {"", "{not json", "[]", R"({"cookies":7})", R"({"cookies":[{"name":5},"x",null]})"};
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.constData());
        // The damaged file is written before a jar has been opened here, so the test has to make
        // the folder itself.
        ASSERT_TRUE(qm::paths::ensureFolder(folder()));
        QFile f(folder() + QStringLiteral("/cookies.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        auto jar = openJar(folder());
        ASSERT_TRUE(jar);
        EXPECT_TRUE(jar->cookiesForUrl(kServer).isEmpty());
        jar->setCookiesFromUrl({cookie("_session", "new")}, kServer);
        // The first jar is still alive at this point, so the new cookie must be in the file
        // already and not wait for the jar's destructor.
        EXPECT_EQ(openJar(folder())->cookiesForUrl(kServer).size(), 1);
        jar->clear();
    }
}

// ---- choosing the folder ----

CookieFolderCandidate fixed(const QString& name, const QString& path)
{
    // The path is captured by value, so the look-up stays valid after the arguments are gone. It
    // returns at once; an empty path makes the candidate fail.
    return {name, [path] { return path; }};
}

// A look-up that blocks until the test lets it go.
struct Hang {
    // Must be declared before the future, since members are initialised in order of declaration
    // and the future is taken from this promise.
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();

    CookieFolderCandidate candidate(const QString& name, const QString& path)
    {
        // A local copy keeps "this" out of the lambda. The look-up then shares ownership of the
        // future's state and can finish after the Hang is gone.
        auto wait = released;
        return {name, [wait, path] {
                    wait.wait();
                    return path;
                }};
    }
    // Lets a blocked look-up end. A promise accepts a value once, so nothing else may release it
    // earlier.
    ~Hang() { release->set_value(); }
};

TEST_F(CookieJarTest, AHangingFirstFolderFallsThroughToTheNextAfterItsLimit)
{
    // Declared first and so destroyed last: the look-up stays blocked until the jar and the checks
    // are done with.
    Hang hang;
    qm::log::Capture capture;
    const QString support = root.path() + QStringLiteral("/support");
    // Index 1 of the settled result is the value; std::get throws if the operation ended in an
    // error, which fails the test. The 50 ms limit reappears in the expected log text.
    auto jar = std::get<1>(waitSettled(qm::openCookieJar(
        {hang.candidate(QStringLiteral("documents"), root.path() + QStringLiteral("/documents")),
         fixed(QStringLiteral("support"), support)},
        50ms)));
    ASSERT_TRUE(jar);
    EXPECT_TRUE(jar->isPersistent());
    EXPECT_EQ(jar->filePath(), support + QStringLiteral("/.cookies/cookies.json"));
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[api] cookie dir candidate failed (folder look-up timed out after 50 ms) — trying next")));
}

TEST_F(CookieJarTest, FailingFoldersAreSkippedInOrder)
{
    qm::log::Capture capture;
    // A plain file where the folder should be: ".cookies" cannot be made in it.
    const QString blocked = root.path() + QStringLiteral("/blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString temporary = root.path() + QStringLiteral("/tmp");
    auto jar = std::get<1>(waitSettled(qm::openCookieJar(
        {{QStringLiteral("documents"), []() -> QString { throw std::runtime_error("no documents folder"); }},
         fixed(QStringLiteral("support"), blocked), fixed(QStringLiteral("temporary"), temporary)},
        1s)));
    ASSERT_TRUE(jar);
    EXPECT_EQ(jar->filePath(), temporary + QStringLiteral("/.cookies/cookies.json"));
    EXPECT_TRUE(capture.contains(QStringLiteral("[api] cookie dir candidate failed (no documents folder) — trying next")));
    // Two failures are logged: the look-up that throws, and the folder that can't be made inside a
    // plain file. The third candidate works and adds none.
    EXPECT_EQ(capture.lines().filter(QStringLiteral("cookie dir candidate failed")).size(), 2);
}

TEST_F(CookieJarTest, WhenEveryFolderFailsTheJarLivesInMemory)
{
    qm::log::Capture capture;
    auto jar = std::get<1>(waitSettled(qm::openCookieJar(
        {fixed(QStringLiteral("documents"), {}), fixed(QStringLiteral("support"), {}),
         fixed(QStringLiteral("temporary"), {})},
        1s)));
    ASSERT_TRUE(jar);
    EXPECT_FALSE(jar->isPersistent());
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[api] ALL persistent cookie dirs failed — session will NOT survive relaunch")));
    // The jar in memory must still accept and return cookies, so a session works until the program
    // ends.
    jar->setCookiesFromUrl({cookie("_session", "abc")}, kServer);
    EXPECT_EQ(jar->cookiesForUrl(kServer).size(), 1);
}

TEST_F(CookieJarTest, TheDefaultCandidatesAreDocumentsSupportAndTemporary)
{
    const auto candidates = qm::defaultCookieFolderCandidates();
    // Fatal, because the lines below index the list.
    ASSERT_EQ(candidates.size(), 3);
    EXPECT_EQ(candidates[0].lookup(), qm::paths::documents());
    EXPECT_EQ(candidates[1].lookup(), qm::paths::support());
    EXPECT_EQ(candidates[2].lookup(), qm::paths::temporary());
    // Without arguments the default candidates are used, and the first one that works wins:
    // documents.
    auto jar = std::get<1>(waitSettled(qm::openCookieJar()));
    EXPECT_EQ(jar->filePath(), qm::paths::documents() + QStringLiteral("/.cookies/cookies.json"));
}

} // namespace
