/*
 * Lists a board's archived columns and restores one on request. The constructor sets up the frame
 * in its loading state; rebuild() then follows archivedColumnsProvider and lets showColumns()
 * replace the rows when there is data to show. restore() asks, sends a PATCH and on success
 * invalidates the providers, so the list changes through a new rebuild and not by taking the row
 * out by hand.
 */
#include "features/boards/screens/archived_columns_screen.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/spanish_dates.h"
#include "features/boards/screens/row_page.h"
#include "features/boards/state/archived_columns_provider.h"
#include "features/boards/state/board_detail_notifier.h"
#include "shared/navigation/page_navigation.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace qm::boards {

ArchivedColumnsScreen::ArchivedColumnsScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    frame_ = fillWithFrame(this, QStringLiteral("Columnas archivadas"), [this] { popFromPage(this); });
    frame_->setEmptyView(new EmptyState(ui::Icon::inbox, QStringLiteral("No hay columnas archivadas"), std::nullopt,
                                        std::nullopt, {}));
    rows_ = setScrollingRows(frame_, list_);
    frame_->showLoading();
    // The lambda captures a copy of the id and not the screen, so it reads no member when it runs.
    const QString id = boardId_;
    refetch_ = refetchFrom(this, [id](state::Container& c) { c.invalidate(archivedColumnsProvider(id)); });
    onRefreshKey(this, refetch_);
}

void ArchivedColumnsScreen::rebuild()
{
    const auto columns = watch(archivedColumnsProvider(boardId_));
    // value() is read only when showLoadState() returns true; otherwise the frame is left as that
    // call set it.
    if (showLoadState(frame_, columns, refetch_, QStringLiteral("No se pudieron cargar las columnas")))
        showColumns(columns.value());
}

void ArchivedColumnsScreen::showColumns(const QList<ArchivedColumn>& columns)
{
    // The list is stored before the empty check, so shownNames() is empty too when the empty view
    // shows.
    shown_ = columns;
    if (columns.isEmpty()) {
        frame_->showEmpty();
        return;
    }
    clearRows(rows_);
    const theme::AppTheme& t = theme::currentTheme();
    for (const ArchivedColumn& column : columns) {
        auto* row = new QWidget(list_);
        row->setObjectName(QStringLiteral("archivedColumnRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 10, 0, 10);
        h->addWidget(new ui::IconView(ui::Icon::dashboard, 24, t.colors.onSurfaceVariant, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(column.name, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, row));
        // The date is taken after the change to local time, since the day can differ: 23:30 UTC on
        // 3 May is 01:30 on 4 May at UTC+2. A column without archivedAt gets no second line.
        if (column.archivedAt)
            texts->addWidget(ui::plainText(QStringLiteral("Archivada ")
                                               + spanishDate(column.archivedAt->toLocalTime().date(),
                                                             QStringLiteral("d MMM yyyy")),
                                           t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, row));
        h->addLayout(texts, 1);
        auto* restoreButton = new ui::PushButton(QStringLiteral("Restaurar"), theme::ButtonKind::text, row);
        restoreButton->setIcon(ui::makeIcon(ui::Icon::refresh, t.colors.primary));
        const QPointer<ArchivedColumnsScreen> self(this);
        // The column is captured by value because the click comes after this method, and its
        // reference to the list, have ended.
        connect(restoreButton, &QPushButton::clicked, this, [self, column] {
            if (self)
                self->restore(column);
        });
        h->addWidget(restoreButton);
        rows_->addWidget(row);
    }
    rows_->addStretch(1);
    frame_->showContent();
}

QStringList ArchivedColumnsScreen::shownNames() const
{
    QStringList names;
    for (const ArchivedColumn& c : shown_)
        names << c.name;
    return names;
}

// The column comes by value so that the coroutine has its own copy across both awaits, even if a
// rebuild removes the row whose button started it.
QCoro::Task<void> ArchivedColumnsScreen::restore(ArchivedColumn column)
{
    const QPointer<ArchivedColumnsScreen> self(this);
    const QString boardId = boardId_;
    // Locals, not temporaries of the awaited expression (which GCC 12
    // mishandles in coroutines).
    ConfirmOptions options;
    options.content = QStringLiteral("\"%1\" volverá al tablero.").arg(column.name);
    options.cancelLabel = QStringLiteral("Cancelar");
    options.confirmLabel = QStringLiteral("Restaurar");
    options.isDestructive = false;
    const QString title = QStringLiteral("Restaurar columna?");
    const std::optional<bool> yes = co_await showConfirmDialog(this, title, options);
    // The screen may close while the dialog is open, so self is tested before its container is
    // read.
    state::Container* c = self ? self->container() : nullptr;
    // Cancelling and closing the dialog without an answer both end here, before any request.
    if (yes != true || !c)
        co_return;
    bool ok = false;
    try {
        ApiClient* api = c->read(apiClientProvider);
        const QString path = apiPath("/boards/", boardId, "/columns/", column.id, "/unarchive.json");
        const ApiResponse response = co_await api->patch(path, nullptr);
        // Only status 200 is a success. Another status and an exception lead to the same error
        // message below.
        ok = response.status == 200;
    } catch (...) {
        ok = false;
    }
    // The request is a second point at which the screen can go; past it, the messages and the
    // container need a live screen.
    if (!self)
        co_return;
    if (!ok) {
        showErrorSnack(self, QStringLiteral("No se pudo restaurar la columna"));
        co_return;
    }
    // The container is asked for again rather than reusing c, which was read before the request.
    if (state::Container* now = self->container()) {
        now->invalidate(archivedColumnsProvider(boardId));
        // The board's detail is invalidated as well, because the restored column now belongs to
        // it.
        now->invalidate(boardDetailProvider(boardId));
    }
    showSuccessSnack(self, QStringLiteral("Columna restaurada"));
}

} // namespace qm::boards
