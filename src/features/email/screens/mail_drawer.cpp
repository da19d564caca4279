/*
 * Builds the mail navigation drawer as a list of self-painted rows, and the separate accounts
 * sheet. The rows live in one layout that rebuild() empties and refills from the watched
 * providers, so what a row shows is fixed when it is made. A tap takes one of two paths: a choice
 * first starts the closing slide and then calls the matching callback, while a fold header changes
 * a key set through toggle() and asks for another rebuild. The closing flag ends the drawer's
 * life: once set, further choices are dropped and the object deletes itself after the slide. The
 * accounts sheet shares none of this and works from values read once.
 */
#include "features/email/screens/mail_drawer.h"

#include "features/auth/auth_notifier.h"
#include "features/email/state/email_addresses_provider.h"
#include "features/email/state/email_local_drafts.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// One entry of the drawer: icon (or a glyph), text, count; the selection
// fill has square corners on the left and round ones on the right.
class DrawerEntry : public QWidget {
public:
    // Fields are filled by position in rebuild(), as in {icon, glyph, text, selected, count,
    // light}, so their order matters: a field put in the middle would shift the values after it.
    // Fields left out keep the defaults given here.
    struct Look {
        std::optional<ui::Icon> icon = {};
        QString glyph = {}; // drawn instead of an icon
        QString text = {};
        bool selected = false;
        qint64 count = 0;
        bool light = false;
        bool header = false; // a section header: muted, with an arrow
        QString trailing = {}; // a header's trailing text
        bool expanded = false;
    };

    DrawerEntry(Look look, std::function<void()> tap, QWidget* parent)
        : QWidget(parent), look_(std::move(look)), tap_(std::move(tap))
    {
        setFixedHeight(look_.header ? 36 : 48);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(look_.text);
    }
    const Look& look() const { return look_; }
    // Shared by mouse, keyboard and MailDrawer::choose(), so the three act alike. An entry with an
    // empty tap does nothing.
    void run()
    {
        if (tap_)
            tap_();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The fill ends 12 px before the widget's right edge, and text, count and arrow are placed
        // from this narrower rectangle too. Clicks still count over the full width.
        const QRectF r = QRectF(rect()).adjusted(0, 0, -12, 0);
        // A header is not drawn as selected, even when its look says so; keyboard focus can still
        // give it the tile fill.
        const bool sel = look_.selected && !look_.header;
        if (sel || hasFocus()) {
            QPainterPath path;
            // Half the height caps the radius, so a 48 px entry gets 24 and a 36 px header 18. The
            // arc's box is then as high as the row, and the half turn from 90 by -180 degrees runs
            // down to the bottom right, where the last line starts.
            const qreal rad = qMin<qreal>(28, r.height() / 2);
            path.moveTo(r.topLeft());
            path.lineTo(r.right() - rad, r.top());
            path.arcTo(QRectF(r.right() - 2 * rad, r.top(), 2 * rad, r.height()), 90, -180);
            path.lineTo(r.bottomLeft());
            path.closeSubpath();
            p.fillPath(path, sel ? (look_.light ? mail::searchFill() : mail::selectedFill()) : mail::tile());
        }
        const QColor ink = sel ? mail::selectedInk() : (look_.header ? mail::muted() : mail::ink());
        const QColor iconInk = sel ? mail::selectedInk() : mail::muted();
        qreal x = 16;
        if (!look_.header) {
            const QRectF iconRect(x, (height() - 22) / 2.0, 22, 22);
            if (look_.icon) {
                ui::paintIcon(p, *look_.icon, iconRect, iconInk);
            } else if (!look_.glyph.isEmpty()) {
                QFont gf = font();
                gf.setPixelSize(18);
                p.setFont(gf);
                p.setPen(iconInk);
                p.drawText(iconRect, Qt::AlignCenter, look_.glyph);
            }
            x += 22 + 16;
        }
        QString end = look_.trailing;
        // Trailing text wins over the count, and a count of zero or less draws nothing, so the
        // title gets that space.
        if (end.isEmpty() && look_.count > 0)
            end = QString::number(look_.count);
        QFont f = font();
        f.setPixelSize(look_.header ? 13 : 14);
        f.setWeight(look_.header ? QFont::Medium : ((sel || look_.count > 0) ? QFont::Bold : QFont::Medium));
        QFont cf = font();
        cf.setPixelSize(look_.header ? 12 : 13);
        const int arrow = look_.header ? 22 : 0;
        const int endWidth = end.isEmpty() ? 0 : QFontMetrics(cf).horizontalAdvance(end) + 12;
        // What the title may use before it is elided. In a row 360 wide without a count, r is 348
        // wide and x is 16 + 22 + 16 = 54, which leaves 348 - 54 - 12 = 282. A count takes its own
        // width plus 12, and a header gives up 22 for the arrow but starts at 16.
        const QRectF textRect(x, 0, r.width() - x - endWidth - arrow - 12, height());
        p.setFont(f);
        p.setPen(ink);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(look_.text, Qt::ElideRight, int(textRect.width())));
        if (!end.isEmpty()) {
            p.setFont(cf);
            p.setPen(sel ? mail::selectedInk() : mail::muted());
            p.drawText(QRectF(r.right() - endWidth - arrow - 8, 0, endWidth, height()), Qt::AlignVCenter | Qt::AlignRight, end);
        }
        if (look_.header) {
            // An arrow: up while expanded, down while folded.
            p.setPen(QPen(mail::muted(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF c(r.right() - 16, height() / 2.0);
            // The sign turns the arrow over, as y grows downwards: -3 puts the middle point 3
            // above the centre and the ends 3 below it.
            const qreal d = look_.expanded ? -3 : 3;
            p.drawPolyline(QPolygonF{c + QPointF(-5, -d), c + QPointF(0, d), c + QPointF(5, -d)});
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Runs on release and only inside the row, so a press can be called off by moving away
        // before letting go.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            run();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            run();
            return;
        }
        // The base class ignores the key, which lets it travel up the parents; this is how Escape
        // on a focused entry still gets to the drawer and closes it.
        QWidget::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        // The focus fill is painted by hand in paintEvent(), so a change of focus must ask for a
        // repaint.
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }

private:
    Look look_;
    std::function<void()> tap_;
};

QWidget* divider(QWidget* parent)
{
    QWidget* line = mail::makeDivider(parent);
    // The margins need a wrapper of their own. Adding the line to the wrapper's layout moves it
    // under the wrapper, so rebuild(), which drops the widgets in the list's layout, removes both
    // together.
    auto* holder = new QWidget(parent);
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(16, 8, 16, 8);
    l->addWidget(line);
    return holder;
}

QLabel* caption(const QString& text, int px, QWidget* parent)
{
    auto* l = mail::makeText(text, px, mail::muted(), parent);
    QFont f = l->font();
    f.setWeight(QFont::Medium);
    l->setFont(f);
    l->setContentsMargins(16, 4, 16, 4);
    return l;
}

// The entries, in order (they are plain widgets, found by their type).
QList<DrawerEntry*> entriesOf(const QWidget* root)
{
    QList<DrawerEntry*> out;
    // DrawerEntry has no Q_OBJECT, so findChildren cannot pick it out by type; each widget is
    // tested with dynamic_cast instead. Rows waiting for deleteLater are still children and are
    // returned as well.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* e = dynamic_cast<DrawerEntry*>(w))
            out << e;
    return out;
}

// Names the store of local drafts for the signed-in user. Without a container, a loaded auth value
// or a user, the result is an empty string.
QString drawerScope(state::Container* c)
{
    if (!c)
        return {};
    const auto auth = c->read(authProvider);
    return auth.hasValue() && auth.value() ? emailDeviceScope(*c) : QString();
}

} // namespace

// The drawer becomes a child of the anchor's top-level window, not of the anchor, so that it can
// cover all of it. Returns null without an anchor. The drawer deletes itself after closing, so a
// caller that keeps the pointer must expect it to go stale.
MailDrawer* MailDrawer::open(QWidget* anchor, EmailListQuery current, MailDrawerChoices choices)
{
    QWidget* window = anchor ? anchor->window() : nullptr;
    if (!window)
        return nullptr;
    auto* drawer = new MailDrawer(window, std::move(current), std::move(choices));
    // The drawer lies over the whole window, above the page's provider scope:
    // its entries read the inbox's state through the page.
    state::ProviderScope::anchor(drawer, anchor);
    drawer->show();
    drawer->raise();
    return drawer;
}

MailDrawer::MailDrawer(QWidget* window, EmailListQuery current, MailDrawerChoices choices)
    : state::ConsumerWidget(window), current_(std::move(current)), choices_(std::move(choices))
{
    setObjectName(QStringLiteral("mailDrawer"));
    setAccessibleName(QStringLiteral("Descartar menú"));
    setFocusPolicy(Qt::StrongFocus);
    // The parent's layout does not manage the drawer, so it follows the window's size by watching
    // its resize events in eventFilter().
    window->installEventFilter(this);
    auto* inner = new QWidget;
    entries_ = new QVBoxLayout(inner);
    entries_->setContentsMargins(0, 12, 0, 12);
    entries_->setSpacing(0);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(inner);
    auto* box = new QWidget;
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(area);
    panel_ = new mail::MailView(box, this);
    panel_->setAutoFillBackground(true);
    QPalette pp = panel_->palette();
    pp.setColor(QPalette::Window, mail::drawer());
    panel_->setPalette(pp);
    // Must come before the slide is set up, because the start value is taken from the panel's
    // width.
    place();
    // The page slides in from fully outside the left edge.
    auto* slide = new QPropertyAnimation(panel_, "pos", this);
    slide->setDuration(220);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(-panel_->width(), 0));
    slide->setEndValue(QPoint(0, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    // With the focus here, Escape works at once, without a click into the drawer first.
    setFocus();
}

void MailDrawer::place()
{
    QWidget* w = parentWidget();
    if (!w)
        return;
    setGeometry(w->rect());
    // The panel takes 85 % of the window up to 360 px: a window 400 wide gives 340, one 1000 wide
    // gives 360 and not 850.
    const int width = qMin(360, int(w->width() * 0.85));
    // x is kept as it is, since a slide may be moving it; setting it to 0 would make the panel
    // jump when the window is resized meanwhile.
    panel_->setGeometry(panel_->x(), 0, width, w->height());
}

bool MailDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return ConsumerWidget::eventFilter(watched, event);
}

void MailDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138)); // black at 54 %
}

void MailDrawer::mousePressEvent(QMouseEvent* event)
{
    // Presses that the panel's children do not accept are passed up to here, so the position
    // decides: only one on the dimmed part closes the drawer.
    if (!panel_->geometry().contains(event->position().toPoint()))
        close();
}

void MailDrawer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

// Slides the panel out and deletes the drawer when that ends; until then the object is alive with
// closing_ set. It hides QWidget::close(), which is not virtual, so a call through a QWidget
// pointer does not come here.
void MailDrawer::close()
{
    if (closing_)
        return;
    closing_ = true;
    // The slide's end is computed from the present panel width, so a resize from now on must not
    // change the geometry.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    auto* slide = new QPropertyAnimation(panel_, "pos", this);
    slide->setDuration(180);
    slide->setEasingCurve(QEasingCurve::InCubic);
    // Starts from where the panel is, not from 0, so closing during the opening slide does not
    // make it jump.
    slide->setStartValue(panel_->pos());
    slide->setEndValue(QPoint(-panel_->width(), 0));
    connect(slide, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    slide->start();
    // The fading-out drawer still covers the window; this lets clicks through to the page before
    // it is gone.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Flips membership: remove() tells whether the key was there, and an absent key is inserted. What
// membership means depends on the set: in collapsed_ it folds a domain that is open by default, in
// openFolds_ it opens a section that is folded by default.
void MailDrawer::toggle(QSet<QString>& set, const QString& key)
{
    if (!set.remove(key))
        set.insert(key);
    scheduleRebuild();
}

QStringList MailDrawer::entryTexts() const
{
    QStringList out;
    // Section headers and fold rows are included. Hidden rows are left out because rebuild() hides
    // the old ones, which stay children until they are deleted.
    for (const auto* e : entriesOf(this))
        if (!e->isHidden())
            out << e->look().text;
    return out;
}

QString MailDrawer::countOf(const QString& text) const
{
    for (const auto* e : entriesOf(this))
        if (e->look().text == text)
            return !e->look().trailing.isEmpty() ? e->look().trailing
                   : e->look().count > 0          ? QString::number(e->look().count)
                                                  : QString();
    return {};
}

bool MailDrawer::isSelected(const QString& text) const
{
    for (const auto* e : entriesOf(this))
        if (e->look().text == text)
            return e->look().selected;
    return false;
}

// Takes the first visible entry with exactly this text. A header or fold row matches too and is
// then toggled, which leaves the drawer open. Returns false when nothing matches.
bool MailDrawer::choose(const QString& text)
{
    for (auto* e : entriesOf(this))
        if (e->look().text == text && !e->isHidden()) {
            e->run();
            return true;
        }
    return false;
}

void MailDrawer::rebuild()
{
    const auto addressesValue = watch(emailAddressesProvider);
    const auto listValue = watch(emailInboxProvider(EmailListQuery{}));
    // The value is not used here. Watching it ties the list to the signed-in user, on whom the
    // local drafts counted below depend.
    watch(authProvider);
    // Addresses that have no value yet count as none, and a missing inbox gives zero counts, so
    // the drawer can be drawn in its single-mailbox form before data arrives.
    const QList<EmailAddress> all = addressesValue.hasValue() ? addressesValue.value() : QList<EmailAddress>{};
    const std::optional<EmailInbox> d = listValue.hasValue() ? std::optional<EmailInbox>(listValue.value()) : std::nullopt;
    QList<EmailAddress> system, normal;
    for (const EmailAddress& a : all)
        (a.system ? system : normal) << a;

    // Deleting a layout item does not delete its widget, so both are handled. The widget goes
    // through deleteLater because the tap of one of these rows may have led here, and it is hidden
    // at once so that it does not linger on screen. The stretch at the end has no widget.
    while (QLayoutItem* item = entries_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QWidget* host = entries_->parentWidget();
    const EmailListQuery q = current_;
    QPointer<MailDrawer> self(this);
    // A choice closes the drawer, then goes.
    const auto after = [self](std::function<void()> fn) {
        // closing_ is tested because the keyboard or choose() can still run a row during the
        // slide-out; only the first choice counts. The drawer is closed before fn runs, so fn may
        // navigate away, and self covers a drawer that is already deleted.
        return [self, fn] {
            if (!self || self->closing_)
                return;
            self->close();
            if (fn)
                fn();
        };
    };
    const auto item = [&](DrawerEntry::Look look, std::function<void()> tap, const QString& tooltip = {}) {
        auto* e = new DrawerEntry(std::move(look), std::move(tap), host);
        if (!tooltip.isEmpty())
            e->setToolTip(tooltip);
        entries_->addWidget(e);
        return e;
    };

    auto* heading = new QWidget(host);
    auto* hl = new QHBoxLayout(heading);
    hl->setContentsMargins(16, 4, 16, 12);
    hl->addWidget(new ui::IconView(ui::Icon::mailOutline, 26, mail::blue(), heading));
    auto* title = new QLabel(QStringLiteral("Correo"), heading);
    title->setTextFormat(Qt::PlainText);
    QFont tf = title->font();
    tf.setPixelSize(24);
    title->setFont(tf);
    hl->addWidget(title, 1);
    entries_->addWidget(heading);

    const qint64 totalUnread = d ? d->unreadFor() : 0;
    // With fewer than two addresses there is nothing to tell apart: one inbox entry, selected
    // whatever the query's addressId says. With more, the entry stands for all inboxes and is
    // selected only without an address, since the mailbox's own row is then marked.
    if (all.size() < 2) {
        item({ui::Icon::inbox, {}, QStringLiteral("Recibidos"), q.folder == EmailFolder::inbox && !q.labelId, totalUnread},
             after([c = choices_] { c.folder(EmailFolder::inbox); }));
    } else {
        item({ui::Icon::mailFilled, {}, QStringLiteral("Todas las bandejas de entrada"),
              q.folder == EmailFolder::inbox && !q.addressId && !q.labelId, totalUnread},
             after([c = choices_] { c.allInboxes(); }));
    }
    // Outside the inbox a folder entry can be selected together with a mailbox, so the mailbox
    // gets the lighter fill.
    const bool light = q.folder != EmailFolder::inbox;
    // System addresses share one entry: their unread counts are added, so 2, 0 and 5 show 7, and
    // it is selected for the common key as well as for the id of a single one of them.
    if (!system.isEmpty() && all.size() > 1) {
        qint64 sysUnread = 0;
        bool sysSelected = q.addressId && *q.addressId == QLatin1String(kSystemMailboxes);
        for (const EmailAddress& a : system) {
            sysUnread += d ? d->unreadFor(a.id) : 0;
            sysSelected = sysSelected || (q.addressId && *q.addressId == a.id);
        }
        DrawerEntry::Look look{ui::Icon::adminPanel, {}, QStringLiteral("Sistema"), sysSelected, sysUnread, light};
        item(look, after([c = choices_] { c.mailbox(QString::fromLatin1(kSystemMailboxes)); }),
             QStringLiteral("catch-all, abuse@, postmaster@ de todos los dominios (%1 buzones)").arg(system.size()));
    }
    entries_->addWidget(divider(host));
    entries_->addWidget(caption(QStringLiteral("Todas las etiquetas"), 13, host));

    // Drafts known to the inbox plus those stored on this device: 3 and 2 show 5. A missing inbox
    // or draftsCount adds 0.
    const qint64 drafts = (d ? d->draftsCount.value_or(0) : 0) + EmailDrafts::load(drawerScope(container())).size();
    const auto folder = [&](std::optional<ui::Icon> icon, const QString& glyph, EmailFolder f, qint64 count) {
        // A query for a label in the folder "all" must mark only the label's entry, so "all" is
        // selected just when no label is set.
        const bool selected = q.folder == f && (f != EmailFolder::all || !q.labelId);
        item({icon, glyph, emailFolderLabel(f), selected, count}, after([c = choices_, f] { c.folder(f); }));
    };
    folder(std::nullopt, QStringLiteral("★"), EmailFolder::starred, 0);
    folder(ui::Icon::send, {}, EmailFolder::sent, 0);
    folder(ui::Icon::edit, {}, EmailFolder::drafts, drafts);
    folder(ui::Icon::inbox, {}, EmailFolder::archived, 0);
    folder(ui::Icon::mailOutline, {}, EmailFolder::all, 0);

    // Counts the mailboxes that have labels, not the labels. The mailbox name is added to a label
    // only when more than one has some, as the same label name could then appear twice.
    int withLabels = 0;
    for (const EmailAddress& a : all)
        withLabels += a.labels.isEmpty() ? 0 : 1;
    for (const EmailAddress& a : all)
        for (const EmailLabel& l : a.labels) {
            const QString text = withLabels > 1 ? l.name + QStringLiteral(" · ") + a.mailboxLabel() : l.name;
            item({ui::Icon::label, {}, text, q.labelId && *q.labelId == l.id},
                 after([c = choices_, id = l.id] { c.label(id); }));
        }

    if (all.size() > 1) {
        entries_->addWidget(divider(host));
        // The short label is enough below a domain header. In the section of idle domains no
        // header names the domain, so fullAddress is set there. The tooltip has the full address
        // in both cases.
        const auto mailboxEntry = [&](const EmailAddress& a, bool fullAddress) {
            item({ui::Icon::label, {}, fullAddress ? a.address : a.mailboxLabel(), q.addressId && *q.addressId == a.id,
                  d ? d->unreadFor(a.id) : 0, light},
                 after([c = choices_, id = a.id] { c.mailbox(id); }), a.address);
        };
        QList<EmailDomainGroup> idle;
        for (const EmailDomainGroup& g : emailDomainGroups(normal, d, q.addressId)) {
            if (g.withMail.isEmpty()) {
                idle << g;
                continue;
            }
            const bool expanded = !collapsed_.contains(g.domain);
            DrawerEntry::Look header;
            header.text = g.domain;
            header.header = true;
            header.expanded = expanded;
            // An open domain shows unread counts on its rows, so the header carries the sum only
            // while folded.
            header.count = expanded ? 0 : g.unread;
            // Not wrapped in after(), so folding keeps the drawer open. The domain is copied
            // because g ends with the loop.
            item(header, [self, domain = g.domain] {
                if (self)
                    self->toggle(self->collapsed_, domain);
            });
            if (!expanded)
                continue;
            for (const EmailAddress& a : g.withMail)
                mailboxEntry(a, false);
            if (g.withoutMail.isEmpty())
                continue;
            // The prefix keeps a domain's key apart from the "idle-domains" key, which is in the
            // same set.
            const QString key = QStringLiteral("empty:") + g.domain;
            const bool open = openFolds_.contains(key);
            // The rows come before the toggle, so "Menos" stands below the mailboxes it folds
            // away.
            if (open)
                for (const EmailAddress& a : g.withoutMail)
                    mailboxEntry(a, false);
            item({std::nullopt, open ? QStringLiteral("▴") : QStringLiteral("▾"),
                  open ? QStringLiteral("Menos") : QStringLiteral("Sin correos (%1)").arg(g.withoutMail.size())},
                 [self, key] {
                     if (self)
                         self->toggle(self->openFolds_, key);
                 });
        }
        if (!idle.isEmpty()) {
            const bool open = openFolds_.contains(QStringLiteral("idle-domains"));
            DrawerEntry::Look header;
            header.text = QStringLiteral("Sin correos todavía");
            header.header = true;
            header.expanded = open;
            // The number of domains in the section, not of mailboxes: two domains with five
            // addresses between them show 2.
            header.trailing = QString::number(idle.size());
            item(header, [self] {
                if (self)
                    self->toggle(self->openFolds_, QStringLiteral("idle-domains"));
            });
            if (open) {
                std::sort(idle.begin(), idle.end(),
                          [](const EmailDomainGroup& a, const EmailDomainGroup& b) { return a.domain < b.domain; });
                for (const EmailDomainGroup& g : idle)
                    for (const EmailAddress& a : g.withoutMail)
                        mailboxEntry(a, true);
            }
        }
    }
    entries_->addWidget(divider(host));
    item({ui::Icon::adminPanel, {}, QStringLiteral("Configuración")}, after([c = choices_] {
             // Only settings may be left empty. The folder, mailbox, allInboxes and label
             // callbacks are called without a test, so whoever opens the drawer must set them.
             if (c.settings)
                 c.settings();
         }));
    entries_->addStretch(1);
}

// Uses read and not watch, so names and counts stay as they were when the sheet opened. With a
// known current mailbox the card shows that mailbox; otherwise it shows the user.
void openAccountsSheet(QWidget* anchor, state::Container& container, const std::optional<QString>& currentMailbox,
                       AccountsSheetChoices choices)
{
    const auto auth = container.read(authProvider);
    const std::optional<User> user = auth.hasValue() ? auth.value() : std::nullopt;
    const auto listValue = container.read(emailInboxProvider(EmailListQuery{}));
    const std::optional<EmailInbox> d = listValue.hasValue() ? std::optional<EmailInbox>(listValue.value()) : std::nullopt;
    QList<EmailAddress> addresses;
    // The inbox's own address list is preferred, and the address provider is asked only when the
    // inbox is missing or lists none.
    if (d && !d->addresses.isEmpty()) {
        addresses = d->addresses;
    } else if (const auto a = container.read(emailAddressesProvider); a.hasValue()) {
        addresses = a.value();
    }
    std::optional<EmailAddress> current;
    for (const EmailAddress& a : addresses)
        if (currentMailbox && a.id == *currentMailbox) {
            current = a;
            break;
        }
    const QString userName = !user ? QString() : (user->name.isEmpty() ? user->email : user->name);
    const QString userEmail = user ? user->email : QString();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("accountsSheet"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 8, 12, 8);
    auto* sheet = new ui::BottomSheet(anchor, new mail::MailView(content), 0.9);
    QPointer<ui::BottomSheet> guard(sheet);
    // The sheet is finished first, then the action runs. An empty fn only closes, which is what
    // the close button uses; the guard covers a sheet that is already gone.
    const auto closeThen = [guard](std::function<void()> fn) {
        return [guard, fn] {
            if (guard)
                guard->finish(false);
            if (fn)
                fn();
        };
    };
    const auto text = &mail::makeText;

    auto* titleRow = new QHBoxLayout;
    auto* close = new QToolButton(content);
    close->setAutoRaise(true);
    close->setIcon(ui::makeIcon(ui::Icon::close, mail::muted()));
    close->setToolTip(QStringLiteral("Cerrar"));
    QObject::connect(close, &QToolButton::clicked, content, closeThen({}));
    titleRow->addWidget(close);
    titleRow->addWidget(text(QStringLiteral("Correo"), 18, mail::ink(), content), 1, Qt::AlignCenter);
    // Balances the close button on the left, so the title is centred in the whole row and not just
    // in the rest of it.
    titleRow->addSpacing(close->sizeHint().width());
    col->addLayout(titleRow);

    auto* card = new QWidget(content);
    card->setObjectName(QStringLiteral("accountsCard"));
    // The "#accountsCard" selector keeps background and radius on the card; without it they would
    // also apply to the child widgets.
    card->setStyleSheet(QStringLiteral("#accountsCard { background: %1; border-radius: 20px; }").arg(mail::card().name()));
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(16, 16, 16, 8);
    auto* identity = new QHBoxLayout;
    const QString idName = current ? current->name() : userName;
    const QString idAddress = current ? current->address : userEmail;
    identity->addWidget(new mail::SenderAvatar(idName, current ? current->address : (userEmail.isEmpty() ? userName : userEmail),
                                               40, false, card));
    auto* idTexts = new QVBoxLayout;
    idTexts->addWidget(text(idName, 16, mail::ink(), card));
    idTexts->addWidget(text(idAddress, 13, mail::muted(), card));
    identity->addLayout(idTexts, 1);
    cl->addLayout(identity);
    auto* manage = new QPushButton(QStringLiteral("Administrar tu cuenta"), card);
    manage->setMinimumHeight(40);
    manage->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 20px; padding: 0 16px; color: %2; }")
                              .arg(mail::outline().name(), mail::ink().name()));
    QObject::connect(manage, &QPushButton::clicked, card, closeThen(choices.settings));
    cl->addWidget(manage, 0, Qt::AlignHCenter);
    // Adds one clickable row to the card and takes ownership of lead. An empty subtitle leaves one
    // line, and an unread count below 1 is not shown.
    const auto row = [&](QWidget* lead, const QString& title, const QString& subtitle, qint64 unread,
                         std::function<void()> tap, const QString& name) {
        auto* b = new QPushButton(card);
        b->setObjectName(name);
        b->setFlat(true);
        b->setMinimumHeight(52);
        auto* l = new QHBoxLayout(b);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(lead);
        lead->setParent(b);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(text(title, 15, mail::ink(), b));
        if (!subtitle.isEmpty())
            texts->addWidget(text(subtitle, 13, mail::muted(), b));
        l->addLayout(texts, 1);
        if (unread >= 1)
            l->addWidget(text(QString::number(unread), 14, mail::muted(), b));
        // The labels and the avatar lie over the button and could take its clicks. This has to run
        // after the last child is added.
        for (QWidget* child : b->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(b, &QPushButton::clicked, card, closeThen(std::move(tap)));
        cl->addWidget(b);
    };
    cl->addWidget(new QFrame(card));
    // Without a current mailbox the sheet already stands for all inboxes, so the way back to them
    // is not offered.
    if (current)
        row(new ui::IconView(ui::Icon::mailFilled, 24, mail::muted()), QStringLiteral("Todas las bandejas de entrada"), {},
            d ? d->unreadFor() : 0, choices.allInboxes, QStringLiteral("account-all"));
    for (const EmailAddress& a : addresses) {
        if (a.system || (current && a.id == current->id))
            continue;
        const QString id = a.id;
        // closeThen() tests the lambda, not what it calls, so choices.mailbox must be set.
        // allInboxes and settings are passed on directly and may be empty.
        row(new mail::SenderAvatar(a.name(), a.address, 32, false), a.name(), a.address, d ? d->unreadFor(a.id) : 0,
            [c = choices, id] { c.mailbox(id); }, QStringLiteral("account-") + a.id);
    }
    row(new ui::IconView(ui::Icon::people, 24, mail::muted()), QStringLiteral("Administrar buzones"), {}, 0, choices.settings,
        QStringLiteral("account-manage"));
    col->addWidget(card);
    col->addSpacing(8);
}

} // namespace qm
