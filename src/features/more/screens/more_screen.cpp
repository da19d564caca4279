/*
 * Shows the "Más" page: the user's tile, the menu links by section, the workspace row and logout.
 * The constructor lays out only the fixed title and an empty scrolling menu; rebuild() clears and
 * refills that menu from the session and the workspaces it watches. Clicks on the tile and the
 * links go out through openLocation_, while canOpen_ decides which links appear. The workspace row
 * opens a sheet, and a choice there closes the sheet before the switch starts.
 */
#include "features/more/screens/more_screen.h"

#include "core/humanize_error.h"
#include "core/tenant_slug.h"
#include "features/auth/auth_notifier.h"
#include "features/more/state/workspace_switch.h"
#include "features/more/widgets/menu_row.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kAvatar = 40;

// One entry of the menu: its section, title, icon and the location it opens.
struct MenuLink {
    const char* section;
    const char* title;
    ui::Icon icon;
    const char* location;
    bool adminOnly = false;
};

// The order here is the order on the page. Links of one section must stand together, because
// rebuild() starts a heading whenever the section changes. Titles must differ from each other,
// since row() and the restoring of focus find a row by its title.
const MenuLink kLinks[] = {
    {"WhatsApp", "WA Sessions", ui::Icon::phone, "/whatsapp/sessions"},
    {"WhatsApp", "WA Account", ui::Icon::phoneSettings, "/whatsapp/account"},
    {"WhatsApp", "Listas de difusión", ui::Icon::campaign, "/chat_lists"},
    {"Equipo y proyectos", "Users", ui::Icon::people, "/users"},
    {"Equipo y proyectos", "Vexa Projects", ui::Icon::business, "/vexa/projects"},
    {"Equipo y proyectos", "Calendario de demos", ui::Icon::calendarMonth, "/calendar"},
    {"Equipo y proyectos", "Admin Users", ui::Icon::adminPanel, "/admin/users", true},
    {"Publicidad", "Meta Ads", ui::Icon::adsClick, "/ads/meta/accounts"},
    {"Publicidad", "Google Ads", ui::Icon::campaign, "/ads/google/customers"},
    {"Cuenta", "Profile", ui::Icon::person, "/profile"},
    {"Cuenta", "Tokens de API", ui::Icon::key, "/settings/api-tokens"},
    {"Cuenta", "Google Calendar", ui::Icon::eventAvailable, "/settings/calendar"},
};

// The user tile: a round avatar with the initial, the display text and, when
// the user has a name, the e-mail below it. A click opens the profile.
class UserTile : public QAbstractButton {
public:
    UserTile(const User& user, QWidget* parent) : QAbstractButton(parent)
    {
        const theme::AppTheme& t = theme::currentTheme();
        // A user without a name is shown by e-mail, and the second line below is then left out so
        // that the address does not appear twice.
        const QString display = user.name.isEmpty() ? user.email : user.name;
        setText(display);
        setAccessibleName(display);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(theme::spacing::l, theme::spacing::m, theme::spacing::l, theme::spacing::m);
        row->setSpacing(theme::spacing::l);
        avatar = new QLabel(menuInitial(display), this);
        // A name that looks like markup is shown literally instead of being rendered.
        avatar->setTextFormat(Qt::PlainText);
        avatar->setObjectName(QStringLiteral("moreAvatar"));
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setFixedSize(kAvatar, kAvatar);
        avatar->setFont(t.font(theme::TextRole::titleMedium));
        // Half of the fixed 40 pixel side, a radius of 20, makes the square label a circle.
        ui::setStyleSheetIfChanged(avatar, QStringLiteral("QLabel#moreAvatar { background: %1; color: %2; border-radius: %3px; }")
                                               .arg(t.colors.primaryContainer.name(), t.colors.onPrimaryContainer.name())
                                               .arg(kAvatar / 2));
        row->addWidget(avatar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(display, t.font(theme::TextRole::titleMedium), t.colors.onSurface, this));
        if (!user.name.isEmpty())
            texts->addWidget(ui::plainText(user.email, t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this));
        row->addLayout(texts, 1);
    }

    // Public so that rebuild() can keep a pointer to the label.
    QLabel* avatar = nullptr;

protected:
    // QAbstractButton paints nothing of its own. The texts are child widgets, so only the hover
    // tint and the focus ring are drawn here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const theme::AppTheme& t = theme::currentTheme();
        if (underMouse())
            p.fillRect(rect(), theme::withAlpha(t.colors.onSurface, 0.05));
        if (hasFocus()) {
            p.setPen(QPen(t.colors.primary, 2));
            // A pen 2 wide reaches 1 to each side of its line, so the inset keeps the ring inside
            // the tile: at a width of 100 the lines run at 1 and 98 and cover 0 to 2 and 97 to 99.
            p.drawRect(QRectF(rect()).adjusted(1, 1, -2, -2));
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Enter click as well; other keys, Space among them, keep the button's usual
        // handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

// The sheet's content: the heading and one row per workspace, the active one
// with a filled check.
QWidget* workspaceList(const WorkspacesState& state, const std::optional<QString>& wanted,
                       std::function<void(const Workspace&)> choose)
{
    const theme::AppTheme& t = theme::currentTheme();
    // Made without a parent; showWorkspacePicker hands it to the sheet.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QFont heading = t.font(theme::TextRole::titleMedium);
    heading.setWeight(QFont::Bold);
    auto* title = ui::plainText(QStringLiteral("Workspace"), heading, t.colors.onSurface, content);
    title->setContentsMargins(theme::spacing::l, 0, theme::spacing::l, theme::spacing::s);
    layout->addWidget(title);
    for (const Workspace& w : state.workspaces) {
        // Without a wanted slug no row is marked as active.
        const bool active = wanted && w.slug == *wanted;
        auto* row = new MenuRow(active ? ui::Icon::checkCircle : ui::Icon::circleOutline, w.name, w.role.value_or(QString()),
                                false, content);
        row->setObjectName(QStringLiteral("workspaceRow"));
        row->setProperty("slug", w.slug);
        row->setProperty("active", active);
        // The callback and the workspace are copied into the connection, because the state they
        // come from may change or go while the sheet is open.
        QObject::connect(row, &QAbstractButton::clicked, content, [choose, w] { choose(w); });
        layout->addWidget(row);
    }
    return content;
}

} // namespace

// Either callback may be empty: without openLocation the links do nothing when clicked, and
// without canOpen no link is held back on its account. The menu stays empty until rebuild() runs.
MoreScreen::MoreScreen(std::function<void(const QString&)> openLocation, std::function<bool(const QString&)> canOpen,
                       QWidget* parent)
    : ConsumerWidget(parent), openLocation_(std::move(openLocation)), canOpen_(std::move(canOpen))
{
    setObjectName(QStringLiteral("MoreScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = ui::plainText(QStringLiteral("Más"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, this);
    title->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::s);
    layout->addWidget(title);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The menu takes the width of the view, which is why the horizontal scroll bar can stay off.
    // The title lies outside the scroll area and does not move with the rows.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    menu_ = new QWidget(scroll);
    menuLayout_ = new QVBoxLayout(menu_);
    menuLayout_->setContentsMargins(0, 0, 0, 0);
    menuLayout_->setSpacing(0);
    scroll->setWidget(menu_);
    layout->addWidget(scroll, 1);
}

MoreScreen::~MoreScreen()
{
    // A picker still open ends with its page; the test is needed because the page can go without
    // one being open.
    if (sheet_)
        sheet_->finish(true);
}

// The rows in display order, skipping any whose widget is already gone.
QList<MenuRow*> MoreScreen::rows() const
{
    QList<MenuRow*> out;
    for (const auto& r : rows_)
        if (r)
            out << r.data();
    return out;
}

// Looks for an exact title and gives null when that row is not shown, for instance a link that
// canOpen_ refused.
MenuRow* MoreScreen::row(const QString& title) const
{
    for (MenuRow* r : rows())
        if (r->title() == title)
            return r;
    return nullptr;
}

// Gives the headings as displayed, in capitals: the section "Cuenta" comes back as "CUENTA".
QStringList MoreScreen::sectionTitles() const
{
    QStringList out;
    for (const auto& s : sections_)
        if (s)
            out << s->text();
    return out;
}

void MoreScreen::clearMenu()
{
    // The layout gives up ownership of each item it hands out, so the item is deleted here.
    // Spacing and stretch are items without a widget.
    while (QLayoutItem* item = menuLayout_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old rows live on until the event loop deletes them, so the lists and pointers are
    // emptied now to keep rows() and sectionTitles() from reporting them.
    rows_.clear();
    sections_.clear();
    userTile_ = nullptr;
    avatar_ = nullptr;
}

void MoreScreen::addSection(const QString& title)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* heading = ui::plainText(title.toUpper(), t.font(theme::TextRole::labelMedium), t.colors.primary, menu_);
    heading->setContentsMargins(theme::spacing::l, theme::spacing::l, theme::spacing::l, theme::spacing::xs);
    menuLayout_->addWidget(heading);
    sections_ << heading;
}

// Puts a row at the end of the menu and records it; a row added to the layout directly would be
// missing from rows() and would not get its focus back.
MenuRow* MoreScreen::addRow(MenuRow* row)
{
    menuLayout_->addWidget(row);
    rows_ << row;
    return row;
}

void MoreScreen::rebuild()
{
    const auto session = watch(authProvider);
    const auto workspaces = watch(workspacesProvider);
    const std::optional<User> user = session.hasValue() ? session.value() : std::nullopt;
    // Read before clearMenu(), which drops the rows. The title comes from the property set at the
    // end of the previous rebuild, and focus elsewhere, outside the menu, is left alone.
    QWidget* focused = focusWidget();
    const QString focusedTitle = focused && menu_->isAncestorOf(focused) ? focused->property("menuTitle").toString() : QString();

    clearMenu();
    if (user) {
        auto* tile = new UserTile(*user, menu_);
        connect(tile, &QAbstractButton::clicked, this, [this] {
            if (openLocation_)
                openLocation_(QStringLiteral("/profile"));
        });
        menuLayout_->addWidget(tile);
        userTile_ = tile;
        avatar_ = tile->avatar;
    }
    QString section;
    for (const MenuLink& link : kLinks) {
        // Without a signed-in user, admin links are left out as well.
        if (link.adminOnly && !(user && user->role == QStringLiteral("admin")))
            continue;
        if (canOpen_ && !canOpen_(QString::fromLatin1(link.location)))
            continue;
        // Reached only by a link that passed both tests above, so a section whose links are all
        // left out gets no heading.
        if (section != QLatin1String(link.section)) {
            section = QString::fromUtf8(link.section);
            addSection(section);
        }
        MenuRow* row = addRow(new MenuRow(link.icon, QString::fromUtf8(link.title), {}, true, menu_));
        const QString location = QString::fromLatin1(link.location);
        connect(row, &QAbstractButton::clicked, this, [this, location] {
            if (openLocation_)
                openLocation_(location);
        });
    }
    const WorkspacesState* list = workspaces.valueOrNull();
    // The row appears only when the workspaces have loaded and offer a choice.
    if (list && list->hasChoice()) {
        MenuRow* row = addRow(new MenuRow(ui::Icon::workspaces, QStringLiteral("Cambiar workspace"),
                                          currentWorkspaceName(*list, activeTenantSlug()).value_or(QString()), false, menu_));
        connect(row, &QAbstractButton::clicked, this, &MoreScreen::showWorkspacePicker);
    }
    // Added whatever the session's state is, even when there is no user tile.
    MenuRow* logout = addRow(new MenuRow(ui::Icon::logout, QStringLiteral("Logout"), {}, false, menu_));
    connect(logout, &QAbstractButton::clicked, this, [this] {
        if (state::Container* c = container())
            c->notifier(authProvider).logout();
    });
    menuLayout_->addSpacing(24);
    // Takes up the spare height, so that a short menu stays at the top.
    menuLayout_->addStretch(1);

    for (MenuRow* r : rows()) {
        r->setProperty("menuTitle", r->title());
        // The focused row was replaced by a new widget, so keyboard users get the focus back on
        // the row with the same title, if it is still shown.
        if (!focusedTitle.isEmpty() && r->title() == focusedTitle)
            r->setFocus();
    }
}

void MoreScreen::showWorkspacePicker()
{
    state::Container* c = container();
    // A second click while a sheet is up opens no second one.
    if (!c || sheet_)
        return;
    // Read once rather than watched: the sheet lists the workspaces as they were when it opened.
    const auto workspaces = c->read(workspacesProvider);
    const WorkspacesState* list = workspaces.valueOrNull();
    if (!list || list->workspaces.isEmpty())
        return;
    // The callback belongs to the sheet's content and may be called after the page has gone, so it
    // tests this pointer first.
    QPointer<MoreScreen> self(this);
    QWidget* content = workspaceList(*list, wantedWorkspaceSlug(*list, activeTenantSlug()), [self](const Workspace& w) {
        if (!self)
            return;
        if (self->sheet_)
            self->sheet_->finish(false);
        self->chooseWorkspace(w);
    });
    sheet_ = new ui::BottomSheet(this, content);
}

namespace {

// Takes its arguments by value, because the coroutine goes on after chooseWorkspace has returned
// and a reference to the workspace could be dead by then.
QCoro::Task<void> runSwitch(QString slug, QPointer<QWidget> page)
{
    try {
        co_await switchWorkspace(slug);
    } catch (...) {
        const QString text = humanizeError(std::current_exception());
        // The page may have been destroyed during the switch; the error then has nowhere to appear
        // and is dropped. Success shows nothing here.
        if (page)
            showErrorSnack(page, text);
    }
}

} // namespace

void MoreScreen::chooseWorkspace(const Workspace& workspace)
{
    // Started and not awaited, so runSwitch has to catch every failure itself: no caller is left
    // to do it.
    runSwitch(workspace.slug, this);
}

} // namespace qm
