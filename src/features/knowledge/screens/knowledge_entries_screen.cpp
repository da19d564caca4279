/*
 * Shows a board's knowledge entries, with a sheet to create or edit one and, inside it, the
 * attachments of an existing entry. Changes run as coroutines: they ask the user where needed,
 * call the notifier of `knowledgeEntriesProvider` for the board and report the outcome in a snack
 * bar. The lists are not edited by those actions; `rebuild` watches the same provider and draws
 * what it holds. Both lists first compare a text key of their data, to keep their widgets when
 * nothing shown has changed. A widget can vanish during a wait, so coroutines hold a `QPointer`
 * and test it afterwards.
 */
#include "features/knowledge/screens/knowledge_entries_screen.h"

#include "features/boards/screens/row_page.h"
#include "features/broadcast/widgets/broadcast_widgets.h"
#include "features/cards/widgets/card_sections.h"
#include "features/cards/widgets/editor_images.h"
#include "features/knowledge/screens/knowledge_search_screen.h"
#include "features/knowledge/state/knowledge_provider.h"
#include "features/knowledge/state/knowledge_rules.h"
#include "features/knowledge/widgets/remote_picture.h"
#include "shared/dialog_wait.h"
#include "shared/navigation/page_navigation.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::knowledge {

namespace {

// The rows made at once: more than a tall window shows.
constexpr int kRowsAtOnce = 14;

QString failureOf(std::exception_ptr failure)
{
    return state::describeException(failure);
}

// Waits for `operation`, then, while `where` is still shown, tells its
// outcome: `success` in a plain snack bar, a failure's unchanged text in a
// red one.
QCoro::Task<void> tell(QCoro::Task<void> operation, QWidget* shown, QString success)
{
    const QPointer<QWidget> where(shown);
    // The failure is kept instead of being reported in the handler, so that one check for a
    // vanished widget covers both outcomes. It is not thrown on, so a caller's code after
    // `co_await tell(...)` runs after a failure too.
    std::exception_ptr failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!where)
        co_return;
    if (failure)
        showErrorSnack(where, failureOf(failure));
    else
        SnackBar::show(where, success);
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::labelLarge), t.colors.onSurface, parent);
}

QLabel* errorLine(QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    QLabel* label = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, parent, true);
    // Hidden until there is something to report; a layout gives a hidden label no room, so the
    // form stays compact.
    label->hide();
    return label;
}

QToolButton* iconButton(ui::Icon icon, const QString& tip, int size, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* button = new QToolButton(parent);
    button->setIcon(ui::makeIcon(icon, t.colors.onSurfaceVariant));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tip);
    // The button shows no text, so the tip is also what a screen reader announces.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A small rounded tag, painted (a style sheet per chip costs a frame on a long list).
class TagChip : public QWidget {
public:
    TagChip(const QString& tag, QWidget* parent) : QWidget(parent), tag_(tag)
    {
        setObjectName(QStringLiteral("knowledgeTag"));
        setAccessibleName(tag);
        setFont(theme::currentTheme().font(theme::TextRole::labelSmall));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics m(font());
        // Room for the 8 pixel padding on each side and 2 above and below. The size policy is
        // fixed, so this is the size a layout gives the chip.
        return {m.horizontalAdvance(tag_) + 16, m.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::AppTheme& t = theme::currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.colors.secondaryContainer);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        p.setPen(t.colors.onSecondaryContainer);
        p.drawText(rect(), Qt::AlignCenter, tag_);
    }

private:
    QString tag_;
};

// The content of a sheet, scrolling when the window is too short for it;
// as tall as what it holds otherwise.
class SheetScroll : public QScrollArea {
public:
    explicit SheetScroll(QWidget* content)
    {
        // The scroll area takes ownership of the content and deletes it together with itself.
        setWidget(content);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Focus given to the scroll area passes to the content, and from an `EntrySheet` on to its
        // title field through that widget's own proxy.
        setFocusProxy(content);
    }
    QSize sizeHint() const override
    {
        // `QScrollArea` limits its own hint to a modest size, which would make a long form scroll
        // even in a tall window; the content's full height is asked for instead.
        const QSize inner = widget()->sizeHint();
        return {inner.width(), inner.height() + 2};
    }
};

// One entry: a click or Enter opens it, Delete deletes it (after the
// question), the context menu offers both and the re-index.
class EntryRow : public QFrame {
public:
    // Any of these may be left empty; each is tested before it is called.
    std::function<void()> onOpen, onDelete;
    std::function<void(const QPoint&)> onMenu;

    explicit EntryRow(QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("knowledgeEntryRow"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // The rows of the list in their order, without those going away.
    static QList<EntryRow*> rowsIn(QWidget* list)
    {
        QList<EntryRow*> rows;
        for (EntryRow* r : list->findChildren<EntryRow*>(QString(), Qt::FindDirectChildrenOnly))
            if (!r->property("gone").toBool() && !r->isHidden())
                rows << r;
        // `findChildren` follows the order of the child list, which need not be the order on
        // screen, so the rows are sorted by their position. This relies on the layout having
        // placed them.
        std::sort(rows.begin(), rows.end(), [](EntryRow* a, EntryRow* b) { return a->y() < b->y(); });
        return rows;
    }
    // Gives the focus (the row's highlight) to a row and scrolls it into view.
    static void select(EntryRow* row)
    {
        // Accepts null and does nothing then.
        if (!row)
            return;
        row->setFocus(Qt::OtherFocusReason);
        // Climbs to the nearest scroll area around the row and stops there; areas further out are
        // not moved.
        for (QWidget* p = row->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(row, 0, 0);
                break;
            }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The key is used up even when there is no further row. If it were passed on, the screen's
        // own handler would take Down on the last row as "pick the first one" and jump to the top.
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            const QList<EntryRow*> rows = rowsIn(parentWidget());
            const qsizetype at = rows.indexOf(this) + (event->key() == Qt::Key_Down ? 1 : -1);
            if (at >= 0 && at < rows.size())
                select(rows.at(at));
            return;
        }
        if (event->key() == Qt::Key_Delete && onDelete)
            return onDelete();
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onOpen)
            return onOpen();
        QFrame::keyPressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QFrame::mouseReleaseEvent(event);
        // Opens on release and only inside the row, so a press can be called off by dragging the
        // pointer away before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen)
            onOpen();
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (onMenu)
            onMenu(event->globalPos());
    }
    // The focus is shown as a fill over the whole row, with the dividing line drawn after it so
    // that it stays visible.
    void paintEvent(QPaintEvent*) override
    {
        const theme::AppTheme& t = theme::currentTheme();
        QPainter p(this);
        if (hasFocus())
            p.fillRect(rect(), t.colors.surfaceContainerHigh);
        p.fillRect(QRect(0, height() - 1, width(), 1), t.colors.outlineVariant);
    }
    // The painting depends on `hasFocus`, so gaining and losing the focus both have to ask for a
    // repaint.
    void focusInEvent(QFocusEvent* event) override
    {
        QFrame::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QFrame::focusOutEvent(event);
        update();
    }
};

// The text that decides whether the list is made again: the id and what a row displays. Control
// characters part the fields, so different data does not run together: the tags "a" and "b" give
// another key than the single tag "a b".
QString rowKey(const KnowledgeEntry& e)
{
    return e.id + QLatin1Char('\x1f') + e.title + QLatin1Char('\x1f') + e.tags.join(QLatin1Char('\x1e'))
           + QLatin1Char('\x1f') + indexLine(e);
}

} // namespace

// ---------------------------------------------------------------- caption

QCoro::Task<std::optional<QString>> promptCaption(QWidget* parent, QString initial)
{
    // The answer has three cases. No value means the dialog was skipped or went away, an empty
    // text means it was saved with nothing in it, and otherwise it is the trimmed text. The
    // callers treat the first two differently.
    auto* dialog = new ui::AppDialog(parent, QStringLiteral("Descripción"));
    dialog->setObjectName(QStringLiteral("captionDialog"));
    QPlainTextEdit* field = ui::linesField(1, 4, dialog);
    field->setObjectName(QStringLiteral("captionField"));
    field->setPlaceholderText(QStringLiteral("Opcional — ayuda a la búsqueda"));
    field->setAccessibleName(QStringLiteral("Descripción"));
    field->setPlainText(initial);
    // Puts the cursor behind the existing text, ready to be continued.
    field->moveCursor(QTextCursor::End);
    field->setMinimumWidth(360);
    dialog->contentLayout()->addWidget(field);
    QObject::connect(dialog->addAction(QStringLiteral("Omitir"), theme::ButtonKind::text), &QPushButton::clicked, dialog,
                     &QDialog::reject);
    QObject::connect(dialog->addAction(QStringLiteral("Guardar"), theme::ButtonKind::filled), &QPushButton::clicked,
                     dialog, &QDialog::accept);
    field->setFocus();
    // The dialog belongs to the parent's window and can be destroyed with it during the wait, so
    // both pointers are guarded before waiting.
    const QPointer<ui::AppDialog> open(dialog);
    const QPointer<QPlainTextEdit> text(field);
    const std::optional<int> result = co_await openAndWait(dialog);
    std::optional<QString> answer;
    // The field is read before the dialog is scheduled for deletion below, as it goes together
    // with it.
    if (result == QDialog::Accepted && text)
        answer = text->toPlainText().trimmed();
    // Gone already when its window went while it was open.
    if (open)
        open->deleteLater();
    co_return answer;
}

// ---------------------------------------------------------------- attachments

AssetsSection::AssetsSection(QString boardId, KnowledgeEntry entry, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId)), entry_(std::move(entry))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("knowledgeAssets"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme::spacing::s);
    auto* head = new QHBoxLayout;
    head->addWidget(ui::plainText(QStringLiteral("Adjuntos"), t.font(theme::TextRole::titleMedium), t.colors.onSurface, this),
                    1);
    attach_ = new ui::PushButton(QStringLiteral("Adjuntar"), theme::ButtonKind::text, this);
    attach_->setObjectName(QStringLiteral("attachButton"));
    attach_->setIcon(ui::makeIcon(ui::Icon::add, t.colors.primary));
    // A child of the button itself, so that it can be drawn in the button while an upload runs; no
    // layout places it, `setUploading` does.
    attachRing_ = new ui::ProgressCircle(16, 2, {}, attach_);
    attachRing_->hide();
    head->addWidget(attach_);
    column->addLayout(head);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(theme::spacing::s);
    column->addLayout(rows_);
    const QPointer<AssetsSection> self(this);
    connect(attach_, &QPushButton::clicked, this, [self] {
        if (self)
            self->attach();
    });
    // Shows the assets the entry came with at once, without waiting for the first `rebuild`.
    showAssets(entry_.assets);
}

// Prefers the provider's current state of this entry, so uploads and changes appear while the
// sheet is open. The copy given to the constructor is used while the list has no value, or when it
// does not hold this entry.
void AssetsSection::rebuild()
{
    const auto list = watch(knowledgeEntriesProvider(boardId_));
    if (!list.hasValue())
        return showAssets(entry_.assets);
    for (const KnowledgeEntry& e : list.value())
        if (e.id == entry_.id)
            return showAssets(e.assets);
    showAssets(entry_.assets);
}

void AssetsSection::showAssets(const QList<KnowledgeAsset>& assets)
{
    // Joins every field a tile uses. A missing size counts as -1, so it differs from a file of 0
    // bytes.
    QString key;
    for (const KnowledgeAsset& a : assets)
        key += a.id + QLatin1Char('|') + a.kind + QLatin1Char('|') + a.description.value_or(QString()) + QLatin1Char('|')
               + a.publicUrl.value_or(QString()) + QLatin1Char('|') + QString::number(a.fileSize.value_or(-1))
               + QLatin1Char('\n');
    // A list without assets has an empty key, so the key alone cannot tell "empty and already
    // shown" from "nothing built yet". The row count does, and lets the first call add the "Sin
    // adjuntos" line.
    if (key == shownKey_ && (rows_->count() > 0))
        return;
    shownKey_ = key;
    boards::clearRows(rows_);
    shownRows_.clear();
    const theme::AppTheme& t = theme::currentTheme();
    if (assets.isEmpty()) {
        rows_->addWidget(ui::plainText(QStringLiteral("Sin adjuntos"), t.font(theme::TextRole::bodySmall),
                                       t.colors.onSurfaceVariant, this));
        return;
    }
    const QPointer<AssetsSection> self(this);
    for (const KnowledgeAsset& a : assets) {
        auto* tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("knowledgeAssetTile"));
        auto* h = new QHBoxLayout(tile);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(theme::spacing::m);
        // Only an image with an address to load from gets a picture; an image without one falls
        // back to the file icon like other kinds.
        if (a.isImage() && a.publicUrl && !a.publicUrl->isEmpty()) {
            auto* thumb = new RemotePicture(QUrl(*a.publicUrl), 4, 32, false, tile);
            thumb->setFixedSize(44, 44);
            h->addWidget(thumb);
        } else {
            h->addWidget(new ui::IconView(a.kind == QLatin1String("video") ? ui::Icon::videocam : ui::Icon::insertDriveFile,
                                          32, t.colors.onSurfaceVariant, tile));
        }
        const QString description =
            a.description && !a.description->isEmpty() ? *a.description : QStringLiteral("Sin descripción");
        const QString kindLine = a.kind + (a.fileSize ? QStringLiteral(" · ") + formatSize(*a.fileSize) : QString());
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            ui::plainText(ui::breakableText(description), t.font(theme::TextRole::bodyMedium), t.colors.onSurface, tile, true));
        texts->addWidget(ui::plainText(kindLine, t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, tile));
        h->addLayout(texts, 1);
        QToolButton* edit = iconButton(ui::Icon::edit, QStringLiteral("Editar descripción"), 20, tile);
        QToolButton* remove = iconButton(ui::Icon::deleteOutline, QStringLiteral("Eliminar"), 20, tile);
        // The asset is captured by value, because the list passed in may be gone by the time the
        // button is pressed.
        connect(edit, &QToolButton::clicked, this, [self, a] {
            if (self)
                self->editCaption(a);
        });
        connect(remove, &QToolButton::clicked, this, [self, a] {
            if (self)
                self->removeAsset(a);
        });
        h->addWidget(edit);
        h->addWidget(remove);
        rows_->addWidget(tile);
        // Keeps the tile's texts as one plain line, for example "Sin descripción | video · "
        // followed by the size.
        shownRows_ << description + QStringLiteral(" | ") + kindLine;
    }
}

// Switches the button between its normal look and a busy one: disabled, with the ring in place of
// the icon.
void AssetsSection::setUploading(bool on)
{
    uploading_ = on;
    attach_->setEnabled(!on);
    const theme::AppTheme& t = theme::currentTheme();
    attach_->setIcon(on ? QIcon() : ui::makeIcon(ui::Icon::add, t.colors.primary));
    attachRing_->setVisible(on);
    // Placed when it is shown, because the button's height is only settled once it has been laid
    // out. In a button 40 high the ring of 16 sits at (40 - 16) / 2 = 12.
    if (on)
        attachRing_->move(12, (attach_->height() - 16) / 2);
}

QCoro::Task<void> AssetsSection::attach()
{
    if (uploading_)
        co_return;
    const QPointer<AssetsSection> self(this);
    std::optional<QString> path;
    try {
        path = co_await cards::pickImage(this, cards::ImageSource::gallery);
    } catch (...) {
        if (self)
            showErrorSnack(self, failureOf(std::current_exception()));
        co_return;
    }
    // No path means that the choice was cancelled, and nothing is uploaded.
    if (!path || !self)
        co_return;
    // Skipping the description does not cancel the upload: the empty optional is handed on as it
    // is, and the file goes up without one.
    const std::optional<QString> description = co_await promptCaption(self);
    // The container is fetched only now, after both waits, since the section may have been
    // destroyed or taken out of its tree meanwhile.
    state::Container* c = self ? self->container() : nullptr;
    if (!self || !c)
        co_return;
    self->setUploading(true);
    // `tell` reports a failure instead of throwing it, so the busy look is taken back below
    // whether the upload worked or not.
    co_await tell(c->notifier(knowledgeEntriesProvider(self->boardId_)).uploadAsset(self->entry_.id, *path, description),
                  self, QStringLiteral("Adjunto subido — se está describiendo/indexando"));
    if (self)
        self->setUploading(false);
}

QCoro::Task<void> AssetsSection::editCaption(KnowledgeAsset asset)
{
    const QPointer<AssetsSection> self(this);
    const std::optional<QString> text = co_await promptCaption(this, asset.description.value_or(QString()));
    state::Container* c = self ? self->container() : nullptr;
    // Here a skipped dialog changes nothing, whereas a saved empty text is sent and replaces the
    // old description.
    if (!text || !c)
        co_return;
    co_await tell(c->notifier(knowledgeEntriesProvider(self->boardId_)).updateAssetCaption(self->entry_.id, asset.id, *text),
                  self, QStringLiteral("Descripción actualizada"));
}

QCoro::Task<void> AssetsSection::removeAsset(KnowledgeAsset asset)
{
    const QPointer<AssetsSection> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("Este adjunto se eliminará de la base de conocimiento.");
    options.confirmLabel = QStringLiteral("Eliminar");
    const std::optional<bool> yes = co_await showConfirmDialog(this, QStringLiteral("Eliminar adjunto?"), options);
    state::Container* c = self ? self->container() : nullptr;
    // Comparing the optional with `true` stops on "no" and also on a question that was closed
    // without an answer.
    if (yes != true || !c)
        co_return;
    co_await tell(c->notifier(knowledgeEntriesProvider(self->boardId_)).deleteAsset(self->entry_.id, asset.id), self,
                  QStringLiteral("Adjunto eliminado"));
}

// ---------------------------------------------------------------- entry sheet

EntrySheet::EntrySheet(QString boardId, std::optional<KnowledgeEntry> entry, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId)), entry_(std::move(entry))
{
    // Whether `entry_` holds a value decides between editing and creating everywhere in this
    // sheet: the headings, the button's text, the attachments and the call made by `save`.
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("knowledgeEntrySheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(ui::plainText(entry_ ? QStringLiteral("Editar entrada") : QStringLiteral("Nueva entrada"),
                                    t.font(theme::TextRole::titleLarge), t.colors.onSurface, this));
    layout->addWidget(fieldLabel(QStringLiteral("Título *"), this));
    title_ = new QLineEdit(entry_ ? entry_->title : QString(), this);
    title_->setObjectName(QStringLiteral("entryTitle"));
    title_->setAccessibleName(QStringLiteral("Título *"));
    layout->addWidget(title_);
    titleError_ = errorLine(this);
    layout->addWidget(titleError_);
    layout->addWidget(fieldLabel(QStringLiteral("Contenido (markdown) *"), this));
    body_ = ui::linesField(4, 10, this);
    body_->setObjectName(QStringLiteral("entryBody"));
    body_->setAccessibleName(QStringLiteral("Contenido (markdown) *"));
    body_->setPlainText(entry_ ? entry_->bodyMarkdown : QString());
    layout->addWidget(body_);
    bodyError_ = errorLine(this);
    layout->addWidget(bodyError_);
    layout->addWidget(fieldLabel(QStringLiteral("Etiquetas"), this));
    tags_ = new QLineEdit(entry_ ? entry_->tags.join(QStringLiteral(", ")) : QString(), this);
    tags_->setObjectName(QStringLiteral("entryTags"));
    tags_->setAccessibleName(QStringLiteral("Etiquetas"));
    layout->addWidget(tags_);
    layout->addWidget(ui::plainText(QStringLiteral("Separadas por comas"), t.font(theme::TextRole::bodySmall),
                                    t.colors.onSurfaceVariant, this));
    // Attachments are stored under the id of an entry, so a new one gets this section only when it
    // is opened again after being created.
    if (entry_) {
        layout->addSpacing(theme::spacing::s);
        assets_ = new AssetsSection(boardId_, *entry_, this);
        layout->addWidget(assets_);
    }
    layout->addSpacing(theme::spacing::s);
    save_ = new ui::PushButton(entry_ ? QStringLiteral("Guardar") : QStringLiteral("Crear"), theme::ButtonKind::filled, this);
    save_->setObjectName(QStringLiteral("entrySave"));
    save_->setMinimumHeight(40);
    saveRing_ = new ui::ProgressCircle(20, 2, t.colors.onPrimary, save_);
    saveRing_->hide();
    layout->addWidget(save_);
    const QPointer<EntrySheet> self(this);
    // The button follows the title as it is typed; the content is checked only on saving.
    connect(title_, &QLineEdit::textChanged, this, [this] { updateSave(); });
    connect(title_, &QLineEdit::returnPressed, this, [self] {
        if (self)
            self->save();
    });
    connect(save_, &QPushButton::clicked, this, [self] {
        if (self)
            self->save();
    });
    // Sets the first state before anything is typed: disabled for a new entry, as its title is
    // empty.
    updateSave();
    setFocusProxy(title_);
}

// `save` sets the text even when the field is fine, so only the label's visibility tells whether
// there is an error. `isVisibleTo` is used because `isVisible` would also be false while the sheet
// itself is not on screen.
QString EntrySheet::titleError() const
{
    return titleError_->isVisibleTo(this) ? titleError_->text() : QString();
}

QString EntrySheet::bodyError() const
{
    return bodyError_->isVisibleTo(this) ? bodyError_->text() : QString();
}

void EntrySheet::updateSave()
{
    save_->setEnabled(!title_->text().trimmed().isEmpty() && !saving_);
    // The text gives way to the ring while saving and comes back afterwards.
    save_->setText(saving_ ? QString() : entry_ ? QStringLiteral("Guardar") : QStringLiteral("Crear"));
    saveRing_->setVisible(saving_);
    // Centres the ring of 20: in a button of 300 by 40 it goes to 140, 10.
    saveRing_->move((save_->width() - 20) / 2, (save_->height() - 20) / 2);
}

QCoro::Task<void> EntrySheet::save()
{
    const QString title = title_->text().trimmed();
    const QString body = body_->toPlainText().trimmed();
    // Both checks are made before any return, so that a form with two empty fields shows both
    // errors at once.
    titleError_->setText(QStringLiteral("El título es obligatorio"));
    titleError_->setVisible(title.isEmpty());
    bodyError_->setText(QStringLiteral("El contenido es obligatorio"));
    bodyError_->setVisible(body.isEmpty());
    state::Container* c = container();
    // `saving_` is tested here as well as in the button's state, because Enter in the title field
    // calls `save` directly and would otherwise start a second request.
    if (title.isEmpty() || body.isEmpty() || saving_ || !c)
        co_return;
    saving_ = true;
    updateSave();
    const QPointer<EntrySheet> self(this);
    // Everything typed is read before the wait; afterwards the fields may no longer exist.
    const QStringList tags = parseTags(tags_->text());
    auto& notifier = c->notifier(knowledgeEntriesProvider(boardId_));
    std::exception_ptr failure;
    try {
        if (entry_)
            co_await notifier.updateEntry(entry_->id, title, body, tags);
        else
            co_await notifier.createEntry(title, body, tags);
    } catch (...) {
        failure = std::current_exception();
    }
    // The sheet was closed during the request. Its result still stands, but there is nothing left
    // to update or report on.
    if (!self)
        co_return;
    // Restored before looking at the outcome, so that after a failure the sheet stays open with
    // its texts and can be saved again.
    self->saving_ = false;
    self->updateSave();
    if (failure) {
        showErrorSnack(self, failureOf(failure));
        co_return;
    }
    // Shown on the window and not on the sheet, which is closed right after and would take the
    // message with it.
    SnackBar::show(self->window(), self->entry_ ? QStringLiteral("Entrada actualizada") : QStringLiteral("Entrada creada"));
    if (ui::BottomSheet* sheet = ui::BottomSheet::current(self))
        sheet->finish(false);
}

// ---------------------------------------------------------------- the page

KnowledgeEntriesScreen::KnowledgeEntriesScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    setObjectName(QStringLiteral("knowledgeEntriesScreen"));
    frame_ = boards::fillWithFrame(this, QStringLiteral("Base de conocimiento"), [this] { popFromPage(this); });
    QToolButton* search = ui::appBarIconButton(ui::Icon::search, QStringLiteral("Probar recuperación"), frame_);
    search->setObjectName(QStringLiteral("knowledgeSearchButton"));
    connect(search, &QToolButton::clicked, this, [this] { openSearch(); });
    frame_->addAction(search);
    frame_->setEmptyView(new EmptyState(ui::Icon::menuBook, QStringLiteral("Sin entradas"),
                                        QStringLiteral("Crea entradas para alimentar la base de conocimiento del tablero.")));
    // The screen itself must be able to hold the focus, or Down and Up would not reach
    // `keyPressEvent` before a row has been picked.
    setFocusPolicy(Qt::StrongFocus);
    scroll_ = new QScrollArea(frame_);
    scroll_->setObjectName(QStringLiteral("knowledgeEntries"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arrow keys move through the rows (the page's keys), not the view.
    scroll_->setFocusPolicy(Qt::NoFocus);
    frame_->setContent(scroll_);
    // The page starts as loading; `rebuild` replaces that with the list, the empty view or a
    // failure.
    frame_->showLoading();
    // A child of the screen and not of the frame, so it lies over the content; `resizeEvent` gives
    // it its place.
    QPushButton* add = broadcast::floatingButton(QString(), ui::Icon::add, this);
    add->setToolTip(QStringLiteral("Nueva entrada"));
    add->setAccessibleName(QStringLiteral("Nueva entrada"));
    connect(add, &QPushButton::clicked, this, [this] { openEntrySheet(std::nullopt); });
    add_ = add;
    // Copied so that the refresh callback carries the id itself and does not need to read it from
    // the screen.
    const QString id = boardId_;
    boards::onRefreshKey(this, boards::refetchFrom(this, [id](state::Container& c) {
                             c.invalidate(knowledgeEntriesProvider(id));
                         }));
}

void KnowledgeEntriesScreen::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    broadcast::placeFloatingButton(add_);
    // Keeps the button above the frame, which covers the same area.
    add_->raise();
}

void KnowledgeEntriesScreen::changeEvent(QEvent* event)
{
    ConsumerWidget::changeEvent(event);
    // Rows and tags are painted in the theme's colours: made again when it turns.
    ui::restyleAfterPaletteChange(this, event, restylePending_, [this] {
        // The entries themselves have not changed, so with the old key `rebuild` would return
        // early and leave the rows in the former colours.
        shownKey_.clear();
        scheduleRebuild();
    });
}

void KnowledgeEntriesScreen::rebuild()
{
    const auto entries = watch(knowledgeEntriesProvider(boardId_));
    const QString id = boardId_;
    // While there is no list to show, the load state takes over the page. The key is forgotten so
    // that the next list is built anew even if it equals the last one.
    if (!boards::showLoadState(frame_, entries, boards::refetchFrom(this, [id](state::Container& c) {
                                   c.invalidate(knowledgeEntriesProvider(id));
                               }))) {
        shownKey_.clear();
        return;
    }
    const QList<KnowledgeEntry>& all = entries.value();
    if (all.isEmpty()) {
        shownKey_.clear();
        shownRows_.clear();
        frame_->showEmpty();
        return;
    }
    QString key;
    for (const KnowledgeEntry& e : all)
        key += rowKey(e) + QLatin1Char('\n');
    // Comes before the comparison, so the content is brought to the front even when its rows are
    // kept.
    frame_->showContent();
    if (key == shownKey_)
        return;
    shownKey_ = key;
    shownRows_.clear();
    for (const KnowledgeEntry& e : all)
        shownRows_ << e.title + QStringLiteral(" | ") + e.tags.join(QStringLiteral(", ")) + QStringLiteral(" | ")
                          + indexLine(e);
    // A new column in place of the old one, at the same scroll position; the
    // rows a window shows are made now, the others in the next turns.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 88);  // room under the last row for the floating button
    layout->setSpacing(0);
    // The rows are inserted before this stretch, which takes up spare height so that a short list
    // stays at the top instead of spreading out.
    layout->addStretch(1);
    // Read before the old column is taken out, since the scroll bar's range collapses without it.
    const int at = scroll_->verticalScrollBar()->value();
    // `setWidget` would delete the old column on the spot. Taking it out first lets it be deleted
    // later, so a row still handling an event is not destroyed underneath it.
    if (QWidget* old = scroll_->takeWidget())
        old->deleteLater();
    scroll_->setWidget(column);
    const QPointer<KnowledgeEntriesScreen> self(this);
    // The list is captured by value because later rows are made after this function has returned.
    // Index `i` is also the place in the layout, which holds as long as rows are made from first
    // to last.
    new cards::StagedRows(column, int(all.size()), kRowsAtOnce, [self, layout, column, all](int i) {
        if (self)
            layout->insertWidget(i, self->makeRow(all[i], column));
    });
    scroll_->verticalScrollBar()->setValue(at);
}

void KnowledgeEntriesScreen::keyPressEvent(QKeyEvent* event)
{
    // Down and Up pick the first or the last row while none has the focus;
    // the rows take it from there (Delete, Enter).
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && scroll_->widget()) {
        const QList<EntryRow*> rows = EntryRow::rowsIn(scroll_->widget());
        // With no rows the key goes on to the base class.
        if (!rows.isEmpty()) {
            EntryRow::select(event->key() == Qt::Key_Down ? rows.first() : rows.last());
            return;
        }
    }
    ConsumerWidget::keyPressEvent(event);
}

QWidget* KnowledgeEntriesScreen::makeRow(const KnowledgeEntry& entry, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* row = new EntryRow(parent);
    // `rowOf` finds the row again by this property.
    row->setProperty("entryId", entry.id);
    row->setAccessibleName(entry.title);
    const QPointer<KnowledgeEntriesScreen> self(this);
    // The row keeps its own copy of the entry in these callbacks, as the reference passed in is
    // only good during this call.
    row->onOpen = [self, entry] {
        if (self)
            self->openEntrySheet(entry);
    };
    row->onDelete = [self, entry] {
        if (self)
            self->deleteEntry(entry);
    };
    row->onMenu = [self, entry](const QPoint& at) {
        if (self)
            self->showRowMenu(entry, at);
    };
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(theme::spacing::l, theme::spacing::m, theme::spacing::s, theme::spacing::m);
    h->setSpacing(theme::spacing::s);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(theme::spacing::xs);
    texts->addWidget(
        ui::plainText(ui::breakableText(entry.title), t.font(theme::TextRole::bodyLarge), t.colors.onSurface, row, true));
    // Without tags no chip area is made, so that its spacing does not leave a gap.
    if (!entry.tags.isEmpty()) {
        auto* chips = new QWidget(row);
        auto* wrap = new ui::WrapLayout(chips, theme::spacing::xs);
        for (const QString& tag : entry.tags)
            wrap->addWidget(new TagChip(tag, chips));
        texts->addWidget(chips);
    }
    texts->addWidget(ui::plainText(indexLine(entry), t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, row));
    h->addLayout(texts, 1);
    QToolButton* reindex = iconButton(ui::Icon::refresh, QStringLiteral("Reindexar"), 20, row);
    const QString id = entry.id;
    connect(reindex, &QToolButton::clicked, this, [self, id] {
        if (self)
            self->reindex(id);
    });
    h->addWidget(reindex);
    QToolButton* remove = iconButton(ui::Icon::deleteOutline, QStringLiteral("Eliminar"), 20, row);
    connect(remove, &QToolButton::clicked, this, [self, entry] {
        if (self)
            self->deleteEntry(entry);
    });
    h->addWidget(remove);
    return row;
}

void KnowledgeEntriesScreen::showRowMenu(const KnowledgeEntry& entry, const QPoint& globalPos)
{
    auto* menu = new QMenu(this);
    // `popup` returns at once and nobody keeps the menu, so it has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<KnowledgeEntriesScreen> self(this);
    // The entry is copied into the action: the reference may come from a row's callback, and that
    // row can be replaced while the menu is open.
    menu->addAction(QStringLiteral("Abrir"), this, [self, entry] {
        if (self)
            self->openEntrySheet(entry);
    });
    const QString id = entry.id;
    menu->addAction(QStringLiteral("Reindexar"), this, [self, id] {
        if (self)
            self->reindex(id);
    });
    menu->addAction(QStringLiteral("Eliminar"), this, [self, entry] {
        if (self)
            self->deleteEntry(entry);
    });
    menu->popup(globalPos);
}

// Null when no row shows the id, which also happens for a moment after a rebuild while the later
// rows are still to be made.
QWidget* KnowledgeEntriesScreen::rowOf(const QString& entryId) const
{
    for (QWidget* row : scroll_->findChildren<QWidget*>(QStringLiteral("knowledgeEntryRow")))
        if (row->property("entryId").toString() == entryId && !row->property("gone").toBool())
            return row;
    return nullptr;
}

// Without an entry the sheet creates a new one. The bottom sheet is not stored here;
// `EntrySheet::save` looks it up through `BottomSheet::current` when it is time to close it.
EntrySheet* KnowledgeEntriesScreen::openEntrySheet(std::optional<KnowledgeEntry> entry)
{
    auto* sheet = new EntrySheet(boardId_, std::move(entry));
    new ui::BottomSheet(this, new SheetScroll(sheet), 1.0);
    // Focused once the sheet is in its place, so that typing can start in the title.
    sheet->titleField()->setFocus();
    return sheet;
}

QCoro::Task<void> KnowledgeEntriesScreen::deleteEntry(KnowledgeEntry entry)
{
    const QPointer<KnowledgeEntriesScreen> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("Esta entrada se eliminará de la base de conocimiento.");
    options.confirmLabel = QStringLiteral("Eliminar");
    const std::optional<bool> yes =
        co_await showConfirmDialog(this, QStringLiteral("Eliminar \"") + entry.title + QStringLiteral("\"?"), options);
    state::Container* c = self ? self->container() : nullptr;
    if (yes != true || !c)
        co_return;
    // The task is started here but awaited only below, so the message appears without waiting for
    // the answer. That is why `tell` is not used, as it reports success only at the end.
    auto deleting = c->notifier(knowledgeEntriesProvider(self->boardId_)).deleteEntry(entry.id);
    SnackBar::show(self, QStringLiteral("Entrada eliminada"));
    std::exception_ptr failure;
    try {
        // A failure is kept and shown after the block, on the condition that the screen still
        // exists; the first message is then followed by the reason.
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The entry is back on the list; say why.
    if (failure && self)
        showErrorSnack(self, failureOf(failure));
}

QCoro::Task<void> KnowledgeEntriesScreen::reindex(QString entryId)
{
    // Does nothing when the screen has no container. The screen is not touched after the wait, and
    // `tell` guards the widget it shows the message on.
    if (state::Container* c = container())
        co_await tell(c->notifier(knowledgeEntriesProvider(boardId_)).reindexEntry(entryId), this,
                      QStringLiteral("Reindexando entrada"));
}

KnowledgeSearchScreen* KnowledgeEntriesScreen::openSearch()
{
    return KnowledgeSearchScreen::openOver(this, boardId_);
}

routing::Route knowledgeRoute()
{
    routing::Route route;
    route.path = QStringLiteral("knowledge");
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        // The path itself holds no parameter, so the board's `id` has to come from the route this
        // one is placed under.
        return new KnowledgeEntriesScreen(state.pathParam(QStringLiteral("id")));
    };
    return route;
}

} // namespace qm::knowledge
