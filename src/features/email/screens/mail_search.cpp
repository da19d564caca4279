/*
 * Provides the three parts of the mail search: suggestions for the typed text, the list of recent
 * searches, and the row of filter chips. Each is built in its constructor from a snapshot and
 * reports choices through callbacks, without changing what it shows, so new state needs a new
 * widget. Suggestions pair each list row with an action string that activate() decodes. Chips pair
 * a label with a tap function, which either passes on a changed copy of the filters or opens a
 * picker sheet first.
 */
#include "features/email/screens/mail_search.h"

#include "features/email/state/mail_navigation.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "features/email/widgets/message_texts.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace qm {

namespace {

// Takes markup, not plain text, so mail text must go through highlightedHtml() first, as the
// callers here do. The ignored width lets a long line be cut off instead of widening the row.
QLabel* rich(const QString& html, int px, const QColor& ink, QWidget* parent)
{
    auto* l = mail::makeText(QString(), px, ink, parent);
    l->setTextFormat(Qt::RichText);
    l->setText(html);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// One row: a leading widget, a title over an optional subtitle, and an
// optional arrow towards the field at the end.
QWidget* searchRow(QWidget* lead, const QString& titleHtml, const QString& subtitleHtml, bool arrow)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(16, 4, 16, 4);
    l->setSpacing(16);
    // The row takes ownership of lead, which the callers create without a parent.
    lead->setParent(w);
    l->addWidget(lead);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(rich(titleHtml, 15, mail::ink(), w));
    if (!subtitleHtml.isEmpty())
        texts->addWidget(rich(subtitleHtml, 13, mail::muted(), w));
    l->addLayout(texts, 1);
    if (arrow) {
        auto* a = rich(QStringLiteral("↖"), 18, mail::muted(), w);
        // rich() ignores the width hint, and next to the stretched texts the arrow could shrink to
        // nothing; a fixed width keeps it visible.
        a->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->addWidget(a);
    }
    return w;
}

void styleList(QListWidget* list)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
}

} // namespace

// Rows come in a fixed order: the search for the typed text itself, at most four people, then the
// matching threads. The first row is there even when nothing matches.
MailSearchSuggestions::MailSearchSuggestions(const QString& typed, const QList<EmailThreadSummary>& threads,
                                             const QSet<QString>& ownAddresses, std::function<void(QString)> runSearch,
                                             std::function<void(EmailThreadSummary)> openThread, QWidget* parent)
    : QListWidget(parent), run_(std::move(runSearch)), open_(std::move(openThread))
{
    setObjectName(QStringLiteral("searchSuggestions"));
    styleList(this);
    const QString q = typed.toLower();
    // The only place that adds rows. Item and action are appended together, so row i belongs to
    // actions_[i], which activate() relies on; an item added elsewhere would shift the pairs. The
    // height is set by hand because a list item does not take it from its widget.
    const auto add = [&](QWidget* w, const QString& action, int height) {
        auto* item = new QListWidgetItem(this);
        item->setSizeHint(QSize(0, height));
        setItemWidget(item, w);
        actions_ << action;
    };
    add(searchRow(new ui::IconView(ui::Icon::search, 20, mail::muted()), highlightedHtml(typed, QString()), {}, true),
        QStringLiteral("search:") + typed, 48);
    const auto people = emailSearchPeople(threads, q, ownAddresses);
    for (int i = 0; i < people.size() && i < 4; ++i) {
        const auto& [address, name] = people[i];
        // Someone without a separate name has the address as name, and a second line would only
        // repeat it. The row searches for the address, not for the name shown.
        add(searchRow(new mail::SenderAvatar(name, address, 32), highlightedHtml(name, typed),
                name == address ? QString() : highlightedHtml(address, typed), false),
            QStringLiteral("search:") + address, 56);
    }
    for (const EmailThreadSummary& t : emailSearchThreads(threads, q)) {
        // Kept as a copy, because activate() needs the whole summary after the constructor's
        // argument may be gone.
        threads_ << t;
        add(searchRow(new ui::IconView(ui::Icon::mailOutline, 20, mail::muted()), highlightedHtml(t.subject, typed),
                highlightedHtml(t.senderLine(), QString()), false),
            QStringLiteral("thread:") + t.id, 56);
    }
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { activate(row(item)); });
}

QStringList MailSearchSuggestions::rowActions() const
{
    return actions_;
}

// Decodes the row's action. Both prefixes are 7 characters long, so mid(7) gives the rest:
// "search:factura" runs "factura". Only the start is tested, so colons in the typed text do no
// harm. An index outside the list, such as -1 for no row, is ignored.
void MailSearchSuggestions::activate(int index)
{
    if (index < 0 || index >= actions_.size())
        return;
    const QString action = actions_[index];
    if (action.startsWith(QLatin1String("search:"))) {
        if (run_)
            run_(action.mid(7));
        return;
    }
    const QString id = action.mid(7);
    for (const EmailThreadSummary& t : threads_)
        if (t.id == id && open_) {
            open_(t);
            return;
        }
}

void MailSearchSuggestions::keyPressEvent(QKeyEvent* event)
{
    // Without a current row, Enter is left to the base class, so the key does not pick a
    // suggestion that was never chosen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        activate(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

MailRecentSearches::MailRecentSearches(const QStringList& searches, std::function<void(QString)> runSearch, QWidget* parent)
    : QWidget(parent), entries_(searches)
{
    setObjectName(QStringLiteral("recentSearches"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    // With no searches only the hint is shown and no list is created.
    if (searches.isEmpty()) {
        layout->addWidget(new mail::EmptyFolder(ui::Icon::search, QStringLiteral("Busca por remitente, asunto o texto del correo."), this));
        return;
    }
    list_ = new QListWidget(this);
    styleList(list_);
    for (const QString& s : searches) {
        auto* item = new QListWidgetItem(list_);
        item->setSizeHint(QSize(0, 48));
        // The item has no text of its own and its widget holds markup, so the plain search text is
        // stored here for the callback.
        item->setData(Qt::UserRole, s);
        list_->setItemWidget(item, searchRow(new ui::IconView(ui::Icon::history, 20, mail::muted()), highlightedHtml(s, QString()), {}, true));
    }
    const auto run = [runSearch](QListWidgetItem* item) {
        if (runSearch && item)
            runSearch(item->data(Qt::UserRole).toString());
    };
    connect(list_, &QListWidget::itemClicked, this, run);
    connect(list_, &QListWidget::itemActivated, this, run);
    layout->addWidget(list_);
}

// Fills chips_ first and makes one button for each afterwards. A tap does not restyle its button:
// it reports the new filters, and the chips show them once they are built again with that input.
MailSearchChips::MailSearchChips(MailSearchChipsInput input, MailSearchChipsChoices choices, QWidget* parent)
    : QWidget(parent), in_(std::move(input)), choices_(std::move(choices))
{
    setObjectName(QStringLiteral("searchChips"));
    // The tap functions capture this copy, so each starts from the filters the row was built with
    // and changes one field of it. The other filters stay as they are.
    const InboxFilters f = in_.filters;
    // Falls back to the raw value, so a filter whose option is no longer in the list still shows
    // what it filters by.
    const auto labelOf = [](const QList<QPair<QString, QString>>& options, const QString& value) {
        for (const auto& [v, label] : options)
            if (v == value)
                return label;
        return value;
    };
    const auto setFilters = [this](InboxFilters next) {
        if (choices_.filters)
            choices_.filters(next);
    };
    // With a single mailbox there is nothing to choose. An id that matches no address leaves the
    // chip at "Buzón" and unselected.
    if (in_.addresses.size() > 1) {
        QString label = QStringLiteral("Buzón");
        bool selected = false;
        if (in_.mailbox && *in_.mailbox == QLatin1String(kSystemMailboxes)) {
            label = QStringLiteral("Sistema");
            selected = true;
        } else if (in_.mailbox) {
            for (const EmailAddress& a : in_.addresses)
                if (a.id == *in_.mailbox) {
                    label = a.name();
                    selected = true;
                }
        }
        chips_ << Chip{label, selected, [this] {
                           // No value stands for all mailboxes. System addresses are not listed
                           // one by one but share a single option, added only if there is at least
                           // one; the others show their display name, or the address when that is
                           // missing or empty.
                           QList<QPair<std::optional<QString>, QString>> options{{std::nullopt, QStringLiteral("Todos los buzones")}};
                           bool anySystem = false;
                           for (const EmailAddress& a : in_.addresses) {
                               anySystem = anySystem || a.system;
                               if (!a.system)
                                   options.append({a.id, a.displayName && !a.displayName->isEmpty() ? *a.displayName : a.address});
                           }
                           if (anySystem)
                               options.append({QString::fromLatin1(kSystemMailboxes),
                                               QStringLiteral("Sistema (catch-all, abuse@, postmaster@)")});
                           openPicker(QStringLiteral("Buzón"), options, choices_.mailbox);
                       }};
    }
    chips_ << Chip{f.sender ? labelOf(in_.senders, *f.sender) : QStringLiteral("De"), f.sender.has_value(), [this, f, setFilters] {
                       QList<QPair<std::optional<QString>, QString>> options{{std::nullopt, QStringLiteral("Cualquiera")}};
                       for (const auto& [v, label] : in_.senders)
                           options.append({v, label});
                       // Choosing "Cualquiera" passes no value, which clears the sender and so
                       // unselects the chip in the next build.
                       openPicker(QStringLiteral("De"), options, [f, setFilters](std::optional<QString> v) {
                           InboxFilters next = f;
                           next.sender = v;
                           setFilters(next);
                       });
                   }};
    chips_ << Chip{f.recipient ? labelOf(in_.recipients, *f.recipient) : QStringLiteral("Para"), f.recipient.has_value(),
                   [this, f, setFilters] {
                       QList<QPair<std::optional<QString>, QString>> options{{std::nullopt, QStringLiteral("Cualquiera")}};
                       for (const auto& [v, label] : in_.recipients)
                           options.append({v, label});
                       openPicker(QStringLiteral("Para"), options, [f, setFilters](std::optional<QString> v) {
                           InboxFilters next = f;
                           next.recipient = v;
                           setFilters(next);
                       });
                   }};
    chips_ << Chip{QStringLiteral("Archivo adjunto"), f.attachmentOnly,
                   [f, setFilters] {
                       InboxFilters next = f;
                       next.attachmentOnly = !f.attachmentOnly;
                       setFilters(next);
                   },
                   false};
    // Only 7, 30 and 365 have a name. Another value, such as 14, shows "Fecha", yet the chip is
    // still selected because a limit is set.
    const QString dateLabel = f.days == 7     ? QStringLiteral("Última semana")
                              : f.days == 30  ? QStringLiteral("Último mes")
                              : f.days == 365 ? QStringLiteral("Último año")
                                              : QStringLiteral("Fecha");
    chips_ << Chip{dateLabel, f.days.has_value(), [this, f, setFilters] {
                       openPicker(QStringLiteral("Fecha"),
                                  {{std::nullopt, QStringLiteral("Cualquier fecha")},
                                   {QStringLiteral("7"), QStringLiteral("Última semana")},
                                   {QStringLiteral("30"), QStringLiteral("Último mes")},
                                   {QStringLiteral("365"), QStringLiteral("Último año")}},
                                  [f, setFilters](std::optional<QString> v) {
                                      InboxFilters next = f;
                                      // The picker deals in strings, so "30" is turned back into
                                      // 30, and no value removes the limit.
                                      next.days = v ? std::optional<int>(v->toInt()) : std::nullopt;
                                      setFilters(next);
                                  });
                   }};
    chips_ << Chip{QStringLiteral("No leídos"), f.unreadOnly,
                   [f, setFilters] {
                       InboxFilters next = f;
                       next.unreadOnly = !f.unreadOnly;
                       setFilters(next);
                   },
                   false};
    chips_ << Chip{QStringLiteral("Destacados"), f.starredOnly,
                   [f, setFilters] {
                       InboxFilters next = f;
                       next.starredOnly = !f.starredOnly;
                       setFilters(next);
                   },
                   false};

    setFixedHeight(44);
    auto* area = new QScrollArea(this);
    area_ = area;
    area->setFrameShape(QFrame::NoFrame);
    // No bar: the wheel scrolls the row sideways (see eventFilter).
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll area gets its wheel events on the viewport, so the filter has to sit there and not
    // on the area.
    area->viewport()->installEventFilter(this);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(12, 4, 12, 4);
    l->setSpacing(8);
    for (const Chip& c : chips_) {
        auto* b = new QPushButton(c.dropdown ? c.label + QStringLiteral("  ▾") : c.label, row);
        b->setObjectName(QStringLiteral("chip"));
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; background: %2; color: %3; "
                                        "padding: 4px 10px; font-size: 13px; }")
                             .arg((c.selected ? mail::selectedFill() : mail::outline()).name(),
                                  (c.selected ? mail::selectedFill() : mail::surface()).name(), mail::ink().name()));
        // The label without the arrow is captured, since tap() looks chips up by it and the
        // button's text may end in "▾".
        const QString label = c.label;
        connect(b, &QPushButton::clicked, this, [this, label] { tap(label); });
        l->addWidget(b);
    }
    l->addStretch(1);
    area->setWidget(row);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
}

// Turns the wheel into sideways scrolling. A horizontal delta is used as it is, otherwise the
// vertical one: a notch down is -120 and moves the bar 120 to the right, as far as its range
// allows. Returning true keeps the event from also scrolling something else.
bool MailSearchChips::eventFilter(QObject* watched, QEvent* event)
{
    if (area_ && watched == area_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        QScrollBar* bar = area_->horizontalScrollBar();
        bar->setValue(bar->value() - delta);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QStringList MailSearchChips::labels() const
{
    QStringList out;
    for (const Chip& c : chips_)
        out << c.label;
    return out;
}

// False can also mean that no chip has this label. A chip's label changes with its filter, so a
// chosen sender is found by the sender's label and not by "De".
bool MailSearchChips::isSelected(const QString& label) const
{
    for (const Chip& c : chips_)
        if (c.label == label)
            return c.selected;
    return false;
}

// Runs the first chip with this label and does nothing when there is none. The function is run
// from a copy because replacing the chips would destroy the stored one in the middle of its call;
// for the same reason nothing of this object is touched after it.
void MailSearchChips::tap(const QString& label)
{
    for (const Chip& c : chips_)
        if (c.label == label && c.tap) {
            const auto fn = c.tap; // the tap may replace these chips
            fn();
            return;
        }
}

// Shows the options as buttons in a bottom sheet and passes the chosen value on, where no value
// means no restriction. Closing the sheet in another way does not call chosen.
void MailSearchChips::openPicker(const QString& title, QList<QPair<std::optional<QString>, QString>> options,
                                 std::function<void(std::optional<QString>)> chosen)
{
    pickerOptions_ = options;
    pickerChosen_ = chosen;
    auto* content = new QWidget;
    auto* l = new QVBoxLayout(content);
    l->setContentsMargins(0, 8, 0, 16);
    l->setSpacing(0);
    auto* heading = new QLabel(title, content);
    heading->setTextFormat(Qt::PlainText);
    QFont hf = heading->font();
    hf.setPixelSize(16);
    hf.setWeight(QFont::DemiBold);
    heading->setFont(hf);
    heading->setContentsMargins(16, 8, 16, 8);
    l->addWidget(heading);
    auto* sheet = new ui::BottomSheet(this, new mail::MailView(content), 0.7);
    // Kept so that pick() can find the option buttons later.
    picker_ = sheet;
    QPointer<ui::BottomSheet> guard(sheet);
    for (const auto& [value, label] : options) {
        auto* b = new QPushButton(label, content);
        b->setFlat(true);
        b->setMinimumHeight(44);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 16px; color: %1; }").arg(mail::ink().name()));
        const std::optional<QString> v = value;
        // Everything needed is captured by value, not through this. The sheet is finished before
        // chosen runs, because chosen may lead to these chips, the sheet's parent, being replaced.
        connect(b, &QPushButton::clicked, content, [guard, chosen, v] {
            if (guard)
                guard->finish(false);
            if (chosen)
                chosen(v);
        });
        l->addWidget(b);
    }
}

// Chooses by the visible text through a real click, so it takes the same path as the user. Returns
// false when there is no sheet or no button with that text; with equal texts the first one is
// taken.
bool MailSearchChips::pick(const QString& optionLabel)
{
    if (!picker_)
        return false;
    for (auto* b : picker_->findChildren<QPushButton*>())
        if (b->text() == optionLabel) {
            b->click();
            return true;
        }
    return false;
}

} // namespace qm
