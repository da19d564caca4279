// On the real display: a chat whose address is a linked identity ("@lid")
// but which the line knows by name shows that name wherever the chat shows,
// never its identifier nor its digits written as a phone number.
#include "smoke.h"

#include "features/broadcast/widgets/broadcast_sheets.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace qm::smoke {
namespace {

// The seeded chat of the sales line (each line has one, "21548797<line>260@lid").
const QString kName = QStringLiteral("Valeria Ruiz");

// The seen texts, with the rows painted by the seen item views (their
// accessible text, else their display text) where they lie in view.
QStringList shownTexts(const QWidget* root)
{
    QStringList out = seenTexts(root);
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (!isSeen(view) || !view->model())
            continue;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (!view->visualRect(index).intersects(view->viewport()->rect()))
                continue;
            const QString accessible = index.data(Qt::AccessibleTextRole).toString();
            out << (accessible.isEmpty() ? index.data(Qt::DisplayRole).toString() : accessible);
        }
    }
    return out;
}

bool shows(const QWidget* root, const QString& text)
{
    for (const QString& t : shownTexts(root))
        if (t.contains(text))
            return true;
    return false;
}

// What of the chat's identifier shows: any text holding its digits or "@lid".
QStringList identifierShown(QWidget* root)
{
    QStringList out;
    for (const QString& text : shownTexts(root))
        if (text.contains(QLatin1String("260@lid")) || text.contains(QLatin1String("797-0260")) ||
            text.contains(QLatin1String("7970260")) || text.contains(QLatin1String("21548797")))
            out << text;
    return out;
}

TEST(LinkedIdentityOnScreen, ANamedChatShowsItsNameInTheListThreadInfoAndBroadcastPicker)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(allSettings().front());

    // The chat list (whichever line it shows: every line has such a chat).
    ASSERT_TRUE(s.go(QStringLiteral("/chats")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(s.window(), kName); }, 10000)) << "chat list";
    EXPECT_EQ(identifierShown(s.window()), QStringList()) << "chat list";

    // Its thread, opened straight from its address (as a card or a link does).
    ASSERT_TRUE(s.go(QStringLiteral("/chats/215487970260%40lid?session=acme-ventas")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return missingTexts(s.window(), {kName}).isEmpty(); }, 10000)) << "thread";
    EXPECT_EQ(identifierShown(s.window()), QStringList()) << "thread";
    QTest::qWait(350);  // the page's slide or fade ends before its picture is kept
    keepShot(grabWindow(s.window()), QStringLiteral("linked_identity_thread"));

    // Its info page, from the thread's header.
    ASSERT_TRUE(clickNamed(s.window(), kName));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return missingTexts(s.window(), {kName, QStringLiteral("Identidad enlazada de WhatsApp (sin número visible)")}).isEmpty();
    }, 10000)) << "info page";
    EXPECT_EQ(identifierShown(s.window()), QStringList()) << "info page";
    QTest::qWait(350);  // the page's slide or fade ends before its picture is kept
    keepShot(grabWindow(s.window()), QStringLiteral("linked_identity_info"));

    // A broadcast list's chat picker, on the sales line.
    ASSERT_TRUE(s.go(QStringLiteral("/chat_lists/cl1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return missingTexts(s.window(), {QStringLiteral("Añadir chats")}).isEmpty(); }, 10000));
    QTest::qWait(400);
    ASSERT_TRUE(clickNamed(s.window(), QStringLiteral("Añadir chats")));
    SessionPickerSheet* picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (auto* shown : s.window()->findChildren<SessionPickerSheet*>())
            if (shown->isVisible() && shown->list()->count() > 0)
                picker = shown;
        return picker != nullptr;
    }, 10000));
    int row = 0;
    while (row < picker->visible().size() && picker->visible().at(row).sessionId != QLatin1String("acme-ventas"))
        ++row;
    ASSERT_LT(row, picker->visible().size());
    emit picker->list()->itemClicked(picker->list()->item(row));
    broadcast::AddChatsSheet* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = s.window()->findChild<broadcast::AddChatsSheet*>();
        return sheet && sheet->isVisible() && !sheet->loading();
    }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(sheet, kName); }, 5000)) << "add-chats sheet";
    EXPECT_EQ(identifierShown(sheet), QStringList()) << "add-chats sheet";
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.window(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frontLayer(s.window()) == s.appLayer(); }, 3000));
}

} // namespace
} // namespace qm::smoke
