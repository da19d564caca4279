#include "framework/ui/translucent_windows.h"

#include <QGuiApplication>

#ifdef QM_HAVE_XCB
#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace qm::ui {

namespace {

#ifdef QM_HAVE_XCB
// The X screen the display names (":0.1" is screen 1), as the compositing
// manager's selection is named after it.
int xScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok && number >= 0 ? number : 0;
}

// A compositing manager owns the selection "_NET_WM_CM_S<screen>" while it
// runs: that is how an X desktop tells its clients one is there.
bool compositorRuns(xcb_connection_t* connection)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(xScreenNumber());
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;  // never interned: nobody ever owned it
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}
#endif

} // namespace

bool translucentWindowsShow()
{
#ifdef QM_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            if (xcb_connection_t* connection = x11->connection())
                return compositorRuns(connection);
#endif
    return true;
}

} // namespace qm::ui
