#pragma once

// The frame every ads page is built on: an app bar with back, the title
// (the main entity's name once the provider holds a value, else the page's
// fallback) and a re-read spinner, over AdsBody, which shows the provider's
// state. A page derives from AdsPage, watches its provider in rebuild() and
// hands the state to present() with a builder of its content; the helpers
// below make the content's standard parts (header bar, section header, list
// and detail layouts) and run the page's actions.
//
// F5 re-reads the page (the pull to refresh of a touch screen): it
// invalidates the provider and the spinner turns until the new outcome is in.

#include "features/ads/state/ads_platform.h"
#include "features/ads/state/ads_providers.h"
#include "features/ads/widgets/ads_body.h"
#include "features/ads/widgets/ads_header_bar.h"
#include "features/ads/widgets/ads_tile_list.h"
#include "framework/state/consumer_widget.h"
#include "shared/widgets/icons.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qm::ui {
class PageFrame;
class ProgressCircle;
} // namespace qm::ui

namespace qm::ads {

class AdsPage : public state::ConsumerWidget {
    Q_OBJECT
public:
    ui::PageFrame* frame() const { return frame_; }
    AdsBody* body() const { return body_; }
    AdsPlatform platform() const { return platform_; }
    QString title() const;
    // The header bar of the content shown (none before a record).
    AdsHeaderBar* headerBar() const { return header_; }
    // A re-read runs (F5).
    bool rereading() const { return rereading_; }

    // Invalidates the page's provider (Retry, F5).
    void reread();

protected:
    AdsPage(AdsPlatform platform, QString fallbackTitle, QWidget* parent = nullptr);

    // Invalidates the provider member this page watches.
    virtual void invalidatePage(state::Container& container) = 0;
    // The platform's index page: a connection switch re-reads it already.
    virtual bool isIndexPage() const { return false; }

    // Shows the page provider's state. `titleOf` gives the title of a record
    // (none on list pages, which keep their fixed title); `build` its content.
    template <typename T, typename Build>
    void present(const state::AsyncValue<T>& value, const AdsPageLoads& loads, Build&& build,
                 std::function<QString(const T&)> titleOf = nullptr)
    {
        if (titleOf && value.hasValue())
            setTitle(titleOf(value.value()));
        if (rereading_ && !value.isLoading())
            endReread();
        body_->show(value, loads, [&](const T& record) {
            header_ = nullptr;
            return build(record);
        });
    }

    // ---- the content's parts ----

    // The header bar: the preset selector writes the platform's preset, the
    // connection switcher switches through the platform's index (and a detail
    // page then re-reads itself), the button runs `refresh` (no button
    // without one). `updated` is the header time's "Updated" text, or none.
    AdsHeaderBar* makeHeaderBar(const AdsConnectionState& connection, const QString& preset,
                                std::optional<QString> updated, std::function<QCoro::Task<void>()> refresh);

    // "{section} ({n})" with an "Updated {time}" button that runs `refresh`
    // (no button without one).
    QWidget* sectionHeader(const QString& section, qsizetype count, const std::optional<QDateTime>& time,
                           std::function<QCoro::Task<void>()> refresh);

    // A list page: the header bar over the rows (opening row i runs
    // onOpen(i)), or the empty state when there are none.
    QWidget* listContent(AdsHeaderBar* header, QList<AdsTileRow> rows, std::function<void(int)> onOpen, ui::Icon emptyIcon,
                         const QString& emptyText);
    // A detail page's child rows, painted (see AdsTileList).
    AdsTileList* childList(QList<AdsTileRow> rows, std::function<void(int)> onOpen);

    // A detail page's context line ("In {name}", a breadcrumb): small body
    // text, inset 16 at the sides and 8 above.
    QWidget* contextLine(const QString& text);
    // The charts block: the daily card and the full charts button titled `title`.
    QList<QWidget*> chartsBlock(const QString& title, const QList<AdsInsightDaily>& series);

    // The divider before a detail page's section (32 high, a line across).
    QWidget* sectionDivider();

    // A detail page: one scrolling column of the given parts, then a blank of 24.
    QWidget* detailContent(const QList<QWidget*>& parts);

    // Pushes a child's location: `prefix` followed by the id as one
    // percent-encoded segment ("/ads/meta/campaigns/" + id).
    void openChild(const QString& prefix, const QString& id);

    // Runs an action of the page (a refresh); its failure shows as a snack bar.
    void runAction(std::function<QCoro::Task<void>()> action);

    bool event(QEvent* event) override;

private:
    void setTitle(const QString& title);
    void endReread();
    QCoro::Task<void> switchConnection(QString connectionId);

    AdsPlatform platform_;
    QString fallbackTitle_;
    ui::PageFrame* frame_;
    AdsBody* body_;
    ui::ProgressCircle* spinner_;
    QPointer<AdsHeaderBar> header_;
    bool rereading_ = false;
};

// The title of a page record: the name of its main entity.
template <typename Record>
std::function<QString(const Record&)> titleBy(AdsEntity Record::*entity)
{
    return [entity](const Record& r) { return (r.*entity).name(); };
}

// The refresh of `scope` on the detail member `family(id)`, or none when the
// scope cannot be named (a page record without the id it needs).
template <typename Family>
std::function<QCoro::Task<void>()> refreshOf(AdsPage* page, const Family& family, const QString& id,
                                             std::optional<QString> scope)
{
    if (!scope)
        return nullptr;
    return [page, &family, id, scope = *scope] { return page->container()->notifier(family(id)).refreshScope(scope); };
}

} // namespace qm::ads
