#pragma once

// What a user sees on a real X server: the whole application, signed in on
// the demo workspace server, in a window of a given size and brightness, and
// the checks every screen goes through (text views as tall as their text,
// wrapped labels not cut, typed text drawn, panels with entries showing them,
// readable text), measured on the pixels the X server holds.

#include "framework/routing/router.h"
#include "support/demo_server.h"
#include "support/temp_root.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace qm::smoke {

// The window's size and brightness of one run of a screen.
struct Setting {
    int width = 1600;
    int height = 1000;
    bool dark = false;
    // "wide_light", "narrow_dark", ...
    QString name() const;
};

std::vector<Setting> allSettings();

// A table's row (a screen) in one setting: one case of a test.
template <typename T>
struct InSetting {
    const T* row;
    Setting setting;
};
// Every row of the table in every setting.
template <typename T>
std::vector<InSetting<T>> inEverySetting(const std::vector<T>& table)
{
    std::vector<InSetting<T>> out;
    for (const Setting& setting : allSettings())
        for (const T& row : table)
            out.push_back({&row, setting});
    return out;
}
// Every row of the table once.
template <typename T>
std::vector<const T*> everyRow(const std::vector<T>& table)
{
    std::vector<const T*> out;
    for (const T& row : table)
        out.push_back(&row);
    return out;
}
// The narrowest of them in the light look.
Setting narrowLight();

// One application for the whole test binary: started on first use with a
// kept session of the demo user (or, in a binary of the signed-out screens,
// with none, on the sign-in page), ended by end().
class Session {
public:
    enum class Start { signedIn, signedOut };
    // Every call of a binary asks for the same start.
    static Session& get(Start start = Start::signedIn);
    static void end();

    bool ok() const { return ok_; }
    QString failure() const { return failure_; }
    test::DemoServer& server() { return server_; }
    QWidget* window() { return &host_; }
    // The child of the window that holds the app (under any drawer or sheet).
    QWidget* appLayer() const;
    routing::Router* router() const;
    QString location() const;
    // The page the router shows at the top of the current branch.
    QWidget* page() const;

    // Sizes the window and turns the app light or dark; waits until the new
    // look is on screen.
    void use(const Setting& setting);
    // Goes to the location and waits until the router shows it.
    bool go(const QString& location);

private:
    Session();
    ~Session();
    void start(Start how);
    bool keepSignIn();

    test::TempAppRoot root_;
    // With its test controls: a check may force the answer of a request.
    test::DemoServer server_{{QStringLiteral("--test-controls")}};
    QWidget host_;
    bool ok_ = false;
    QString failure_;
    std::optional<bool> dark_;
    Start start_ = Start::signedIn;
};

// The window's pixels as the X server holds them.
QImage grabWindow(QWidget* window);
// The screen's pixels where the window is, with whatever lies over it (a dialog).
QImage grabScreenOver(QWidget* window);
// Keeps the picture as <build>/smoke-shots/<name>.png.
QString keepShot(const QImage& shot, const QString& name);

// A widget is seen when it is shown, inside its window and not wholly
// covered by a sibling.
bool isSeen(const QWidget* widget);
// The part of the widget the user sees, in window coordinates.
QRect seenRect(const QWidget* widget);

// What the user looks at: the topmost child of the window that covers it
// whole (a drawer or a sheet over its scrim, else the app).
QWidget* frontLayer(QWidget* window);

// The texts of every seen label, button and line edit under `root`, and
// those of the given texts that no seen widget shows (a label, a button, a
// line edit, an accessible name or a painted entry that names itself).
QStringList seenTexts(const QWidget* root);
QStringList missingTexts(const QWidget* root, const QStringList& texts);

// Text views that show less than their document without a scroll bar, and
// word-wrapped labels shorter than their text at their width.
QStringList clippedTexts(const QWidget* root);

// Seen texts whose ink has a contrast under 4.5:1 with their background on
// the picture of the window.
QStringList lowContrastTexts(const QWidget* root, const QImage& shot);
// Seen, enabled check boxes (switches are ones) and radio buttons whose
// indicator has a contrast under 3:1 with what lies behind it, ticked and
// unticked: each box that can change alone is judged in its other state too
// (its signals held, then put back).
QStringList controlOutlineFaults(QWidget* root);
// Seen item views whose selected, current row does not read (text under
// 4.5:1 on the selection's fill): the first row in sight is selected for the
// look (the selection's signals held), then the selection is put back.
QStringList selectedRowFaults(QWidget* root);
// The paragraphs of seen rich text views (a mail's body) whose ink has a
// contrast under 4.5:1 with their background on the picture of the window.
QStringList lowContrastBlocks(const QWidget* root, const QImage& shot);
// Board columns (painted, not widgets) whose painted background does not
// read with their header's text colour, or, in the dark theme, stays light.
QStringList paintedColumnFaults(const QWidget* root, const QImage& shot, bool dark);
// WCAG's contrast ratio of two colours.
double contrast(QColor a, QColor b);
// The share of pixels of the rect that differ clearly from its most common colour.
double inkShare(const QImage& shot, const QRect& rect);
// The most common colour of the rect (a page's or a panel's own colour).
QColor commonColour(const QImage& shot, const QRect& rect);

// Seen list views whose model holds rows but whose viewport shows nothing.
QStringList emptyLists(const QWidget* root, const QImage& shot);

// What is wrong with the look of an open dialog: it is not the app's dialog
// (a frame and a title of its own) or it leaves the window under it undimmed.
QStringList dialogLookFaults(QDialog* dialog, const QImage& windowShot);

// Types `text` into the input (a line edit or a text edit) and checks it is
// drawn: an empty input shows its placeholder, the typed text changes the
// input's pixels. Clears the input after. Empty when all holds, else what failed.
QString typedTextShows(QWidget* window, QWidget* input, const QString& text);

// The first seen widget under `root` of type T whose object name is `name`
// (any name when empty).
template <typename T>
T* seen(const QWidget* root, const QString& name = {})
{
    for (T* w : root->findChildren<T*>())
        if ((name.isEmpty() || w->objectName() == name) && isSeen(w))
            return w;
    return nullptr;
}

// Turns the mouse wheel at the window's point as the X server does it for a
// real mouse (the pointer moved there, then button 4 up or 5 down, once per
// notch), so that Qt sees the same spontaneous events a user makes.
void turnWheel(QWidget* window, QPoint at, int notchesDown);

// Clicks the seen button (or any widget) whose text, accessible name or
// tool tip is `text`; false when there is none.
bool clickNamed(QWidget* root, const QString& text);

} // namespace qm::smoke
