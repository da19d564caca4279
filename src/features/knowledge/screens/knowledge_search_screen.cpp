/*
 * Lays a search page over a board's page, sends the typed query to the board's knowledge notifier
 * and shows the hits as cards. Control runs through two methods: search() changes the loading,
 * error, searched and result fields, and showState() alone turns those fields into the body the
 * frame shows, so a change to them needs a showState() call after it. Callbacks and the code after
 * the wait hold a QPointer, because the page can be closed and deleted while a search is still
 * running.
 */
#include "features/knowledge/screens/knowledge_search_screen.h"

#include "features/knowledge/state/knowledge_provider.h"
#include "features/knowledge/state/knowledge_rules.h"
#include "features/knowledge/widgets/remote_picture.h"
#include "shared/media/html_links.h"
#include "shared/media/media_files.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::knowledge {

namespace {

constexpr int kPreviewHeight = 140;

// An empty optional equals neither string, so an asset without a kind gets the plain file icon, as
// does an unknown kind.
ui::Icon assetIcon(const std::optional<QString>& kind)
{
    if (kind == QStringLiteral("image"))
        return ui::Icon::photo;
    if (kind == QStringLiteral("video"))
        return ui::Icon::videocam;
    return ui::Icon::insertDriveFile;
}

// At most `lines` lines, the last one cut with an ellipsis.
QLabel* clampedText(const QString& text, int lines, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    QLabel* label = ui::plainText(text, t.font(theme::TextRole::bodyMedium), t.colors.onSurface, parent, true);
    // The limit follows the label's real font: 4 lines with a line spacing of 20 give 4 * 20 + 2 =
    // 82 pixels. Shorter text takes less, and the tooltip carries the whole text.
    label->setMaximumHeight(lines * label->fontMetrics().lineSpacing() + 2);
    label->setToolTip(ui::plainToolTip(text));
    return label;
}

} // namespace

// The address is taken by value so that it lives in the coroutine's own frame; the card that
// started it may be gone before the wait ends.
QCoro::Task<void> openAssetAddress(std::optional<QString> publicUrl)
{
    // Only web addresses leave the app: a file path or a script address
    // from the server is never handed to the desktop.
    if (const std::optional<QUrl> url = openableAssetUrl(publicUrl))
        co_await openHtmlUrl(url->toString(QUrl::FullyEncoded));
}

KnowledgeSearchScreen::KnowledgeSearchScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("knowledgeSearchScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Probar recuperación"), [this] { close(); }, this);
    layout->addWidget(frame_);

    auto* top = new QWidget(frame_);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(16, 8, 16, 8);
    query_ = new QLineEdit(top);
    query_->setObjectName(QStringLiteral("knowledgeQuery"));
    query_->setPlaceholderText(QStringLiteral("Escribe una consulta…"));
    query_->setAccessibleName(QStringLiteral("Consulta"));
    query_->addAction(ui::makeIcon(ui::Icon::search, t.colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    QAction* go = query_->addAction(ui::makeIcon(ui::Icon::arrowForward, t.colors.primary), QLineEdit::TrailingPosition);
    go->setToolTip(QStringLiteral("Buscar"));
    const QPointer<KnowledgeSearchScreen> self(this);
    const auto run = [self] {
        if (self)
            self->search();
    };
    // The arrow and the Return key share one path; search() itself turns away blank text and a
    // second start while one is running.
    connect(go, &QAction::triggered, this, run);
    connect(query_, &QLineEdit::returnPressed, this, run);
    topLayout->addWidget(query_);
    frame_->setSubheader(top);

    before_ = new EmptyState(ui::Icon::explore, QStringLiteral("Probar recuperación"),
                             QStringLiteral("Escribe una consulta para probar la recuperación."));
    none_ = new EmptyState(ui::Icon::searchOff, QStringLiteral("Sin resultados"),
                           QStringLiteral("No se encontraron coincidencias para esta consulta."));
    // The frame's empty view is kept for a search without hits; the hint shown before the first
    // search is a separate body, so the two are not mixed up.
    frame_->setEmptyView(none_);
    frame_->addBody(before_);
    list_ = new QScrollArea(frame_);
    list_->setObjectName(QStringLiteral("knowledgeResults"));
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame_->setContent(list_);
    frame_->showBody(before_);
    // Holds the focus once a search has taken it from the field, so Escape still closes.
    setFocusPolicy(Qt::StrongFocus);
}

// The page becomes the parent, so it owns the screen and deletes it if it goes first. Gives null
// when there is no page.
KnowledgeSearchScreen* KnowledgeSearchScreen::openOver(QWidget* page, QString boardId)
{
    if (!page)
        return nullptr;
    auto* screen = new KnowledgeSearchScreen(std::move(boardId), page);
    screen->setGeometry(page->rect());
    // No layout holds the screen over the page, so it watches the page's resize events and copies
    // its size in eventFilter().
    page->installEventFilter(screen);
    screen->show();
    screen->raise();
    screen->query_->setFocus();
    return screen;
}

void KnowledgeSearchScreen::close()
{
    // The focus goes back to the page before hiding, so its own keys work again at once.
    if (QWidget* host = parentWidget())
        host->setFocus();
    hide();
    // Deletion waits for the event loop because close() is called from this screen's own key
    // handler and from the frame's callback, which must return into living objects.
    deleteLater();
}

void KnowledgeSearchScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ConsumerWidget::keyPressEvent(event);
}

void KnowledgeSearchScreen::changeEvent(QEvent* event)
{
    ConsumerWidget::changeEvent(event);
    // The cards are painted in the theme's colours: made again when it turns.
    ui::restyleAfterPaletteChange(this, event, restylePending_, [this] {
        // True only when showState() would end in cards; the other bodies hold nothing built here
        // from the results.
        if (!loading_ && !error_ && searched_ && !results_.isEmpty())
            showState();
    });
}

bool KnowledgeSearchScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed and goes on to the page as usual.
    return ConsumerWidget::eventFilter(watched, event);
}

QWidget* KnowledgeSearchScreen::shownBody() const
{
    return frame_->currentBody();
}

QStringList KnowledgeSearchScreen::shownResults() const
{
    // results_ outlives what is on screen: after a search with 3 hits, a failing one leaves those
    // 3 in place under the error. The body is checked first so that only visible rows are
    // reported.
    QStringList out;
    if (frame_->currentBody() != list_)
        return out;
    for (const KnowledgeSearchResult& r : results_)
        out << r.scorePct() + QStringLiteral(" | ") + (r.title.isEmpty() ? QStringLiteral("(sin título)") : r.title);
    return out;
}

QCoro::Task<void> KnowledgeSearchScreen::search()
{
    const QString query = query_->text().trimmed();
    state::Container* c = container();
    // A blank query leaves the present body as it is. The loading_ test keeps one search at a
    // time, so an older answer can't overwrite a newer one.
    if (query.isEmpty() || loading_ || !c)
        co_return;
    query_->clearFocus();
    setFocus();
    loading_ = true;
    // showState() tests the error before the results, so an old one left here would hide the new
    // answer.
    error_.reset();
    searched_ = true;
    showState();
    const QPointer<KnowledgeSearchScreen> self(this);
    std::exception_ptr failure;
    // The answer lands in a local, since members may not be touched after the wait until self has
    // been checked.
    QList<KnowledgeSearchResult> found;
    try {
        found = co_await c->notifier(knowledgeEntriesProvider(boardId_)).searchKnowledge(query);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->loading_ = false;
    if (failure)
        self->error_ = plainFailureText(failure);
    else
        self->results_ = std::move(found);
    self->showState();
}

// The order of the tests is the rule: loading hides an old error, an error hides old results, and
// an empty list means "no hits" only once a search has been made.
void KnowledgeSearchScreen::showState()
{
    if (loading_)
        return frame_->showLoading();
    if (error_) {
        const QPointer<KnowledgeSearchScreen> self(this);
        return frame_->showError(*error_, [self] {
            // Trying again reads the field anew, so it sends the text as it stands now, not the
            // one that failed.
            if (self)
                self->search();
        });
    }
    if (!searched_)
        return frame_->showBody(before_);
    if (results_.isEmpty())
        return frame_->showEmpty();
    QList<QWidget*> cards;
    // Cards are built anew on each call, which is also how they take on a changed theme.
    for (const KnowledgeSearchResult& r : results_)
        cards << resultCard(r, nullptr);
    ui::replaceScrollColumn(list_, cards, QMargins(16, 8, 16, 24), 12);
    frame_->showContent();
}

QWidget* KnowledgeSearchScreen::resultCard(const KnowledgeSearchResult& result, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("knowledgeResult"));
    // The selector names the card because QLabel is a QFrame too: a bare QFrame rule would draw
    // the border around the labels inside.
    card->setStyleSheet(QStringLiteral("QFrame#knowledgeResult { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(t.colors.surfaceContainerLow.name(), t.colors.outlineVariant.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel* badge = ui::plainText(result.scorePct(), theme::AppTheme::font(12, QFont::Bold), t.colors.onPrimaryContainer, card);
    badge->setObjectName(QStringLiteral("scoreBadge"));
    badge->setStyleSheet(QStringLiteral("QLabel#scoreBadge { background: %1; border-radius: 8px; padding: 2px 8px; }")
                             .arg(t.colors.primaryContainer.name()));
    head->addWidget(badge);
    QFont titleFont = t.font(theme::TextRole::titleMedium);
    titleFont.setBold(true);
    // The stretch of 1 gives the title the spare width and pushes the icon to the right edge.
    head->addWidget(ui::plainText(result.title.isEmpty() ? QStringLiteral("(sin título)") : result.title, titleFont,
                                  t.colors.onSurface, card, true),
                    1);
    if (result.isAsset())
        head->addWidget(new ui::IconView(assetIcon(result.assetKind), 18, t.colors.onSurfaceVariant, card));
    column->addLayout(head);
    // A text fragment ends here; what follows is for assets alone.
    if (!result.isAsset()) {
        if (result.text && !result.text->isEmpty())
            column->addWidget(clampedText(*result.text, 4, card));
        return card;
    }
    if (result.description && !result.description->isEmpty())
        column->addWidget(clampedText(*result.description, 4, card));
    // With an address, "image/png" gets a preview and the button, "application/pdf" the button
    // only. Without an address neither appears, and without a MIME type there is no preview.
    if (result.publicUrl && result.mimeType && result.mimeType->startsWith(QLatin1String("image/"))) {
        auto* preview = new RemotePicture(QUrl(*result.publicUrl), 8, 32, true, card);
        // A fixed height keeps the cards below from moving when the picture arrives.
        preview->setFixedHeight(kPreviewHeight);
        column->addWidget(preview);
    }
    if (result.publicUrl) {
        auto* open = new ui::PushButton(QStringLiteral("Abrir archivo"), theme::ButtonKind::text, card);
        open->setIcon(ui::makeIcon(ui::Icon::openInNew, t.colors.primary));
        open->setIconSize(QSize(18, 18));
        // The lambda keeps its own copy, because result refers into results_, which the next
        // search replaces.
        const std::optional<QString> address = result.publicUrl;
        connect(open, &QPushButton::clicked, card, [address] { openAssetAddress(address); });
        column->addWidget(open, 0, Qt::AlignLeft);
    }
    return card;
}

} // namespace qm::knowledge
