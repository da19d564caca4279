// Every screen of the app on a real X server, wide and narrow, light and
// dark: opened the way a user opens it, it must show what it holds, draw
// typed text, keep its text views as tall as their text and its text
// readable (4.5:1). A screen is one row of the table in screens(): a name
// (the screenshot's file name), how to open it (at(location), then(step,
// button text)), the texts it must show once loaded, optionally the input
// to type into and the step that closes what it laid over the app. The
// screenshots land in <build>/smoke-shots.
#include "smoke.h"

#include "features/broadcast/widgets/broadcast_sheets.h"
#include "features/cards/widgets/subtasks_section.h"
#include "features/knowledge/screens/knowledge_search_screen.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "shared/widgets/snack_bar.h"


#include <gtest/gtest.h>

#include <iostream>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>

namespace qm::smoke {
void dumpTree(const QWidget* w, int depth);
namespace {

struct Screen {
    const char* name;
    // Opens the screen from wherever the app is; false when it could not.
    std::function<bool(Session&)> open;
    // Texts the screen must show once it has loaded.
    QStringList shows;
    // The input to type into, found under the window; none when the screen has none.
    std::function<QWidget*(QWidget*)> input = {};
    // Closes what open() laid over the page (a drawer, a sheet); false when
    // it stayed.
    std::function<bool(Session&)> close = {};
    // Checks of this screen that still find a known fault: their findings are
    // printed, not failed. Each names the fault; remove it with the fix.
    QStringList pending = {};
};

// Opening steps.
std::function<bool(Session&)> at(QString location)
{
    return [location](Session& s) { return s.go(location); };
}
std::function<bool(Session&)> then(std::function<bool(Session&)> first, QString buttonText)
{
    return [first, buttonText](Session& s) {
        if (!first(s))
            return false;
        // Once the button shows, the page may still be building its sections
        // again with the answers that arrive: click when it has settled.
        if (!QTest::qWaitFor([&] { return missingTexts(s.window(), {buttonText}).isEmpty(); }, 10000))
            return false;
        QTest::qWait(400);
        return clickNamed(s.window(), buttonText);
    };
}
// Then scrolls the page until the widget of this object name is in view.
std::function<bool(Session&)> thenScrollTo(std::function<bool(Session&)> first, QString name)
{
    return [first, name](Session& s) {
        if (!first(s))
            return false;
        QWidget* target = nullptr;
        if (!QTest::qWaitFor([&] { return (target = s.window()->findChild<QWidget*>(name)) && target->isVisible(); }, 10000))
            return false;
        for (QWidget* w = target->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(target, 0, 0);
                break;
            }
        return true;
    };
}
// The seen input of this type and object name.
template <typename T>
std::function<QWidget*(QWidget*)> field(QString name = {})
{
    return [name](QWidget* root) -> QWidget* { return seen<T>(root, name); };
}
// Escape, as the user presses it, closes what lies over the app.
bool pressEscape(Session& s)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s.window();
    QTest::keyClick(target, Qt::Key_Escape);
    return QTest::qWaitFor(
        [&] { return !QApplication::activeModalWidget() && frontLayer(s.window()) == s.appLayer(); }, 3000);
}

// A list's "Añadir chats", then its first WhatsApp line: the add-chats
// sheet, once it lists the line's chats.
bool openAddChats(Session& s)
{
    if (!then(at("/chat_lists/cl1"), "Añadir chats")(s))
        return false;
    SessionPickerSheet* picker = nullptr;
    if (!QTest::qWaitFor([&] {
            picker = s.window()->findChild<SessionPickerSheet*>();
            return picker && picker->isVisible() && picker->list()->count() > 0;
        }, 10000))
        return false;
    emit picker->list()->itemClicked(picker->list()->item(0));
    return QTest::qWaitFor([&] {
        auto* sheet = s.window()->findChild<broadcast::AddChatsSheet*>();
        return sheet && sheet->isVisible() && !sheet->loading();
    }, 10000);
}

// A list's "Añadir chats": the picker of its WhatsApp lines, once it lists them.
bool openLinePicker(Session& s)
{
    if (!then(at("/chat_lists/cl1"), "Añadir chats")(s))
        return false;
    return QTest::qWaitFor([&] {
        auto* picker = s.window()->findChild<SessionPickerSheet*>();
        return picker && picker->isVisible() && picker->list()->count() > 0;
    }, 10000);
}

// The retrieval test over a board's knowledge base, with the hits of a query.
bool searchKnowledge(Session& s)
{
    if (!then(at("/boards/b1/knowledge"), "Probar recuperación")(s))
        return false;
    knowledge::KnowledgeSearchScreen* screen = nullptr;
    for (auto* found : s.window()->findChildren<knowledge::KnowledgeSearchScreen*>())
        if (found->isVisible())
            screen = found;
    if (!screen)
        return false;
    screen->queryField()->setText(QStringLiteral("plan empresarial ilimitados"));
    emit screen->queryField()->returnPressed();
    return QTest::qWaitFor([&] { return !screen->shownResults().isEmpty(); }, 10000);
}

// Escape pressed inside the sheet laid over the app (its first focusable
// control, else the sheet), as a user whose focus is in the sheet does.
bool pressEscapeInSheet(Session& s)
{
    QWidget* sheet = frontLayer(s.window());
    if (!sheet || sheet == s.appLayer())
        return pressEscape(s);
    QWidget* target = sheet->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : sheet;
    QTest::keyClick(target, Qt::Key_Escape);
    return QTest::qWaitFor([&] { return frontLayer(s.window()) == s.appLayer(); }, 3000);
}

// The card's subtasks section, scrolled into view, then its "Add": the
// Add Subtask dialog.
bool openAddSubtask(Session& s)
{
    if (!at("/cards/k1")(s))
        return false;
    QPushButton* add = nullptr;
    if (!QTest::qWaitFor([&] {
            auto* section = s.window()->findChild<cards::SubtasksSection*>();
            for (QPushButton* b : section ? section->findChildren<QPushButton*>() : QList<QPushButton*>())
                if (b->text() == QLatin1String("Add") && b->isVisible())
                    add = b;
            return add != nullptr;
        }, 10000))
        return false;
    for (QWidget* w = add->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(add);
            break;
        }
    // The page may still be building its sections again with the answers that arrive.
    QTest::qWait(400);
    return clickNamed(s.window()->findChild<cards::SubtasksSection*>(), QStringLiteral("Add"));
}

// A new token named and created: the dialog that shows it once.
bool openTokenCreated(Session& s)
{
    if (!then(at("/settings/api-tokens"), "Nuevo token")(s))
        return false;
    QLineEdit* name = nullptr;
    if (!QTest::qWaitFor([&] {
            QWidget* ask = QApplication::activeModalWidget();
            return ask && (name = ask->findChild<QLineEdit*>()) && name->isVisible();
        }, 5000))
        return false;
    QTest::keyClicks(name, QStringLiteral("Pantalla"));
    if (!clickNamed(QApplication::activeModalWidget(), QStringLiteral("Crear")))
        return false;
    return QTest::qWaitFor([&] {
        QWidget* shown = QApplication::activeModalWidget();
        return shown && missingTexts(shown, {QStringLiteral("Copiar y cerrar")}).isEmpty();
    }, 10000);
}

const std::vector<Screen>& screens()
{
    static const std::vector<Screen> all = {
        {"boards", at("/boards"), {"Boards", "Create Board"}},
        {"board", at("/boards/b1"), {"Ventas", "Add card"}},
        {"board_end", thenScrollTo(at("/boards/b1"), "addColumn"), {"Add Column"}},
        {"card", at("/cards/k1"), {"Laura Pérez", "Description"}},
        {"card_comments", thenScrollTo(at("/cards/k2"), "commentBubble"), {"Comments (2)"}},
        {"chats", at("/chats"), {"Chats"}},
        {"chat", at("/chats/573010007919%40s.whatsapp.net?session=acme-ventas"), {}, field<QPlainTextEdit>("composer-field")},
        {"inbox", at("/email"), {"Buscar en el correo"}},
        {"drawer", then(at("/email"), "Menú"), {"Correo", "Enviados", "Borradores", "Configuración"}, {}, pressEscape},
        {"thread", at("/email/threads/th-propuesta"), {"Propuesta comercial 2025"}},
        // Mail of HTML with no colours of its own, and of HTML with its own
        // colours and background.
        {"newsletter", at("/email/threads/th-boletin"), {"Boletín de novedades", "Noticias Proveedor"}},
        {"offer", at("/email/threads/th-oferta"), {"Oferta de temporada", "Tienda Sol"}},
        {"compose", at("/email/compose"), {}, field<QPlainTextEdit>("compose-body")},
        {"compose_subject", at("/email/compose"), {}, field<QLineEdit>("compose-subject")},
        {"agenda", at("/boards/b1/agenda"), {}},
        {"informe", at("/boards/b1/informe"), {}},
        {"tiempos", at("/boards/b1/tiempos"), {}},
        {"recorrido", at("/boards/b1/recorrido"), {}},
        {"rotation", at("/boards/b1/rotation"), {"Rotación de leads", "Pool de asignación", "Agregar"}},
        {"propuestas", at("/boards/b1/propuestas"), {"Propuestas", "Para descargar el PDF usa «Abrir en el navegador»"}},
        {"segments", at("/boards/b1/segments"), {"Segmentos", "Edu"}},
        {"engineering", at("/boards/b2/engineering"), {"Informe de ingeniería", "Carla Méndez", "Hot codes"}},
        {"engineering_labels", then(at("/boards/b2/engineering"), "Filtrar por etiqueta"), {"Bug", "Aplicar", "Limpiar"}, {}, pressEscapeInSheet},
        {"engineering_person", at("/boards/b2/engineering/u3"), {"Carla Méndez", "Throughput semanal", "Actividad por tarjeta", "Atrasados"}},
        {"more", at("/more"), {"Más", "Profile"}},
        {"profile", at("/profile"), {}},
        {"users", at("/users"), {}},
        {"admin_users", at("/admin/users"), {}},
        {"whatsapp_account", at("/whatsapp/account"), {}},
        {"whatsapp_sessions", at("/whatsapp/sessions"), {}},
        {"api_tokens", at("/settings/api-tokens"), {}},
        {"new_token", then(at("/settings/api-tokens"), "Nuevo token"), {"Nuevo token", "Cancelar", "Crear"},
         field<QLineEdit>(), pressEscape},
        {"edit_title", then(at("/cards/k1"), "Laura Pérez"), {"Edit Title", "Cancel", "Save"}, field<QLineEdit>(), pressEscape},
        {"set_estimation", then(at("/cards/k1"), "Set estimation"), {"Set Estimation", "Cancel", "Save"}, field<QLineEdit>(),
         pressEscape},
        {"due_date", then(at("/cards/k1"), "Set due date"), {"Due Date", "Cancel", "OK"}, {}, pressEscape},
        // Scrolls the card page down: after the rows that click near its top.
        {"add_subtask", openAddSubtask, {"Add Subtask", "Title *", "Create Subtask"}, field<QLineEdit>(), pressEscape},
        {"tiempos_limit", then(at("/boards/b1/tiempos"), "Editar tiempo máximo"), {"Días máximos", "Cancelar", "Guardar"},
         field<QLineEdit>(), pressEscape},
        {"token_created", openTokenCreated, {"Token creado", "Cópialo ahora — no se vuelve a mostrar.", "Copiar y cerrar"}, {},
         pressEscape},
        {"notifications", at("/notifications"), {}},
        {"ads_meta_accounts", at("/ads/meta/accounts"), {"Meta Ad Accounts", "Quelmar Business"}},
        {"ads_meta_account", at("/ads/meta/accounts/act_1001"), {"Quelmar US", "Campaigns (3)", "Spend", "Reach"}},
        {"ads_charts", then(at("/ads/meta/accounts/act_1001"), "Ver gráficas completas"), {"Impressions", "CTR"}, {}, pressEscape},
        {"ads_meta_campaign", at("/ads/meta/campaigns/act_1001_c1"), {"Leads — Bogotá", "In Quelmar US", "Historial de presupuesto", "Ad Sets (2)"}},
        {"ads_meta_ad_set", at("/ads/meta/ad_sets/act_1001_c1_s2"), {"Conjunto 2", "Segmentación", "Problemas de entrega", "El método de pago fue rechazado."}},
        {"ads_meta_ad_set_leads", at("/ads/meta/ad_sets/act_3003_c1_s1"), {"Quelmar España › Leads — Bogotá", "Formularios de lead", "778899001"}},
        {"ads_meta_ad", at("/ads/meta/ads/act_1001_c1_s1_a1"), {"Anuncio 1", "Creativo", "Vista previa · DESKTOP_FEED_STANDARD", "Tracking specs (1)"}},
        {"ads_google_customers", at("/ads/google/customers"), {"Google Ads Customers", "Quelmar Google"}},
        {"ads_google_customer", at("/ads/google/customers/1234567890"), {"Quelmar Ads MCC", "Campaigns (3)", "ENABLED"}},
        {"ads_google_campaign", at("/ads/google/campaigns/gc_1"), {"In Quelmar Ads MCC", "Historial de presupuesto", "Ad Groups (2)"}},
        {"ads_google_ad_group", at("/ads/google/ad_groups/gc_1_g1"), {"Grupo 1", "Ads (2)"}},
        {"calendar", at("/calendar"), {"Calendario de demos", "Semana", "Mes", "Agenda"}},
        {"calendar_month", then(at("/calendar"), "Mes"), {"Toca un día para ver sus demos."}},
        {"calendar_agenda", then(at("/calendar"), "Agenda"), {"Calendario de demos"}},
        {"calendar_filters", then(at("/calendar"), "Filtros"), {"Filtros", "Las que dirijo", "Incluir canceladas", "Aplicar"},
         {}, pressEscapeInSheet},
        {"board_calendar", at("/boards/b1/calendar"), {"Calendario de demos", "Semana"}},
        {"book_demo", at("/cards/k2/book-demo"), {"Agendar demo", "Quién dirige la demo", "Invitar (correos)"}},
        {"calendar_connection", at("/settings/calendar"), {"Google Calendar", "Conectado", "Desconectar"}},
        {"chat_lists", at("/chat_lists"), {"Listas de difusión", "Clientes VIP", "Nueva lista"}},
        {"chat_list", at("/chat_lists/cl1"), {"Clientes VIP", "Miembros", "Añadir chats", "Iniciar envío"}},
        {"bulk_send_run", at("/chat_lists/cl1/runs/cl1-r1"), {"Progreso del envío", "Finalizado", "Destinatarios (5)"}},
        {"list_form", then(at("/chat_lists"), "Nueva lista"), {"Nombre", "Crear"}, field<QLineEdit>("list-name"), pressEscape},
        {"send_sheet", then(at("/chat_lists/cl1"), "Iniciar envío"), {"Mensaje", "Enviar"}, field<QPlainTextEdit>("send-message"),
         pressEscape},
        {"line_picker", openLinePicker, {}, {}, pressEscape},
        {"add_chats", openAddChats, {"Agregar chats", "Añadir"}, field<QLineEdit>("add-chats-search"), pressEscape},
        {"projects", at("/vexa/projects"), {"Projects"}, field<QLineEdit>("projectsSearch")},
        {"project", at("/vexa/projects/pv2"), {"Project Detail", "Linked Chats", "Link Chat"}},
        {"knowledge", at("/boards/b1/knowledge"), {"Base de conocimiento", "Horario de atención", "horario", "Reindexar"}},
        {"knowledge_entry", then(at("/boards/b1/knowledge"), "Planes y precios"),
         {"Editar entrada", "Título *", "Etiquetas", "Adjuntos", "Adjuntar", "Guardar"}, field<QLineEdit>("entryTags"),
         pressEscapeInSheet},
        {"knowledge_new", then(at("/boards/b1/knowledge"), "Nueva entrada"), {"Nueva entrada", "Contenido (markdown) *", "Crear"},
         field<QLineEdit>("entryTitle"), pressEscapeInSheet},
        {"knowledge_search", then(at("/boards/b1/knowledge"), "Probar recuperación"),
         {"Probar recuperación", "Escribe una consulta para probar la recuperación."}, field<QLineEdit>("knowledgeQuery"),
         pressEscape},
        {"knowledge_hits", searchKnowledge, {"Planes y precios", "100%"}, {}, pressEscape},
    };
    return all;
}

using Case = InSetting<Screen>;

class ScreenSmoke : public ::testing::TestWithParam<Case> {};

QString lines(const QStringList& list)
{
    return list.join(QStringLiteral("\n  "));
}

// What the user looks at: a dialog open over the window, else the front layer.
QWidget* front(QWidget* window)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return frontLayer(window);
}

// Opens the screen in the session's present look and waits until it shows
// what it holds; false when it could not be opened.
bool openScreen(Session& s, const Screen& screen)
{
    // A snack bar an earlier check left over the window would hide what lies under it.
    SnackBar::hideCurrent(s.window());
    if (!screen.open(s)) {
        ADD_FAILURE() << "could not open " << screen.name << "; the app is at " << s.location().toStdString();
        return false;
    }
    const bool loaded = QTest::qWaitFor([&] { return missingTexts(front(s.window()), screen.shows).isEmpty(); }, 10000);
    EXPECT_TRUE(loaded) << "missing: " << lines(missingTexts(front(s.window()), screen.shows)).toStdString()
                        << "\nseen: " << lines(seenTexts(front(s.window()))).toStdString();
    // Animations (slides, fades) end before the look is judged.
    QTest::qWait(350);
    return true;
}

// Every check of the screen as it is shown now, its screenshot kept as `shotName`.
void judge(Session& s, const Screen& screen, const QString& shotName, bool dark)
{
    QWidget* window = s.window();
    const QImage shot = grabWindow(front(window)->window());
    if (qEnvironmentVariableIsSet("QM_SMOKE_DUMP"))
        if (QWidget* d = window->findChild<QWidget*>(qEnvironmentVariable("QM_SMOKE_DUMP")))
            dumpTree(d, 0);
    const QString file = keepShot(QApplication::activeModalWidget() ? grabScreenOver(window) : shot, shotName);
    const auto where = [&] { return QStringLiteral("\n(screenshot: %1)").arg(file).toStdString(); };

    const auto check = [&](const char* name, const QStringList& findings, const char* what) {
        if (findings.isEmpty())
            return;
        if (screen.pending.contains(QLatin1String(name)))
            std::cout << "[ pending  ] " << what << " (known fault)\n  " << lines(findings).toStdString() << "\n";
        else
            ADD_FAILURE() << what << ":\n  " << lines(findings).toStdString() << where();
    };
    check("clipped", clippedTexts(front(window)), "clipped");
    check(dark ? "contrast-dark" : "contrast-light", lowContrastTexts(front(window), shot) + lowContrastBlocks(front(window), shot),
          "hard to read");
    check("columns", paintedColumnFaults(front(window), shot, dark), "painted column");
    check("lists", emptyLists(front(window), shot), "empty");
    check("controls", controlOutlineFaults(front(window)), "control outline");
    check("rows", selectedRowFaults(front(window)), "selected row");
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        check("dialog", dialogLookFaults(dialog, grabWindow(window)), "dialog look");
    if (screen.input) {
        const QString typed = typedTextShows(window, screen.input(front(window)), QStringLiteral("Hola, prueba"));
        check("typing", typed.isEmpty() ? QStringList{} : QStringList{typed}, "typed text");
    }
}

// Closes what the screen laid over the app; whatever happened, the next
// screen starts from the app alone.
void leave(Session& s, const Screen& screen)
{
    QWidget* window = s.window();
    if (screen.close) {
        EXPECT_TRUE(screen.close(s)) << screen.name << " stayed open";
    }
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        std::cout << "[ cleanup  ] closing " << dialog->metaObject()->className() << " left open\n";
        dialog->reject();
        QCoreApplication::processEvents();
    }
    for (QWidget* layer = frontLayer(window); layer != s.appLayer() && layer != window; layer = frontLayer(window)) {
        std::cout << "[ cleanup  ] hiding " << layer->metaObject()->className() << " left over the app\n";
        layer->hide();
    }
}

TEST_P(ScreenSmoke, ShowsWhatItHolds)
{
    const Case& c = GetParam();
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(c.setting);
    if (openScreen(s, *c.row))
        judge(s, *c.row, QString::fromLatin1(c.row->name) + QLatin1Char('_') + c.setting.name(), c.setting.dark);
    leave(s, *c.row);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSmoke, ::testing::ValuesIn(inEverySetting(screens())),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.row->name) + "_" +
                                    info.param.setting.name().toStdString();
                         });

} // namespace
} // namespace qm::smoke

namespace qm::smoke {
namespace {

// Every screen opened light, then turned dark and light again while it is
// shown: what it drew must take the new look, not keep the old one until
// it is built again. One wide window; the screenshots hold "switched".
class SwitchedScreenSmoke : public ::testing::TestWithParam<const Screen*> {};

TEST_P(SwitchedScreenSmoke, TakesTheNewLook)
{
    const Screen& screen = *GetParam();
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    Setting setting{1600, 1000, false};
    s.use(setting);
    if (openScreen(s, screen))
        for (const bool dark : {true, false}) {
            setting.dark = dark;
            s.use(setting);
            judge(s, screen, QString::fromLatin1(screen.name) + QStringLiteral("_wide_switched_") +
                                 (dark ? QStringLiteral("dark") : QStringLiteral("light")), dark);
        }
    leave(s, screen);
}

INSTANTIATE_TEST_SUITE_P(Screens, SwitchedScreenSmoke, ::testing::ValuesIn(everyRow(screens())),
                         [](const ::testing::TestParamInfo<const Screen*>& info) {
                             return std::string(info.param->name) + "_switched";
                         });

} // namespace
} // namespace qm::smoke
