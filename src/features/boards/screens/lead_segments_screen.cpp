/*
 * Shows a board's lead segments as a scrolling list fed by one provider keyed by the board id. The
 * constructor prepares the frame, its empty view and a refetch function that invalidates that
 * provider; rebuild then picks between the error, loading and data states. Data ends in
 * showSegments, which remembers the list for shownRows and compares the rows' texts with those
 * last built, so that an unchanged answer keeps its widgets.
 */
#include "features/boards/screens/lead_segments_screen.h"

#include "core/humanize_error.h"
#include "features/boards/screens/row_page.h"
#include "features/boards/state/lead_segments_provider.h"
#include "shared/navigation/page_navigation.h"
#include "shared/theme/theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/view_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qm::boards {

LeadSegmentsScreen::LeadSegmentsScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    frame_ = fillWithFrame(this, QStringLiteral("Segmentos"), [this] { popFromPage(this); });
    frame_->setEmptyView(new EmptyState(ui::Icon::groups, QStringLiteral("Sin segmentos"),
                                        QStringLiteral("Este tablero no enruta por audiencia")));
    // list_ is still null here and showSegments uses it as the parent of rows and dividers, so
    // this call has to come before any data is shown.
    rows_ = setScrollingRows(frame_, list_);
    frame_->showLoading();
    // The refetch function keeps its own copy of the id and needs nothing from the screen's
    // fields.
    const QString id = boardId_;
    refetch_ = refetchFrom(this, [id](state::Container& c) { c.invalidate(leadSegmentsProvider(id)); });
}

void LeadSegmentsScreen::rebuild()
{
    const auto segments = watch(leadSegmentsProvider(boardId_));
    // A retry keeps its failure on screen until the new answer arrives.
    if (segments.hasError()) {
        frame_->showError(humanizeError(segments.error()), refetch_);
        return;
    }
    if (showLoadState(frame_, segments, refetch_))
        showSegments(segments.value());
}

namespace {

// One text per segment, used both as the public view of the rows and as the key that decides
// whether they are built again.
QStringList rowsOf(const QList<LeadSegmentInfo>& segments)
{
    QStringList rows;
    for (const LeadSegmentInfo& s : segments)
        rows << s.name + QStringLiteral(" | ") + s.subtitle();
    return rows;
}

} // namespace

void LeadSegmentsScreen::showSegments(const QList<LeadSegmentInfo>& segments)
{
    shown_ = segments;
    if (segments.isEmpty()) {
        // The old row widgets are not removed here. With the key emptied, the next non-empty list
        // differs from it and is built afresh.
        shownKey_.clear();
        frame_->showEmpty();
        return;
    }
    // The rows are built again only when what they show changed.
    const QStringList key = rowsOf(segments);
    if (key != shownKey_) {
        shownKey_ = key;
        clearRows(rows_);
        const theme::AppTheme& t = theme::currentTheme();
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const LeadSegmentInfo& s = segments[i];
            // Dividers go between rows only: three segments get two, a single one gets none.
            if (i > 0) {
                auto* divider = new QFrame(list_);
                divider->setFixedHeight(1);
                // HexArgb keeps the colour's alpha, which the default name() would drop.
                divider->setStyleSheet(QStringLiteral("background: %1;").arg(t.colors.outlineVariant.name(QColor::HexArgb)));
                rows_->addWidget(divider);
            }
            auto* row = new QWidget(list_);
            row->setObjectName(QStringLiteral("leadSegmentRow"));
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 10, 0, 10);
            h->setSpacing(16);
            h->addWidget(s.enabled ? new ui::IconView(ui::Icon::checkCircle, 24, QColor(theme::named::green), row)
                                   : new ui::IconView(ui::Icon::circleOutline, 24, t.colors.outline, row));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(ui::plainText(s.name, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, row, true));
            texts->addWidget(ui::plainText(s.subtitle(), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant,
                                           row, true));
            h->addLayout(texts, 1);
            rows_->addWidget(row);
        }
        rows_->addStretch(1);
    }
    // Runs even when the rows were kept, because the error, loading or empty view may have been
    // showing until now.
    frame_->showContent();
}

QStringList LeadSegmentsScreen::shownRows() const
{
    return rowsOf(shown_);
}

} // namespace qm::boards
