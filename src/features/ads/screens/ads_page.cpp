/*
 * Implements the shared base of the ads pages: the frame with title and spinner, the re-read
 * cycle, and the builders for the parts of a page's content. A derived page's rebuild() hands its
 * provider's state to present(), which sets the title, ends a running re-read and lets the body
 * build the content. User actions run as coroutine tasks whose failures end in a snack bar.
 * Content takes its colours from the theme when built, so a palette change schedules a rebuild.
 */
#include "features/ads/screens/ads_page.h"

#include "core/api_path.h"
#include "core/humanize_error.h"
#include "features/ads/state/ads_format.h"
#include "features/ads/widgets/ads_widgets.h"
#include "shared/navigation/page_navigation.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::ads {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// The scroll area takes ownership of `inner`; horizontal scrolling is off and the content follows
// the viewport's width.
QScrollArea* verticalScroll(QWidget* inner)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inner);
    return scroll;
}

} // namespace

AdsPage::AdsPage(AdsPlatform platform, QString fallbackTitle, QWidget* parent)
    : state::ConsumerWidget(parent), platform_(platform), fallbackTitle_(std::move(fallbackTitle))
{
    // AdsChartsScreen::openOver looks for this property to find the page it should cover.
    setProperty("adsPage", true);
    setObjectName(QStringLiteral("adsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(fallbackTitle_, [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    spinner_ = new ui::ProgressCircle(18, 2.5, t().colors.primary);
    spinner_->setObjectName(QStringLiteral("adsRereading"));
    spinner_->hide();
    frame_->addAction(spinner_);
    // Retry in the body and the refresh shortcut below share reread(), so both turn the spinner.
    body_ = new AdsBody(platform_, [this] { reread(); });
    frame_->setContent(body_);
    frame_->showContent();
    ui::addRefreshShortcut(this, [this] { reread(); });
}

QString AdsPage::title() const
{
    return frame_->titleLabel()->text();
}

void AdsPage::setTitle(const QString& title)
{
    // present() calls this whenever it has a titled value, so an unchanged title leaves the label
    // alone.
    if (frame_->titleLabel()->text() != title)
        frame_->titleLabel()->setText(title);
}

void AdsPage::reread()
{
    state::Container* c = container();
    if (!c)
        return;
    // The flag and spinner are set before invalidating, so a present() that follows at once
    // already finds them; it clears both as soon as the value is no longer loading, whether it
    // holds data or an error.
    rereading_ = true;
    spinner_->show();
    invalidatePage(*c);
}

void AdsPage::endReread()
{
    rereading_ = false;
    spinner_->hide();
}

AdsHeaderBar* AdsPage::makeHeaderBar(const AdsConnectionState& connection, const QString& preset,
                                     std::optional<QString> updated, std::function<QCoro::Task<void>()> refresh)
{
    AdsHeaderBar::Actions actions;
    // The container is looked up when the choice is made, not captured, and a page without one
    // ignores the choice.
    actions.presetChosen = [this](const QString& code) {
        if (state::Container* c = container())
            c->notifier(adsDatePresetProvider(platform_)).set(code);
    };
    // The task is not awaited here; switchConnection catches the request's failure and shows it
    // itself.
    actions.connectionChosen = [this](const QString& id) { switchConnection(id); };
    // Kept in a bool because `refresh` is moved into the action next and can't be tested reliably
    // afterwards.
    const bool refreshes = bool(refresh);
    if (refreshes)
        actions.refresh = [this, refresh = std::move(refresh)] { runAction(refresh); };
    // header_ is a QPointer, so it turns null by itself when this header is destroyed with the
    // content that held it.
    header_ = new AdsHeaderBar(connection, preset, std::move(updated), std::move(actions));
    header_->refreshButton()->setVisible(refreshes);
    return header_;
}

QCoro::Task<void> AdsPage::switchConnection(QString connectionId)
{
    // The page can be closed while the request is pending. This pointer then becomes null, and
    // nothing after the await may touch a member before it has been checked.
    QPointer<AdsPage> self(this);
    state::Container* c = container();
    if (!c)
        co_return;
    QCoro::Task<void> request = platform_ == AdsPlatform::meta
                                    ? c->notifier(metaAdAccountsIndexProvider).switchConnection(connectionId)
                                    : c->notifier(googleCustomersIndexProvider).switchConnection(connectionId);
    // The outcome is carried out of the try block in these two locals, so the page is used only
    // after the check on `self`. The text is made inside the handler, where the current exception
    // is available.
    bool switched = false;
    QString failure;
    try {
        co_await std::move(request);
        switched = true;
    } catch (...) {
        failure = humanizeError(std::current_exception());
    }
    if (!self)
        co_return;
    if (!switched) {
        showErrorSnack(this, failure);
        co_return;
    }
    // The index re-reads itself; a detail page re-reads its own member.
    if (state::Container* now = container(); now && !isIndexPage())
        invalidatePage(*now);
}

void AdsPage::runAction(std::function<QCoro::Task<void>()> action)
{
    if (!action)
        return;
    // The guarded pointer lets the page go away before the action ends.
    ui::snackOnFailure(action(), QPointer<QWidget>(this), [](std::exception_ptr e) { return humanizeError(e); });
}

QWidget* AdsPage::sectionHeader(const QString& section, qsizetype count, const std::optional<QDateTime>& time,
                                std::function<QCoro::Task<void>()> refresh)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("adsSectionHeader"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 8, 0);
    // A section "Ads" with 3 entries reads "Ads (3)".
    layout->addWidget(ui::plainText(QStringLiteral("%1 (%2)").arg(section).arg(count), t().font(theme::TextRole::titleSmall),
                                    t().colors.onSurface, row));
    layout->addStretch(1);
    // Without a refresh the row ends here, so the time is not shown either: it exists only as the
    // button's text.
    if (!refresh)
        return row;
    auto* button = new QPushButton(ui::makeIcon(ui::Icon::refresh, t().colors.primary),
                                   QStringLiteral("Updated ") + fmtRelative(time), row);
    button->setObjectName(QStringLiteral("adsSectionRefresh"));
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    theme::styleButton(button, theme::ButtonKind::text);
    // The connection has the page as its context, so it ends with the page. runAction receives a
    // copy of the function at each click, which keeps the button usable repeatedly.
    connect(button, &QPushButton::clicked, this, [this, refresh = std::move(refresh)] { runAction(refresh); });
    layout->addWidget(button);
    return row;
}

QWidget* AdsPage::listContent(AdsHeaderBar* header, QList<AdsTileRow> rows, std::function<void(int)> onOpen,
                              ui::Icon emptyIcon, const QString& emptyText)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header is added outside the scroll area below and stays in place while the rows scroll.
    column->addWidget(header);
    if (rows.isEmpty()) {
        column->addWidget(new EmptyState(emptyIcon, emptyText), 1);
        return content;
    }
    auto* inner = new QWidget;
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(childList(std::move(rows), std::move(onOpen)));
    // Keeps a short list at the top of the viewport.
    list->addStretch(1);
    column->addWidget(verticalScroll(inner), 1);
    return content;
}

AdsTileList* AdsPage::childList(QList<AdsTileRow> rows, std::function<void(int)> onOpen)
{
    return new AdsTileList(std::move(rows), std::move(onOpen));
}

QWidget* AdsPage::contextLine(const QString& text)
{
    auto* line = ui::plainText(text, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, nullptr, true);
    line->setObjectName(QStringLiteral("adsContextLine"));
    line->setContentsMargins(16, 8, 16, 0);
    return line;
}

QList<QWidget*> AdsPage::chartsBlock(const QString& title, const QList<AdsInsightDaily>& series)
{
    // The order matters: detailContent lays the parts out as listed, so the card comes above its
    // button.
    return {new DailyChartsCard(series, platform_), new FullChartsButton(title, series, platform_)};
}

QWidget* AdsPage::sectionDivider()
{
    return new AdsDivider(32);
}

QWidget* AdsPage::detailContent(const QList<QWidget*>& parts)
{
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("adsDetail"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Null parts are skipped, which lets a page pass an optional part, such as
    // googleCustomerHeader's result, without testing it.
    for (QWidget* part : parts)
        if (part)
            column->addWidget(part);
    column->addSpacing(24);
    column->addStretch(1);
    return verticalScroll(inner);
}

void AdsPage::openChild(const QString& prefix, const QString& id)
{
    // Encoding keeps the id a single segment: an id "a/b" becomes "a%2Fb" instead of adding a path
    // level that no route matches.
    pushFromPage(this, prefix + encodePathSegment(id));
}

bool AdsPage::event(QEvent* event)
{
    // Colours are taken when the content is made: a new theme makes it again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        scheduleRebuild();
    // The base still receives the event, as scheduling a rebuild does not replace its own
    // handling.
    return state::ConsumerWidget::event(event);
}

} // namespace qm::ads
