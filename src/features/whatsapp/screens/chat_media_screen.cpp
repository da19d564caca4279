/*
 * Shows what was shared in one chat as three tabs of media, links and documents. A tab watches the
 * catalog provider for its key and hands the items to a list model, which a delegate paints with
 * one extra footer row at the end. Scrolling near the end asks the provider's notifier for more,
 * and the longer list comes back through the same rebuild. Painting a photo also makes the model
 * ask for the full picture, which arrives later and repaints its cell. Clicks, tooltips and the
 * cursor are handled by an event filter on the list's viewport, because delegate rows are not
 * widgets.
 */
#include "features/whatsapp/screens/chat_media_screen.h"

#include "core/api_providers.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/widgets/full_screen_image.h"
#include "shared/media/html_links.h"
#include "shared/media/media_fetch.h"
#include "shared/media/media_open.h"
#include "shared/media/picture_decoder.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/shimmer.h"
#include "shared/widgets/snack_bar.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace qm {

namespace {

// Pixels between grid cells. Keep it even: the view's spacing is half of it in integer division,
// so 3 would give a spacing of 1 while the cell width still counted 3.
constexpr int kGridGap = 2;

QString stillDownloading()
{
    return QStringLiteral("Todavía se está descargando desde WhatsApp. Intenta en un momento.");
}

// Cuts the first occurrence wherever it stands, not just at the start: "Load: Exception: timeout"
// becomes "Load: timeout". Text without the prefix comes back unchanged.
QString withoutExceptionPrefix(QString text)
{
    const QString prefix = QStringLiteral("Exception: ");
    const qsizetype at = text.indexOf(prefix);
    if (at >= 0)
        text.remove(at, prefix.size());
    return text;
}

bool isVideo(const WhatsappMessage& m)
{
    return m.mediaType == MessageMediaType::Video;
}

// An absent or empty URL both count as not downloaded yet. Check this before dereferencing
// mediaUrl, as the callers here do.
bool hasMedia(const WhatsappMessage& m)
{
    return m.mediaUrl && !m.mediaUrl->isEmpty();
}

// Gives an empty string for an item without links, so callers need no check of their own before
// using the list's front.
QString firstLink(const ChatCatalogItem& item)
{
    return item.links.isEmpty() ? QString() : item.links.front();
}

} // namespace

// ---------------------------------------------------------------- model

void ChatCatalogModel::setPage(ChatCatalogTab tab, QList<ChatCatalogItem> items, bool hasMore)
{
    // An identical page changes nothing, so a repeated rebuild costs the view neither its scroll
    // position nor its focus.
    if (tab == tab_ && hasMore == hasMore_ && items == items_)
        return;
    // A longer list of the same start is a next page: rows are inserted, the view keeps its place.
    const bool appended = tab == tab_ && items.size() > items_.size()
                          && std::equal(items_.begin(), items_.end(), items.begin());
    if (appended) {
        // The old item count is also the old footer's row, so new rows go in above the footer and
        // push it down. Going from 30 to 50 items inserts rows 30 to 49 and moves the footer from
        // 30 to 50.
        const int first = int(items_.size());
        beginInsertRows({}, first, int(items.size()) - 1);
        items_ = std::move(items);
        endInsertRows();
        hasMore_ = hasMore;
        // The footer is not among the inserted rows, yet its height and spinner depend on
        // hasMore_, so it is announced as changed once the new value is set.
        emit dataChanged(index(rowCount() - 1), index(rowCount() - 1));
        return;
    }
    // Any other difference resets the model: another tab, a shorter or reordered list, an edited
    // item, or the same items with a new hasMore.
    beginResetModel();
    tab_ = tab;
    items_ = std::move(items);
    hasMore_ = hasMore;
    endResetModel();
}

// Returns null for the footer row and for an invalid index's row of -1, which is how callers tell
// items from the rest. The pointer aims into items_, so do not keep it across setPage().
const ChatCatalogItem* ChatCatalogModel::itemAt(int row) const
{
    return row >= 0 && row < items_.size() ? &items_[row] : nullptr;
}

// Called while painting, so it never waits: it returns the best picture at hand and starts the
// fetch of a better one on the side. The order is full picture, cached preview, then a preview
// decoded from the thumbnail. The result may be null, and the delegate then draws an icon.
QPixmap ChatCatalogModel::pictureOf(const WhatsappMessage& m) const
{
    if (const auto it = full_.constFind(m.id); it != full_.cend())
        return *it;
    // Videos are left out because their URL leads to a film, not a picture; they keep the
    // thumbnail.
    if (!isVideo(m) && hasMedia(m) && !asked_.contains(m.id) && requestFull_) {
        // Marked before the request goes out, so the repaints that happen during the download do
        // not start it again.
        asked_.insert(m.id);
        requestFull_(m);
    }
    if (const auto it = previews_.constFind(m.id); it != previews_.cend())
        return *it;
    QPixmap preview;
    if (m.jpegThumbnail && !m.jpegThumbnail->isEmpty())
        preview = QPixmap::fromImage(decodePicture(QByteArray::fromBase64(m.jpegThumbnail->toLatin1())));
    // A null preview is stored too, so a message with a missing or undecodable thumbnail is not
    // decoded again at each paint.
    previews_.insert(m.id, preview);
    return preview;
}

void ChatCatalogModel::setFullPicture(const QString& messageId, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    // Stored by message id rather than by row, because rows can shift or be reset while the
    // download runs. The picture is kept even if no current row shows that message.
    full_.insert(messageId, picture);
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].message.id == messageId)
            emit dataChanged(index(i), index(i));
}

int ChatCatalogModel::rowCount(const QModelIndex& parent) const
{
    // One more than the items, for the footer, so an empty model still has one row. A valid parent
    // has no children, since this is a flat list.
    return parent.isValid() ? 0 : int(items_.size()) + 1;
}

QVariant ChatCatalogModel::data(const QModelIndex& index, int role) const
{
    // The footer has no item and so offers no text or tooltip.
    const ChatCatalogItem* item = itemAt(index.row());
    if (!item)
        return {};
    const WhatsappMessage& m = item->message;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (tab_) {
        case ChatCatalogTab::media: return m.caption.value_or(isVideo(m) ? QStringLiteral("Video") : QStringLiteral("Foto"));
        case ChatCatalogTab::links: return firstLink(*item);
        case ChatCatalogTab::docs: return m.caption && !m.caption->isEmpty() ? *m.caption : QStringLiteral("Documento");
        }
    }
    if (role == Qt::ToolTipRole && tab_ == ChatCatalogTab::docs && !hasMedia(m))
        return QStringLiteral("Todavía descargándose desde WhatsApp");
    return {};
}

// ---------------------------------------------------------------- delegate

QRect ChatCatalogDelegate::shareRect(const QRect& row)
{
    // Shared by painting and hit testing, so the icon and its clickable area cannot drift apart.
    // For a row spanning x 0 to 359 the button starts at 307 and is 40 wide.
    return QRect(row.right() - 52, row.center().y() - 20, 40, 40);
}

QSize ChatCatalogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The casts here are unchecked: the delegate must be used with a ChatCatalogModel set directly
    // on a QListView, with no proxy in between.
    const auto* model = static_cast<const ChatCatalogModel*>(index.model());
    const int width = option.widget ? static_cast<const QListView*>(option.widget)->viewport()->width() : 360;
    // Nearly the full width, so that in the media grid the footer takes a line of its own instead
    // of sitting beside the last cells.
    if (model->isFooter(index.row()))
        return {std::max(1, width - kGridGap * 2), model->hasMore() ? 36 : 16};
    if (model->tab() == ChatCatalogTab::media) {
        // Three square cells to a row, 2 apart.
        const int cell = std::max(40, (width - kGridGap * 3) / 3);
        // At a viewport width of 360 this is (360 - 6) / 3 = 118, so three cells and their gaps
        // fit in one line.
        return {cell, cell};
    }
    if (model->tab() == ChatCatalogTab::links) {
        const ChatCatalogItem* item = model->itemAt(index.row());
        const QString sub = item ? catalogLinkSubtitle(item->message, firstLink(*item)) : QString();
        // Line breaks plus one, capped at the three lines that paint() draws. One line gives 24 +
        // 20 + 18 = 62, raised to 64; two give 80 and three give 98.
        const int lines = std::min<int>(3, sub.isEmpty() ? 0 : int(sub.count(QLatin1Char('\n'))) + 1);
        // The width of 1 is a placeholder: in list mode the view stretches rows to the viewport.
        return {1, std::max(64, 24 + 20 + lines * 18)};
    }
    return {1, listRowHeight};
}

void ChatCatalogDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const ChatCatalogModel*>(index.model());
    const theme::AppTheme& t = theme::currentTheme();
    const theme::ColorScheme& c = t.colors;
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (model->isFooter(index.row())) {
        if (model->hasMore()) {
            const QRectF box(r.center().x() - 10, r.center().y() - 10, 20, 20);
            p->setPen(QPen(c.primary, 2.5, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree: this starts at twelve o'clock and
            // runs 270 degrees clockwise. It is a still image, as nothing here animates it.
            p->drawArc(box, 90 * 16, -270 * 16);
        }
        p->restore();
        return;
    }
    // The dereference relies on the footer having returned above; the remaining rows have an item.
    const ChatCatalogItem& item = *model->itemAt(index.row());
    const WhatsappMessage& m = item.message;
    const bool focused = option.state & QStyle::State_HasFocus;

    if (model->tab() == ChatCatalogTab::media) {
        const QPixmap picture = model->pictureOf(m);
        const QColor grey = c.surfaceContainerHighest;
        if (picture.isNull()) {
            p->fillRect(r, grey);
            ui::paintIcon(*p, isVideo(m) ? ui::Icon::videocam : ui::Icon::photo,
                          QRectF(r.center().x() - 14, r.center().y() - 14, 28, 28), c.onSurfaceVariant);
        } else {
            // Cropped to fill the square.
            const QSize scaled = picture.size().scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            // The middle of the enlarged picture. A 200x100 picture in a 118 cell scales to
            // 236x118, and the source starts at x = (236 - 118) / 2 = 59.
            const QRect source((scaled.width() - r.width()) / 2, (scaled.height() - r.height()) / 2, r.width(), r.height());
            p->drawPixmap(r, picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), source);
        }
        if (isVideo(m)) {
            const QRectF badge(r.center().x() - 18, r.center().y() - 18, 36, 36);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0, 0, 0, 140));
            p->drawEllipse(badge);
            ui::paintIcon(*p, ui::Icon::play, badge.adjusted(8, 8, -8, -8), Qt::white);
        }
        if (focused) {
            p->setPen(QPen(c.primary, 3));
            p->setBrush(Qt::NoBrush);
            // Inset by half the pen's width, so the 3 pixel frame stays inside the cell and does
            // not leave traces on its neighbours.
            p->drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        p->restore();
        return;
    }

    p->fillRect(r, focused ? theme::withAlpha(c.primary, 0.08) : c.surface);
    const bool docs = model->tab() == ChatCatalogTab::docs;
    const QRectF circle(r.left() + 16, r.top() + (docs ? (r.height() - 40) / 2 : 12), 40, 40);
    p->setPen(Qt::NoPen);
    p->setBrush(docs ? c.primaryContainer : c.secondaryContainer);
    p->drawEllipse(circle);
    ui::paintIcon(*p, docs ? ui::Icon::document : ui::Icon::link, circle.adjusted(9, 9, -9, -9),
                  docs ? c.onPrimaryContainer : c.onSecondaryContainer);
    const int x = int(circle.right()) + 16;
    int right = r.right() - 16;
    if (docs) {
        const QRect share = shareRect(r);
        // The text ends before the share button, so a long file name cannot run under it.
        right = share.left() - 8;
        ui::paintIcon(*p, hasMedia(m) ? ui::Icon::share : ui::Icon::downloading, QRectF(share).adjusted(8, 8, -8, -8),
                      hasMedia(m) ? c.onSurfaceVariant : theme::withAlpha(c.onSurfaceVariant, 0.45));
    }
    // The floor keeps the text rectangles and eliding widths positive when the window is very
    // narrow.
    const int width = std::max(20, right - x);
    QFont titleFont = t.font(theme::TextRole::bodyLarge);
    QFont subFont = t.font(theme::TextRole::bodySmall);
    const QFontMetrics tm(titleFont);
    const QFontMetrics sm(subFont);
    QString title;
    QStringList subtitle;
    if (docs) {
        title = m.caption && !m.caption->isEmpty() ? *m.caption : QStringLiteral("Documento");
        const QString meta = catalogMetaLine(m);
        if (!meta.isEmpty())
            subtitle << meta;
    } else {
        const QString link = firstLink(item);
        title = catalogLinkTitle(link);
        if (title.isEmpty())
            title = link;   // a link that is not opened is shown as written
        subtitle = catalogLinkSubtitle(m, link).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Must match the cap in sizeHint(), otherwise the extra lines would be painted over the
        // next row.
        while (subtitle.size() > 3)
            subtitle.removeLast();
    }
    p->setFont(titleFont);
    const bool openable = docs ? hasMedia(m) : catalogLinkTarget(firstLink(item)).has_value();
    p->setPen(c.onSurface);
    int y = r.top() + 12;
    if (docs) {
        // Up to two lines of the file name.
        const int lines = tm.horizontalAdvance(title) > width ? 2 : 1;
        const int blockHeight = lines * tm.height() + int(subtitle.size()) * (sm.height() + 2);
        y = r.top() + (r.height() - blockHeight) / 2;
        // Wrapping can leave unused space at the end of a line, so eliding aims at two widths less
        // four average characters. With a width of 240 and characters of 7 that is 480 - 28 = 452.
        const QString shown = lines == 2 ? tm.elidedText(title, Qt::ElideRight, width * 2 - tm.averageCharWidth() * 4) : title;
        p->drawText(QRect(x, y, width, lines * tm.height()), Qt::TextWrapAnywhere | Qt::AlignLeft, shown);
        y += lines * tm.height() + 2;
    } else {
        p->setPen(openable ? c.primary : c.onSurface);
        p->drawText(QRect(x, y, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, tm.elidedText(title, Qt::ElideRight, width));
        y += tm.height() + 2;
    }
    p->setFont(subFont);
    p->setPen(c.onSurfaceVariant);
    for (const QString& line : subtitle) {
        p->drawText(QRect(x, y, width, sm.height()), Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(line, Qt::ElideRight, width));
        y += sm.height() + 2;
    }
    p->setPen(QPen(c.outlineVariant, 1));
    p->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right(), r.bottom()));
    p->restore();
}

// ---------------------------------------------------------------- tab

CatalogTab::CatalogTab(ChatCatalogKey key, QWidget* parent) : ConsumerWidget(parent), key_(std::move(key))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body_ = new QStackedWidget(this);
    layout->addWidget(body_);
    loading_ = new LoadingIndicator(body_);
    body_->addWidget(loading_);
    view_ = new QListView(body_);
    view_->setObjectName(QStringLiteral("catalog-") + catalogTabName(key_.tab));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and with it the cell size, as
    // pages load.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, move events arrive only while a button is held, and the hand cursor would
    // not follow the pointer.
    view_->setMouseTracking(true);
    model_ = new ChatCatalogModel(view_);
    delegate_ = new ChatCatalogDelegate(view_);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    if (key_.tab == ChatCatalogTab::media) {
        view_->setViewMode(QListView::IconMode);
        view_->setFlow(QListView::LeftToRight);
        view_->setWrapping(true);
        view_->setResizeMode(QListView::Adjust);
        view_->setMovement(QListView::Static);
        view_->setSpacing(kGridGap / 2);
    }
    body_->addWidget(view_);
    // Mouse, wheel and tooltip events of a list go to its viewport, not to the view itself.
    view_->viewport()->installEventFilter(this);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &CatalogTab::scrolled);
    // Covers activation from the keyboard; left clicks on items are consumed by the event filter
    // before the view sees them.
    connect(view_, &QListView::activated, this, [this](const QModelIndex& i) { activate(i.row()); });
    QPointer<CatalogTab> self(this);
    // The guarded pointer keeps a late call from the model harmless when the tab is already gone.
    model_->setFullPictureRequester([self](const WhatsappMessage& m) {
        if (self)
            loadFull(self, m);
    });
    body_->setCurrentWidget(loading_);
}

QWidget* CatalogTab::currentBody() const
{
    return body_->currentWidget();
}

// Pages of a tab widget are shown when first selected, so an unopened tab loads nothing. Later
// shows do not rebuild from here.
void CatalogTab::showEvent(QShowEvent* event)
{
    ConsumerWidget::showEvent(event);
    if (!viewed_) {
        viewed_ = true;
        rebuildNow();
    }
}

void CatalogTab::rebuild()
{
    // The first page is asked when the tab is first shown.
    if (!viewed_)
        return;
    const auto page = watch(chatCatalogProvider(key_));
    // Takes ownership of w. The key names what the message shows: a new key deletes the old widget
    // and installs w, while an unchanged key keeps the old one and deletes w.
    const auto show = [this](QWidget* w, const QString& key) {
        if (message_ && messageKey_ != key) {
            delete message_;
            message_ = nullptr;
        }
        if (!message_ && w) {
            message_ = w;
            body_->addWidget(w);
        } else if (w) {
            delete w;
        }
        messageKey_ = key;
        body_->setCurrentWidget(message_);
    };
    // Checked before the value, so an error is shown even if the page still carries items.
    if (page.hasError()) {
        const QString text = withoutExceptionPrefix(page.errorMessage());
        // The same error text keeps its widget, so a rebuild does not recreate the retry button. A
        // different text gives a different key and a new widget.
        if (messageKey_ != QStringLiteral("error|") + text || !message_)
            show(new ErrorRetry(text, [this] { reload(); }), QStringLiteral("error|") + text);
        else
            body_->setCurrentWidget(message_);
        return;
    }
    const ChatCatalogPage* value = page.valueOrNull();
    if (!value) {
        body_->setCurrentWidget(loading_);
        return;
    }
    if (value->items.isEmpty()) {
        const ui::Icon icon = key_.tab == ChatCatalogTab::media ? ui::Icon::photoLibrary
                              : key_.tab == ChatCatalogTab::links ? ui::Icon::link
                                                                  : ui::Icon::document;
        const QString title = key_.tab == ChatCatalogTab::media   ? QStringLiteral("Sin fotos ni videos")
                              : key_.tab == ChatCatalogTab::links ? QStringLiteral("Sin enlaces")
                                                                  : QStringLiteral("Sin documentos");
        const QString k = QStringLiteral("empty");
        if (messageKey_ != k || !message_)
            show(new EmptyState(icon, title, QStringLiteral("Aparecen aquí a medida que se comparten en el chat.")), k);
        else
            body_->setCurrentWidget(message_);
        return;
    }
    layoutGrid();
    model_->setPage(key_.tab, value->items, value->hasMore);
    body_->setCurrentWidget(view_);
}

void CatalogTab::reload()
{
    if (state::Container* c = container())
        c->invalidate(chatCatalogProvider(key_));
}

void CatalogTab::scrolled()
{
    if (!model_->hasMore())
        return;
    const QScrollBar* bar = view_->verticalScrollBar();
    // A list too short to scroll has a maximum of 0, so its remaining distance is 0 and counts as
    // near the end.
    if (std::max(0, bar->maximum() - bar->value()) < loadAheadPixels)
        loadMore(this);
}

QCoro::Task<void> CatalogTab::loadMore(QPointer<CatalogTab> self)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c)
        co_return;
    try {
        // The key is read before the coroutine suspends, and self is not touched afterwards, so
        // the tab may be destroyed while the page loads.
        co_await c->notifier(chatCatalogProvider(self->key_)).loadMore();
    } catch (...) {
        // The loaded pages stay; the next scroll near the end tries again.
    }
}

QCoro::Task<void> CatalogTab::loadFull(QPointer<CatalogTab> self, WhatsappMessage message)
{
    if (!self || !message.mediaUrl)
        co_return;
    QPointer<ChatCatalogModel> model = self->model_;
    const QString id = message.id;
    // The callback holds the model weakly and the id by value, since the tab may close first. A
    // failed download or undecodable data is dropped and the preview stays.
    fetchMedia(QUrl(*message.mediaUrl), model, [model, id](QByteArray data, QString error) {
        if (!model || !error.isEmpty())
            return;
        const QImage picture = decodePicture(data);
        if (!picture.isNull())
            model->setFullPicture(id, QPixmap::fromImage(picture));
    }, pictureAccept);
}

// Entry point for both click and keyboard. The footer row yields no item and does nothing.
void CatalogTab::activate(int row)
{
    const ChatCatalogItem* item = model_->itemAt(row);
    state::Container* c = container();
    if (!item || !c)
        return;
    const WhatsappMessage& m = item->message;
    ApiClient* api = c->read(apiClientProvider);
    switch (key_.tab) {
    case ChatCatalogTab::media:
        if (!hasMedia(m)) {
            SnackBar::show(this, stillDownloading());
        } else if (isVideo(m)) {
            openMediaInApp(this, api, *m.mediaUrl, m.id, m.mimetype.value_or(QStringLiteral("video/mp4")));
        } else {
            chat::openFullScreenImage(this, api, chat::FullScreenImageArgs{QUrl(*m.mediaUrl), m.caption, m.id, m.mimetype});
        }
        break;
    case ChatCatalogTab::links:
        if (const auto target = catalogLinkTarget(firstLink(*item)))
            openHtmlUrl(target->toString());
        break;
    case ChatCatalogTab::docs:
        // A document not yet downloaded does nothing here; its dimmed icon and tooltip tell why.
        // Media cells have no such hint, so they answer with a snack bar.
        if (hasMedia(m))
            openMediaInApp(this, api, *m.mediaUrl, m.id, m.mimetype, m.caption);
        break;
    }
}

void CatalogTab::share(int row)
{
    const ChatCatalogItem* item = model_->itemAt(row);
    state::Container* c = container();
    if (!item || !c || key_.tab != ChatCatalogTab::docs || !hasMedia(item->message))
        return;
    const WhatsappMessage& m = item->message;
    shareMedia(this, c->read(apiClientProvider), *m.mediaUrl, m.id, m.mimetype, m.caption);
}

bool CatalogTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel:
            // A short list cannot scroll: a turn of the wheel still asks for more.
            QTimer::singleShot(0, this, &CatalogTab::scrolled);
            break;
        case QEvent::MouseButtonRelease: {
            const auto* e = static_cast<QMouseEvent*>(event);
            const QModelIndex i = view_->indexAt(e->position().toPoint());
            if (e->button() == Qt::LeftButton && i.isValid() && model_->itemAt(i.row())) {
                // The share button is only painted, so the click is compared with its rectangle;
                // elsewhere on the row the document opens.
                if (key_.tab == ChatCatalogTab::docs
                    && ChatCatalogDelegate::shareRect(view_->visualRect(i)).contains(e->position().toPoint()))
                    share(i.row());
                else
                    activate(i.row());
                // Consumed, so the view does not emit activated for the same release on platforms
                // that activate by single click.
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            // Keeps the view from adding its own activation to what the releases already do.
            return true;
        case QEvent::ToolTip: {
            const auto* e = static_cast<QHelpEvent*>(event);
            const QModelIndex i = view_->indexAt(e->pos());
            const ChatCatalogItem* item = i.isValid() ? model_->itemAt(i.row()) : nullptr;
            if (item && key_.tab == ChatCatalogTab::docs
                && ChatCatalogDelegate::shareRect(view_->visualRect(i)).contains(e->pos())) {
                QToolTip::showText(e->globalPos(), hasMedia(item->message) ? QStringLiteral("Compartir")
                                                                          : QStringLiteral("Todavía descargándose desde WhatsApp"),
                                   view_);
                return true;
            }
            // Away from the button the event goes on to the view, which asks the model for its
            // tooltip.
            break;
        }
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            const QModelIndex i = view_->indexAt(e->position().toPoint());
            const ChatCatalogItem* item = i.isValid() ? model_->itemAt(i.row()) : nullptr;
            bool clickable = false;
            if (item)
                clickable = key_.tab == ChatCatalogTab::media
                            || (key_.tab == ChatCatalogTab::links && catalogLinkTarget(firstLink(*item)))
                            || (key_.tab == ChatCatalogTab::docs && hasMedia(item->message));
            view_->viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
            break;
        }
        default: break;
        }
    }
    return ConsumerWidget::eventFilter(watched, event);
}

void CatalogTab::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    layoutGrid();
}

void CatalogTab::layoutGrid()
{
    // The cells follow the width: lay them out again.
    if (key_.tab == ChatCatalogTab::media)
        view_->doItemsLayout();
}

// ---------------------------------------------------------------- screen

ChatMediaScreen::ChatMediaScreen(QString sessionId, QString jid, QString displayName, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChatMediaScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(displayName, [this] { popFromPage(this); }, this);
    // A chat name is free text; plain format shows characters such as < and & literally instead of
    // reading them as markup.
    frame_->titleLabel()->setTextFormat(Qt::PlainText);
    frame_->titleLabel()->setMinimumWidth(0);
    // Ignoring the size hint lets the title shrink, so a long name does not force a minimum width
    // on the window.
    frame_->titleLabel()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(frame_);
    tabs_ = new QTabWidget(frame_);
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setExpanding(true);
    // The order must follow the numeric values of ChatCatalogTab, because tab() uses the value as
    // the page index.
    const std::pair<ChatCatalogTab, QString> pages[] = {{ChatCatalogTab::media, QStringLiteral("Multimedia")},
                                                        {ChatCatalogTab::links, QStringLiteral("Enlaces")},
                                                        {ChatCatalogTab::docs, QStringLiteral("Documentos")}};
    for (const auto& [which, label] : pages)
        tabs_->addTab(new CatalogTab(ChatCatalogKey{jid, sessionId, which}, tabs_), label);
    frame_->setContent(tabs_);
    frame_->showContent();
}

CatalogTab* ChatMediaScreen::tab(ChatCatalogTab which) const
{
    return static_cast<CatalogTab*>(tabs_->widget(int(which)));
}

void ChatMediaScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        // Reloads the visible tab; the others keep their pages.
        if (auto* current = static_cast<CatalogTab*>(tabs_->currentWidget()))
            current->reload();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace qm
