/*
 * Runs one real application session against a demo server and judges its screens by the pixels
 * they show. Session::get starts server, window and application on first use and hands the same
 * session to later callers; use() sets size and theme, go() changes the route. The checks walk a
 * widget tree, take rectangles in window coordinates and measure contrast or ink inside them, most
 * of them on a picture from grabWindow. They answer with lists of readable faults, and an empty
 * list means none was found. Some checks change ticks or selection while they judge and then put
 * them back.
 */
#include "smoke.h"

#include "app/app_container.h"
#include "app/app_start.h"
#include "core/cookie_jar.h"
#include "features/boards/widgets/board_column.h"
#include "app/router/deep_link_intake.h"
#include "app/telmis_app.h"
#include "framework/paths/app_paths.h"
#include "framework/ui/cross_fade.h"
#include "framework/routing/router_view.h"
#include "shared/theme/color_scheme.h"
#include "shared/theme/theme.h"
#include "shared/theme/theme_mode_provider.h"
#include "shared/widgets/app_dialog.h"
#include "support/settle.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cmath>

namespace qm::smoke {

// Builds a label such as "narrow_dark" for 700x1000 dark. The height does not appear in it, and a
// width of exactly 1000 counts as wide.
QString Setting::name() const
{
    return QStringLiteral("%1_%2").arg(width < 1000 ? QStringLiteral("narrow") : QStringLiteral("wide"),
                                       dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

std::vector<Setting> allSettings()
{
    // Both light settings come first, so a loop in this order changes the theme once.
    // narrowLight() also relies on the first entry being a light one.
    return {{1600, 1000, false}, {700, 1000, false}, {1600, 1000, true}, {700, 1000, true}};
}

Setting narrowLight()
{
    // Starts from 1600 light; 700 light replaces it, and the two dark settings are passed over
    // whatever their width.
    Setting narrow = allSettings().front();
    for (const Setting& setting : allSettings())
        if (setting.width < narrow.width && !setting.dark)
            narrow = setting;
    return narrow;
}

// ---- the session ----

namespace {

// Owned here: get() creates it and end() deletes it. Null means that no session has been started,
// or that it has ended.
Session* theSession = nullptr;

// No page change or theme change is still fading over the window: a fading
// picture lies over what the window now shows.
bool fadesEnded(const QWidget* window)
{
    // Relies on a CrossFade removing itself from the tree when it is done; one that is merely
    // hidden would still count as running.
    return window->findChildren<ui::CrossFade*>().isEmpty();
}

// Gives a task without a result a value to return, so that start() can hand startApplication's
// task to waitSettled.
QCoro::Task<bool> completed(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

// The account whose sign-in keepSignIn() asks the demo server for.
const QString kUser = QStringLiteral("ana@demo.test");

// The one session of the binary ends after its last test, while Qt still runs.
class SessionEnd : public ::testing::Environment {
public:
    // Googletest calls this once all tests have run. Leaving the session to static destruction
    // would tear down widgets after the QApplication is gone.
    void TearDown() override { Session::end(); }
};
// Registered during static initialisation, before the tests run. Googletest takes ownership of the
// environment and deletes it itself.
[[maybe_unused]] ::testing::Environment* const sessionEnd = ::testing::AddGlobalTestEnvironment(new SessionEnd);

} // namespace

// The first caller decides how the application starts. A failed start is kept and not tried again,
// so later callers get the same session with its failure text.
Session& Session::get(Start start)
{
    if (!theSession) {
        theSession = new Session;
        theSession->start(start);
    } else if (theSession->start_ != start && theSession->ok_) {
        // One binary can hold only one kind of start. Asking for the other kind spoils the session
        // for all later callers too; an earlier failure keeps its own message because ok_ is
        // already false by then.
        theSession->ok_ = false;
        theSession->failure_ = QStringLiteral("the binary's application was started otherwise");
    }
    return *theSession;
}

// May be called without a session, since deleting null does nothing. Clearing the pointer lets a
// later get() build a new one.
void Session::end()
{
    delete theSession;
    theSession = nullptr;
}

Session::Session()
{
    host_.setWindowTitle(QStringLiteral("Quelmar smoke"));
    host_.setLayout(new QVBoxLayout);
    // Without margins the application fills the host, so the size in a Setting is also the size
    // the application gets.
    host_.layout()->setContentsMargins(0, 0, 0, 0);
}

Session::~Session()
{
    // Runs before the members are destroyed, so the application stops while its host window and
    // the demo server still exist.
    stopApplication();
}

// The session of an earlier sign-in, where the app's jar is found at start-up.
bool Session::keepSignIn()
{
    // A cookie with an empty name is how a refused sign-in shows here.
    QNetworkCookie cookie = server_.signIn(kUser);
    if (cookie.name().isEmpty()) {
        failure_ = QStringLiteral("no sign-in for ") + kUser;
        return false;
    }
    // A cookie kept in a jar is matched by domain and path. What the server left out is filled in
    // here, so that requests to its address will carry the cookie.
    if (cookie.domain().isEmpty())
        cookie.setDomain(server_.baseUrl().host());
    if (cookie.path().isEmpty())
        cookie.setPath(QStringLiteral("/"));
    QString why;
    // The local jar is gone when this function returns, which is before start() launches the
    // application that reads the same file.
    auto jar = PersistentCookieJar::open(paths::documents() + QStringLiteral("/.cookies"), &why);
    if (!jar || !jar->insertCookie(cookie)) {
        failure_ = QStringLiteral("the cookie was not kept: ") + why;
        return false;
    }
    return true;
}

// The order matters: the server gives the address and the cookie, the cookie must lie on disk
// before the application looks for it, and the window must be up before the application is put
// into it. An early return leaves the reason in failure_; ok_ is set on the last line alone.
void Session::start(Start how)
{
    start_ = how;
    if (!server_.isRunning()) {
        failure_ = QStringLiteral("the demo server did not start");
        return;
    }
    if (how == Start::signedIn && !keepSignIn())
        return;

    DeepLinkIntake::forgetInitialLinkHandled();
    host_.resize(1600, 1000);
    host_.move(0, 0);
    host_.show();
    host_.activateWindow();
    // Exposed is needed for screen pictures, active for keyboard focus. The two waits may take up
    // to 10 seconds each.
    if (!QTest::qWaitForWindowExposed(&host_, 10000) || !QTest::qWaitForWindowActive(&host_, 10000)) {
        failure_ = QStringLiteral("the window was never shown");
        return;
    }
    StartOptions options;
    // Points the application at the demo server of this session through its command line.
    options.arguments = QStringList{QStringLiteral("--server"), server_.baseUrl().toString()};
    options.host = &host_;
    test::waitSettled(completed(startApplication(std::move(options))));
    // Compared as a prefix, so "/boards/7" would also do for a signed-in start. A page widget is
    // required as well, because the location alone does not prove that a page was built.
    const QString first = how == Start::signedIn ? QStringLiteral("/boards") : QStringLiteral("/login");
    if (!QTest::qWaitFor([&] { return location().startsWith(first) && page(); }, 15000)) {
        failure_ = QStringLiteral("the app did not open %1; it is at %2").arg(first, location());
        return;
    }
    ok_ = true;
}

// Climbs from the application's view to the ancestor that is a direct child of the host window.
// Without the host among its ancestors it ends at the topmost widget, and without an application
// view it gives null.
QWidget* Session::appLayer() const
{
    QWidget* w = applicationView();
    while (w && w->parentWidget() && w->parentWidget() != &host_)
        w = w->parentWidget();
    return w;
}

// Follows root, application and router view in turn. A missing link gives null, so this can be
// called while the application is still starting.
routing::Router* Session::router() const
{
    auto* root = qobject_cast<AppRoot*>(applicationView());
    TelmisApp* app = root ? root->app() : nullptr;
    auto* view = app ? qobject_cast<routing::RouterView*>(app->pages()) : nullptr;
    return view ? view->router() : nullptr;
}

// Empty while there is no router, which lets start() poll it from the first moment.
QString Session::location() const
{
    routing::Router* r = router();
    return r ? r->location() : QString();
}

// Null until the router view holds a page. The pointer belongs to the router view, so fetch it
// again after a change of route.
QWidget* Session::page() const
{
    auto* root = qobject_cast<AppRoot*>(applicationView());
    TelmisApp* app = root ? root->app() : nullptr;
    auto* view = app ? qobject_cast<routing::RouterView*>(app->pages()) : nullptr;
    return view ? view->currentPage() : nullptr;
}

// Applies just what differs from the present state, so repeating the same setting costs no wait. A
// wait that times out is not reported; the checks that follow then judge whatever the window
// shows.
void Session::use(const Setting& setting)
{
    if (host_.size() != QSize(setting.width, setting.height)) {
        host_.resize(setting.width, setting.height);
        (void)QTest::qWaitFor([&] { return host_.size() == QSize(setting.width, setting.height); }, 2000);
    }
    // dark_ remembers the theme last set through this method. A theme changed by other means, such
    // as a test working the settings page, is not noticed here.
    if (dark_ != setting.dark) {
        AppContainer::current()->notifier(themeModeProvider).set(setting.dark ? AppThemeMode::dark : AppThemeMode::light);
        // The application palette taking on the new theme's surface colour is the sign that the
        // change has arrived. Looking for fades before that could find none yet and go on too
        // early.
        const QColor surface = (setting.dark ? theme::appDarkTheme() : theme::appTheme()).colors.surface;
        (void)QTest::qWaitFor([&] { return QApplication::palette().color(QPalette::Window) == surface; }, 5000);
        // The cross-fade between the two looks ends (its overlay deletes
        // itself), and what the pages queued on the change has run.
        (void)QTest::qWaitFor([&] { return fadesEnded(&host_); }, 10000);
        // Handles the work that was queued during the change before the setting counts as reached.
        QCoreApplication::processEvents();
        dark_ = setting.dark;
    }
}

// Returns false at once without a router. The location must become exactly `where`, so a route
// that redirects elsewhere fails after 10 seconds. A fade may still be running on return;
// grabWindow waits for it.
bool Session::go(const QString& where)
{
    routing::Router* r = router();
    if (!r)
        return false;
    r->go(where);
    return QTest::qWaitFor([&] { return location() == where; }, 10000);
}

// ---- pixels ----

QImage grabWindow(QWidget* window)
{
    // A page or theme change still fading would blend two pictures.
    (void)QTest::qWaitFor([&] { return fadesEnded(window); }, 10000);
    // Runs pending layout and paint events, so the picture shows the latest state of the widgets.
    QCoreApplication::processEvents();
    QScreen* screen = window->screen();
    // Takes what the screen really displays, and falls back to letting Qt paint the widgets into a
    // picture when the screen gives none.
    QImage shot = screen ? screen->grabWindow(window->winId()).toImage() : QImage();
    if (shot.isNull())
        shot = window->grab().toImage();
    // One fixed format keeps pixel values comparable between the two sources. The checks use
    // window coordinates as pixel positions, which fits a device pixel ratio of 1.
    return shot.convertToFormat(QImage::Format_RGB32);
}

// Cuts the window's area out of the whole screen instead of grabbing the window itself, so a
// dialog or popup lying over it is in the picture. There is no fallback here, and the result can
// be a null image.
QImage grabScreenOver(QWidget* window)
{
    (void)QTest::qWaitFor([&] { return fadesEnded(window); }, 10000);
    QCoreApplication::processEvents();
    QScreen* screen = window->screen();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    QImage shot = screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage() : QImage();
    return shot.convertToFormat(QImage::Format_RGB32);
}

QString keepShot(const QImage& shot, const QString& name)
{
    // The directory is fixed at compile time. A repeated name overwrites the earlier picture, and
    // the path is returned without regard to whether saving worked.
    const QString dir = QStringLiteral(QM_BINARY_DIR "/smoke-shots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    shot.save(path);
    return path;
}

namespace {

// The most common colour of the rect.
QRgb dominant(const QImage& shot, const QRect& rect)
{
    // The rect must lie inside the picture, so callers clip it first. An empty rect gives 0, which
    // reads as black.
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // The alpha byte is dropped, so that equal colours share one count.
            const QRgb p = shot.pixel(x, y) & 0xffffff;
            const int n = ++counts[p];
            // Being strict, this leaves a tie to the colour that reached the count first, scanning
            // row by row from the top left.
            if (n > bestCount) {
                bestCount = n;
                best = p;
            }
        }
    return best;
}

// The strongest contrast of a pixel of the rect with `against`.
double strongestContrast(const QImage& shot, const QRect& rect, const QColor& against)
{
    // 1 is the ratio of a colour with itself, and also the answer for an empty rect. The maximum
    // is taken because smoothed glyph edges are paler than the strokes: one full-strength pixel is
    // enough to prove the text's colour.
    double best = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            best = std::max(best, contrast(QColor::fromRgb(shot.pixel(x, y)), against));
    return best;
}

// Names a widget for a fault message, such as QLabel#title "Hello". Line breaks and runs of spaces
// become single spaces, and text beyond 40 characters is cut.
QString describe(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    else if (auto* t = qobject_cast<const QTextEdit*>(w))
        text = t->toPlainText();
    text = text.simplified();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    // Both values go into one arg() call, which replaces them together. With two calls, a "%2"
    // inside the first value would be taken for a place to fill.
    return QStringLiteral("%1 \"%2\"").arg(name, text);
}

// The raw text, including an "&" that marks a button's shortcut and the tags of rich text. Text
// edits give an empty string here; lowContrastBlocks judges those block by block.
QString textOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return {};
}

} // namespace

// The checks treat 1 as no difference and 21 as the best possible. They ask for 4.5 from texts and
// 3 from the outlines of controls.
double contrast(QColor a, QColor b)
{
    return theme::contrastRatio(a, b);
}

QColor commonColour(const QImage& shot, const QRect& rect)
{
    // A rect wholly outside the picture gives an invalid QColor, which callers can tell from a
    // real black.
    const QRect inside = rect & shot.rect();
    return inside.isEmpty() ? QColor() : QColor::fromRgb(dominant(shot, inside));
}

// Counts the pixels that stand out from the rect's own most common colour, so a plain filled area
// has no ink whatever its colour. With 300 such pixels in 100x20 the share is 0.15. Parts outside
// the picture are left out of both numbers.
double inkShare(const QImage& shot, const QRect& r)
{
    const QRect rect = r & shot.rect();
    if (rect.isEmpty())
        return 0;
    const QColor bg = QColor::fromRgb(dominant(shot, rect));
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (contrast(QColor::fromRgb(shot.pixel(x, y)), bg) > 1.5)
                ++ink;
    return double(ink) / (double(rect.width()) * rect.height());
}

// ---- widgets ----

bool isSeen(const QWidget* w)
{
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    // A widget can be visible by its flag and still be scrolled away or covered; then no part of
    // it remains in this region.
    if (w->visibleRegion().isEmpty())
        return false;
    return !seenRect(w).isEmpty();
}

// The box around the visible part, in window coordinates. A label 40 px tall with its upper 10 px
// scrolled away gives a box 30 px tall. Being a bounding box, it can include covered spots between
// visible ones.
QRect seenRect(const QWidget* w)
{
    const QWidget* window = w->window();
    const QRect inWidget = w->visibleRegion().boundingRect();
    return QRect(w->mapTo(window, inWidget.topLeft()), inWidget.size()) & window->rect();
}

QWidget* frontLayer(QWidget* window)
{
    const QObjectList children = window->children();
    // Children are kept in stacking order with the topmost last, hence the walk from the end.
    // Dialogs are windows of their own and are skipped; a layer has to cover the whole window to
    // count, and without one the window itself is the answer.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (w && !w->isWindow() && w->isVisible() && w->geometry().contains(window->rect()))
            return w;
    }
    return window;
}

QStringList seenTexts(const QWidget* root)
{
    QStringList out;
    // The root's own text is not among the results. A widget with both a text and an accessible
    // name adds both, so the list can hold repeats.
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!isSeen(w))
            continue;
        const QString t = textOf(w);
        if (!t.isEmpty())
            out << t;
        if (!w->accessibleName().isEmpty())
            out << w->accessibleName();
    }
    return out;
}

QStringList missingTexts(const QWidget* root, const QStringList& texts)
{
    // Read once for all wanted texts. Matching is by case-sensitive substring: "Board" is found in
    // "Boards", but a phrase split over two labels is reported missing.
    const QStringList all = seenTexts(root);
    QStringList missing;
    for (const QString& t : texts) {
        bool found = false;
        for (const QString& s : all)
            if (s.contains(t)) {
                found = true;
                break;
            }
        if (!found)
            missing << t;
    }
    return missing;
}

// Measures layout, not pixels, so it needs no picture. Text edits and wrapping labels are checked
// for height, buttons for width.
QStringList clippedTexts(const QWidget* root)
{
    QStringList out;
    for (QTextEdit* edit : root->findChildren<QTextEdit*>()) {
        if (!isSeen(edit) || edit->document()->isEmpty())
            continue;
        // A view that scrolls shows the rest on demand; one without a scroll
        // bar must be as tall as its text.
        if (edit->verticalScrollBar()->isVisible())
            continue;
        // The document's height as laid out at its present width, compared with the viewport,
        // which leaves out the frame. One pixel is allowed for rounding: in 56 px, 56.8 passes and
        // 57.6 is reported.
        const qreal needed = edit->document()->size().height();
        const int shown = edit->viewport()->height();
        if (needed > shown + 1.0) {
            out << QStringLiteral("%1 is %2 px tall for %3 px of text").arg(describe(edit)).arg(shown).arg(needed);
            // Prints the chain of parents with their size limits, to find which of them holds the
            // text edit too low.
            if (qEnvironmentVariableIsSet("QM_SMOKE_DUMP"))
                for (const QWidget* w = edit; w; w = w->parentWidget())
                    qInfo() << w->metaObject()->className() << w->objectName() << w->geometry() << w->minimumSize()
                            << w->maximumSize() << (w->layout() ? w->layout()->metaObject()->className() : "");
        }
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Labels that do not wrap are left out, since their height does not depend on their width.
        if (!isSeen(label) || label->text().isEmpty() || !label->wordWrap())
            continue;
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + 1)
            out << QStringLiteral("%1 is %2 px tall for %3 px of text").arg(describe(label)).arg(label->height()).arg(needed);
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!isSeen(button) || button->text().isEmpty())
            continue;
        const QFontMetrics fm(button->font());
        // The shortcut mark "&" is not drawn, so it must not add to the width. The comparison is
        // with the whole button, padding included, so a report means that the text cannot fit at
        // all.
        const int needed = fm.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        if (needed > button->width())
            out << QStringLiteral("%1 is %2 px wide for %3 px of text").arg(describe(button)).arg(button->width()).arg(needed);
    }
    return out;
}

QStringList lowContrastTexts(const QWidget* root, const QImage& shot)
{
    QStringList out;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        // Disabled widgets are pale on purpose and are not held to the text contrast.
        if (!w->isEnabled() || textOf(w).trimmed().isEmpty() || !isSeen(w))
            continue;
        if (auto* l = qobject_cast<const QLabel*>(w); l && !l->pixmap().isNull())
            continue;
        const QRect rect = seenRect(w) & shot.rect();
        // A text cut by the edge of its scroll area shows too little of itself
        // to judge: less than a line tall, or narrower than its text (a
        // button past the edge shows its padding and the rim of its icon).
        const int textWidth = w->fontMetrics().horizontalAdvance(textOf(w));
        // A label 120 px wide whose text needs 80 px is judged as soon as 80 px of it are in
        // sight.
        if (rect.width() < 3 || rect.height() < std::min(w->height(), w->fontMetrics().height()) ||
            rect.width() < std::min(w->width(), textWidth))
            continue;
        // The background is read from the picture, not from a palette, so fills painted by parents
        // or style sheets count. This expects the letters to cover less of the rect than what lies
        // behind them.
        const QColor bg = QColor::fromRgb(dominant(shot, rect));
        const double best = strongestContrast(shot, rect, bg);
        if (best < 4.5)
            out << QStringLiteral("%1 at (%2,%3): contrast %4 on %5")
                       .arg(describe(w))
                       .arg(rect.x())
                       .arg(rect.y())
                       .arg(best, 0, 'f', 2)
                       .arg(bg.name());
    }
    return out;
}

// Each block is measured against the colour most common around it, so a block with its own fill is
// judged on that fill and not on the page's.
QStringList lowContrastBlocks(const QWidget* root, const QImage& shot)
{
    QStringList out;
    for (const QTextEdit* edit : root->findChildren<QTextEdit*>()) {
        if (!edit->isEnabled() || edit->document()->isEmpty() || !isSeen(edit))
            continue;
        const QWidget* viewport = edit->viewport();
        const QRect seen = seenRect(viewport) & shot.rect();
        // Block positions are given in the document, which moves under the viewport by this much
        // as it scrolls.
        const QPoint scrolled(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
        QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
        int judged = 0;
        // Skipped blocks do not use up the limit of 40, so a long scrolled text is still judged
        // where it is in sight.
        for (QTextBlock block = edit->document()->begin(); block.isValid() && judged < 40; block = block.next()) {
            const QString text = block.text().trimmed();
            // A block of letters (not a picture's placeholder character).
            if (text.isEmpty() || text == QString(QChar::ObjectReplacementCharacter))
                continue;
            const QRectF inDoc = layout->blockBoundingRect(block);
            // A block at 300 in a document scrolled down by 250 lies at 50 in the viewport; the
            // next step moves it into the window.
            const QRect inViewport = inDoc.toAlignedRect().translated(-scrolled);
            const QRect rect = QRect(viewport->mapTo(viewport->window(), inViewport.topLeft()), inViewport.size()) & seen;
            // Skips blocks with less than a line in sight, or less than the whole of a block that
            // is shorter than a line.
            if (rect.height() < std::min(inViewport.height(), edit->fontMetrics().height()) || rect.width() < 3)
                continue;
            ++judged;
            const QColor bg = QColor::fromRgb(dominant(shot, rect));
            const double best = strongestContrast(shot, rect, bg);
            if (best < 4.5)
                out << QStringLiteral("%1: \"%2\" at (%3,%4): contrast %5 on %6")
                           .arg(describe(edit), text.left(40))
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(best, 0, 'f', 2)
                           .arg(bg.name());
        }
    }
    return out;
}

QStringList paintedColumnFaults(const QWidget* root, const QImage& shot, bool dark)
{
    QStringList out;
    for (const boards::BoardColumnWidget* column : root->findChildren<boards::BoardColumnWidget*>()) {
        if (!isSeen(column))
            continue;
        // The top strip of the column, inside its rounded box and above its
        // header's texts: the colour the column paints itself.
        const QRect top(column->mapTo(column->window(), QPoint(16, 3)), QSize(column->width() - 32, 4));
        // For a column 272 px wide the strip is 240x4. One that is scrolled out of sight leaves an
        // empty rect and is not judged.
        const QRect rect = top & seenRect(column) & shot.rect();
        if (rect.isEmpty())
            continue;
        const QColor painted = QColor::fromRgb(dominant(shot, rect));
        // The foreground is laid over the painted colour first, because contrast compares the
        // colours as they appear.
        const QColor text = theme::composited(column->foreground(), painted);
        const QString name = column->inputs().column->name;
        // The colour is measured in the strip, but the text colour is the one the widget reports,
        // so no letters are needed in the strip. A column can be reported for this and for the
        // dark theme both.
        if (contrast(text, painted) < 4.5)
            out << QStringLiteral("column \"%1\" paints %2 under its %3 header: contrast %4")
                       .arg(name, painted.name(), text.name())
                       .arg(contrast(text, painted), 0, 'f', 2);
        // In the dark theme a column is dark under the dark cards, whatever its colour.
        if (dark && contrast(painted, Qt::white) < 4.5)
            out << QStringLiteral("column \"%1\" stays light (%2) in the dark theme").arg(name, painted.name());
    }
    return out;
}

QStringList emptyLists(const QWidget* root, const QImage& shot)
{
    QStringList out;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (!isSeen(view) || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
            continue;
        // Judged where its rows lie (a row or two at the top of a tall list
        // is little ink for the whole viewport); the viewport when it tells none.
        const QRect viewport = seenRect(view->viewport());
        QRect rows;
        // The first 50 rows are enough to find the area that rows take up, and a huge model stays
        // cheap to check.
        const int count = std::min(view->model()->rowCount(view->rootIndex()), 50);
        for (int r = 0; r < count; ++r)
            rows |= view->visualRect(view->model()->index(r, 0, view->rootIndex()));
        // From viewport to window coordinates, then cut to what is in sight, since rows further
        // down can lie far below the viewport.
        rows = QRect(view->viewport()->mapTo(view->window(), rows.topLeft()), rows.size()) & viewport;
        // Rows covering 400x100 need 80 pixels of ink to pass. A blank list of plain colour has
        // none.
        if (inkShare(shot, rows.isEmpty() ? viewport : rows) < 0.002)
            out << QStringLiteral("%1 holds %2 rows and shows none")
                       .arg(describe(view))
                       .arg(view->model()->rowCount(view->rootIndex()));
    }
    return out;
}

namespace {

// The indicator of a check box (a switch is one) or a radio button, in the
// widget's coordinates, as its style lays it out.
QRect indicatorRect(const QAbstractButton* button)
{
    // The style computes its layout from this option alone, so text and icon are copied in as the
    // button would do when painting.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    return button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                           &option, button);
}

// The contrast of the indicator's strongest mark (its outline, its fill, its
// tick) with what lies around it, on the picture of the window.
double indicatorContrast(const QAbstractButton* button, const QImage& shot)
{
    const QRect inWidget = indicatorRect(button);
    const QRect box = QRect(button->mapTo(button->window(), inWidget.topLeft()), inWidget.size()) & shot.rect();
    // Nothing of the indicator is in the picture; the best ratio makes the caller pass over it.
    if (box.isEmpty())
        return 21;
    // What lies behind: the most common colour of a ring just outside the box.
    QHash<QRgb, int> counts;
    // Three pixels wide on each side and cut to the visible part of the button, so that
    // neighbouring widgets do not decide the background.
    const QRect ring = box.adjusted(-3, -3, 3, 3) & shot.rect() & seenRect(button);
    QRgb behind = 0;
    int most = -1;
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x) {
            if (box.contains(x, y))
                continue;
            const QRgb p = shot.pixel(x, y) & 0xffffff;
            if (const int n = ++counts[p]; n > most) {
                most = n;
                behind = p;
            }
        }
    // Any one strong mark is enough: a pale fill passes if its outline stands out.
    return strongestContrast(shot, box, QColor::fromRgb(behind));
}

} // namespace

// Takes up to two pictures: one of the controls as they are and one with the independent boxes
// turned, so both states are judged in one call.
QStringList controlOutlineFaults(QWidget* root)
{
    QStringList out;
    QList<QAbstractButton*> controls;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->isEnabled() && isSeen(b))
            controls << b;
    if (controls.isEmpty())
        return out;
    // Captures `controls` by reference. The second call therefore judges the list assigned just
    // before it, not the one from the first call.
    const auto judge = [&](const QImage& shot) {
        for (QAbstractButton* b : controls)
            if (const double c = indicatorContrast(b, shot); c < 3.0)
                out << QStringLiteral("%1 (%2) at (%3,%4): indicator contrast %5")
                           .arg(describe(b), b->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked"))
                           .arg(b->mapTo(b->window(), QPoint()).x())
                           .arg(b->mapTo(b->window(), QPoint()).y())
                           .arg(c, 0, 'f', 2);
    };
    judge(grabWindow(root->window()));
    // The other state of each box that can take it alone (not a radio button,
    // nor a member of an exclusive group, which would untick another), its
    // signals held so the screen does nothing with it; then put back.
    QList<QAbstractButton*> turned;
    for (QAbstractButton* b : controls) {
        const bool alone = qobject_cast<QCheckBox*>(b) && !b->autoExclusive() && !(b->group() && b->group()->exclusive());
        if (!alone)
            continue;
        // Lasts for this round of the loop; the button still changes and repaints, but listeners
        // hear nothing.
        const QSignalBlocker hold(b);
        b->setChecked(!b->isChecked());
        turned << b;
    }
    if (turned.isEmpty())
        return out;
    // Controls that kept their state were judged on the first picture and would be reported twice.
    controls = turned;
    judge(grabWindow(root->window()));
    // Turning a box again restores it, which holds as long as nothing else changes it while the
    // picture is taken.
    for (QAbstractButton* b : turned) {
        const QSignalBlocker hold(b);
        b->setChecked(!b->isChecked());
    }
    // Lets the restored state be painted before the next check looks at the window.
    QCoreApplication::processEvents();
    return out;
}

// Selects one row per list, grabs the window, judges the row and restores the list before going on
// to the next.
QStringList selectedRowFaults(QWidget* root)
{
    QStringList out;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        QItemSelectionModel* selection = view->selectionModel();
        // A list in a sheet may be under a sibling (the sheet's own layers) while its rows show.
        if (!(isSeen(view) || isSeen(view->viewport())) || !view->model() || !selection ||
            view->selectionMode() == QAbstractItemView::NoSelection)
            continue;
        // The row the view has selected, else the first one in sight:
        // selected and current while it is judged, with the selection's
        // signals held so the screen does nothing with it.
        const QRect viewport = view->viewport()->rect();
        // A selected row that is scrolled out of sight stays unused, because it could not be
        // judged on a picture.
        QModelIndex row;
        if (const QModelIndexList chosen = selection->selectedIndexes(); !chosen.isEmpty())
            if (const QRect r = view->visualRect(chosen.first()); r.intersects(viewport))
                row = chosen.first();
        // Stops at the first row that can be selected and fits wholly between the top and bottom
        // of the viewport, looking at 50 rows at most. If there is none, the list is passed over.
        for (int r = 0; r < std::min(view->model()->rowCount(view->rootIndex()), 50) && !row.isValid(); ++r) {
            const QModelIndex i = view->model()->index(r, 0, view->rootIndex());
            if (!(view->model()->flags(i) & Qt::ItemIsSelectable))
                continue; // a heading row (a calendar's days of the week)
            if (const QRect r = view->visualRect(i); r.top() >= 0 && r.bottom() <= viewport.bottom() && r.intersects(viewport))
                row = i;
        }
        if (!row.isValid())
            continue;
        // Selection and current row are separate in Qt, so both are kept for the way back.
        const QItemSelection kept = selection->selection();
        const QModelIndex keptCurrent = selection->currentIndex();
        {
            const QSignalBlocker hold(selection);
            // Rows widens the selection to all columns when the view selects that way. NoUpdate is
            // zero and adds nothing to the other flags.
            const bool rows = view->selectionBehavior() == QAbstractItemView::SelectRows;
            selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                (rows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
        }
        // The view learns of a new selection through the signals held above, so the repaint has to
        // be asked for.
        view->viewport()->update();
        const QImage shot = grabWindow(view->window());
        const QRect inView = view->visualRect(row);
        const QRect rect =
            QRect(view->viewport()->mapTo(view->window(), inView.topLeft()), inView.size()) & seenRect(view->viewport());
        QStringList faults;
        // Rows that are widgets show their texts in labels; painted rows are
        // judged by their strongest ink on their fill.
        QWidget* rowWidget = view->indexWidget(row);
        // A row can hold several texts on different fills, which lowContrastTexts judges one by
        // one; a painted row is judged as a whole.
        if (rowWidget)
            faults = lowContrastTexts(rowWidget, shot);
        else {
            const QColor fill = QColor::fromRgb(dominant(shot, rect));
            const double best = strongestContrast(shot, rect, fill);
            if (best < 4.5)
                faults << QStringLiteral("its text: contrast %1 on %2").arg(best, 0, 'f', 2).arg(fill.name());
        }
        for (const QString& f : faults)
            out << QStringLiteral("selected row of %1: %2").arg(describe(view), f);
        {
            const QSignalBlocker hold(selection);
            // The selection goes back first. Setting the current row afterwards with NoUpdate
            // leaves that selection as it is.
            selection->select(kept, QItemSelectionModel::ClearAndSelect);
            selection->setCurrentIndex(keptCurrent, QItemSelectionModel::NoUpdate);
        }
        view->viewport()->update();
    }
    return out;
}

QStringList dialogLookFaults(QDialog* dialog, const QImage& windowShot)
{
    QStringList out;
    // A dialog of another class is reported, and the remaining checks still run on it.
    auto* app = qobject_cast<ui::AppDialog*>(dialog);
    if (!app)
        out << QStringLiteral("%1 is not the app's dialog").arg(describe(dialog));
    // The dimming layer lives in the window that owns the dialog and is found there by its object
    // name. A dialog without a parent has no such window and is reported as not dimmed.
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QWidget* scrim = owner ? owner->findChild<QWidget*>(QStringLiteral("dialogScrim")) : nullptr;
    if (!scrim || !scrim->isVisible())
        out << QStringLiteral("the window under %1 is not dimmed").arg(describe(dialog));
    // The dialog's edge: its border differs from its inside.
    const QImage own = grabWindow(dialog);
    // In a dialog of 400x300 this compares the pixel at (0,150), on the left edge, with the one at
    // (200,297), near the bottom. The bar of 1.2 is low because a frame is a fine line, not a
    // text.
    if (!own.isNull() && contrast(QColor::fromRgb(own.pixel(0, own.height() / 2)),
                                  QColor::fromRgb(own.pixel(own.width() / 2, own.height() - 3))) < 1.2)
        out << QStringLiteral("%1 has no frame").arg(describe(dialog));
    Q_UNUSED(windowShot);
    return out;
}

namespace {

// These classes share no base that offers a placeholder, so each is asked in turn. Other widgets
// give an empty string, which turns the placeholder check off.
QString placeholderOf(const QWidget* input)
{
    if (auto* e = qobject_cast<const QLineEdit*>(input))
        return e->placeholderText();
    if (auto* e = qobject_cast<const QTextEdit*>(input))
        return e->placeholderText();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(input))
        return e->placeholderText();
    return {};
}

// An unknown kind of input counts as not empty, so no placeholder is expected of it.
bool isEmptyInput(const QWidget* input)
{
    if (auto* e = qobject_cast<const QLineEdit*>(input))
        return e->text().isEmpty();
    if (auto* e = qobject_cast<const QTextEdit*>(input))
        return e->document()->isEmpty();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(input))
        return e->document()->isEmpty();
    return false;
}

// A scroll area draws its text in its viewport; the frame and scroll bars around that are kept out
// of the comparison.
QWidget* paintedArea(QWidget* input)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(input))
        return area->viewport();
    return input;
}

// Pixels count as different from a contrast above 1.5, so slight changes of shade are ignored.
// Pictures of unequal size count as wholly different.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (contrast(QColor::fromRgb(a.pixel(x, y)), QColor::fromRgb(b.pixel(x, y))) > 1.5)
                ++n;
    return n;
}

// The contrast of what typing drew (the pixels that changed) with the
// field's own colour before it.
double typedInkContrast(const QImage& before, const QImage& after)
{
    // Taken from the picture before typing, when the field is mostly bare. Both pictures must have
    // the same size; the caller cuts them with the same rect.
    const QColor field = QColor::fromRgb(dominant(before, before.rect()));
    double best = 1;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                best = std::max(best, contrast(QColor::fromRgb(after.pixel(x, y)), field));
    return best;
}

} // namespace

// Returns an empty string when the text shows well, otherwise the reasons. The input must accept
// keys, and it is left empty afterwards.
QString typedTextShows(QWidget* window, QWidget* input, const QString& text)
{
    if (!input || !isSeen(input))
        return QStringLiteral("no input is seen");
    // The window passed in gives way to the input's own, so an input inside a dialog is grabbed
    // from that dialog.
    window = input->window();
    window->activateWindow();
    input->setFocus(Qt::MouseFocusReason);
    // Time for the focus look to be drawn before the first picture; drawn later, it would count as
    // typed ink.
    QTest::qWait(50);
    QWidget* area = paintedArea(input);
    const QRect rect = seenRect(area);
    const QImage before = grabWindow(window).copy(rect);
    // Gathers the finding about the placeholder and the one about typing, so one call can report
    // both.
    QString failure;
    if (qEnvironmentVariableIsSet("QM_SMOKE_DUMP")) {
        before.save(QStringLiteral("/tmp/before.png"));
        qInfo() << "input area" << rect << inkShare(before, before.rect());
    }
    // A placeholder is a word or two: some dozens of pixels of ink.
    if (isEmptyInput(input) && !placeholderOf(input).isEmpty() &&
        inkShare(before, before.rect()) * before.width() * before.height() < 40)
        failure = QStringLiteral("the placeholder \"%1\" is not drawn (in %2 on %3); ")
                      .arg(placeholderOf(input), input->palette().color(QPalette::PlaceholderText).name(QColor::HexArgb),
                           QColor::fromRgb(dominant(before, before.rect())).name());
    // Sent as single key events, so the input's own key handling is tested along with its
    // painting.
    QTest::keyClicks(input, text);
    QTest::qWait(100);
    const QImage after = grabWindow(window).copy(rect);
    // A caret is a few pixels; a typed word is many more.
    if (differingPixels(before, after) < 60)
        failure += QStringLiteral("typing \"%1\" drew nothing in %2").arg(text, describe(input));
    else if (const double ink = typedInkContrast(before, after); ink < 4.5)
        failure += QStringLiteral("the typed \"%1\" reads %2:1 in %3").arg(text).arg(ink, 0, 'f', 2).arg(describe(input));
    // Select all and delete: this clears whatever the field held before as well as the typed text.
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Backspace);
    return failure;
}

// The name must match exactly, "&" marks included, as a text, accessible name or tooltip. The
// first seen match is clicked in its centre; true means that a click was sent, not that it had an
// effect.
bool clickNamed(QWidget* root, const QString& text)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!isSeen(w))
            continue;
        if (textOf(w) == text || w->accessibleName() == text || w->toolTip() == text) {
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            return true;
        }
    }
    return false;
}

} // namespace qm::smoke

namespace qm::smoke {
// Indents by two spaces per level. A widget that is neither visible nor hidden has a parent that
// is not shown, which is why both flags are printed.
void dumpTree(const QWidget* w, int depth)
{
    qInfo().noquote() << QString(depth * 2, QLatin1Char(' ')) + QString::fromLatin1(w->metaObject()->className())
                      << w->objectName() << w->geometry() << "vis" << w->isVisible() << "hidden" << w->isHidden()
                      << textOf(w).left(30);
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o))
            dumpTree(c, depth + 1);
}
// Sends the wheel through the X server instead of posting a Qt event, so the turn takes the same
// way as a user's. On a platform other than X11 it does nothing.
void turnWheel(QWidget* window, QPoint at, int notchesDown)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    // Qt counts in logical pixels and X in physical ones: at a ratio of 2, (100,50) becomes
    // (200,100).
    const QPoint global = window->mapToGlobal(at) * window->devicePixelRatio();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto movePointer = [&](QPoint to) {
        // The zero detail makes the position absolute. The flush is needed because xcb keeps
        // requests in a buffer.
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(to.x()), int16_t(to.y()), 0);
        xcb_flush(c);
        QTest::qWait(100);
    };
    movePointer(global);
    // X has no wheel events in its core protocol: button 4 is a notch up and 5 a notch down. For
    // -3, button 4 is pressed and released three times; for 0, only the pointer moves.
    const uint8_t button = notchesDown > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notchesDown); ++i) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        // Leaves Qt time to handle the notches one by one.
        QTest::qWait(50);
    }
    // Lets the scrolling come to rest before the pointer leaves.
    QTest::qWait(200);
    // Then out of the window's way: left over it, the pointer would hover
    // whatever the next checks look at.
    const QRect screen = window->screen()->geometry();
    movePointer(QPoint(screen.right(), screen.bottom()) * window->devicePixelRatio());
}

} // namespace qm::smoke
