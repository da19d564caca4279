#include "features/whatsapp/screens/session_list_screen.h"

#include "core/api_path.h"
#include "shared/navigation/page_navigation.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/whatsapp_push.h"
#include "shared/theme/theme.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

QString failureText(std::exception_ptr failure)
{
    return state::describeException(failure);
}

// Room under the last row so that the floating button never hides it.
constexpr int kFloatingRoom = 88;

} // namespace

QString sessionLocation(const QString& id)
{
    return QStringLiteral("/whatsapp/sessions/") + encodePathSegment(id);
}

// ---------------------------------------------------------------- row

SessionRow::SessionRow(const WhatsappSession& line, bool subscribed, QWidget* parent) : QFrame(parent), line_(line)
{
    const theme::AppTheme& t = theme::currentTheme();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(line.sessionId);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(theme::spacing::l, theme::spacing::s, theme::spacing::s, theme::spacing::s);
    layout->setSpacing(theme::spacing::l);
    layout->addWidget(new ui::IconView(ui::Icon::phone, 24, t.colors.onSurfaceVariant, this));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(theme::spacing::s);
    titleRow->addWidget(ui::plainText(line.sessionId, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, this));
    if (line.provider == QLatin1String("kapso"))
        titleRow->addWidget(new OfficialBadge(this));
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    subtitle_ = ui::plainText(line.phoneNumber.value_or(QStringLiteral("No phone")), t.font(theme::TextRole::bodyMedium),
                              t.colors.onSurfaceVariant, this);
    texts->addWidget(subtitle_);
    layout->addLayout(texts, 1);

    push_ = new QToolButton(this);
    push_->setAutoRaise(true);
    push_->setIcon(ui::makeIcon(ui::Icon::bell, subscribed ? t.colors.primary : theme::withAlpha(t.colors.onSurfaceVariant, 0.45)));
    push_->setToolTip(subscribed ? QStringLiteral("Notificaciones de nuevos mensajes: ON")
                                 : QStringLiteral("Recibir push por cada mensaje nuevo"));
    push_->setAccessibleName(push_->toolTip());
    push_->setCheckable(true);
    push_->setChecked(subscribed);
    connect(push_, &QToolButton::clicked, this, [this] {
        push_->setChecked(!push_->isChecked()); // the push state decides what it shows
        emit pushToggled();
    });
    layout->addWidget(push_);
    layout->addWidget(new StatusBadge(line.status, this));

    delete_ = new QToolButton(this);
    delete_->setAutoRaise(true);
    delete_->setIcon(ui::makeIcon(ui::Icon::deleteOutline, t.colors.error));
    delete_->setToolTip(QStringLiteral("Delete Session"));
    delete_->setAccessibleName(delete_->toolTip());
    connect(delete_, &QToolButton::clicked, this, &SessionRow::deleteRequested);
    layout->addWidget(delete_);
}

QString SessionRow::subtitle() const { return subtitle_->text(); }

void SessionRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
}

void SessionRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit opened();
    else if (event->key() == Qt::Key_Delete)
        emit deleteRequested();
    else
        QFrame::keyPressEvent(event);
}

void SessionRow::paintEvent(QPaintEvent*)
{
    const theme::AppTheme& t = theme::currentTheme();
    QPainter p(this);
    if (underMouse())
        p.fillRect(rect(), theme::withAlpha(t.colors.onSurface, 0.05));
    p.fillRect(QRect(0, height() - 1, width(), 1), t.colors.outlineVariant);
    if (hasFocus()) {
        p.setPen(QPen(t.colors.primary, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

// ---------------------------------------------------------------- create sheet

CreateSessionSheet::CreateSessionSheet()
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("createSessionSheet"));
    setAccessibleName(QStringLiteral("Create Session"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::l);
    layout->addWidget(ui::plainText(QStringLiteral("Create Session"), t.font(theme::TextRole::titleLarge), t.colors.onSurface, this));
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Session ID"));
    field_->setAccessibleName(QStringLiteral("Session ID"));
    error_ = ui::plainText(QStringLiteral("Session ID required"), t.font(theme::TextRole::bodySmall), t.colors.error, this);
    error_->hide();
    auto* fieldBox = new QVBoxLayout;
    fieldBox->setSpacing(theme::spacing::xs);
    fieldBox->addWidget(field_);
    fieldBox->addWidget(error_);
    layout->addLayout(fieldBox);
    button_ = new MutationButton(QStringLiteral("Create Session"), [this] { return submit(); }, this);
    layout->addWidget(button_);
    connect(field_, &QLineEdit::returnPressed, button_, &QPushButton::click);
}

CreateSessionSheet* CreateSessionSheet::open(QWidget* anchor)
{
    auto* sheet = new CreateSessionSheet;
    sheet->frame_ = new ui::BottomSheet(anchor, sheet, 1.0);
    sheet->field_->setFocus();
    return sheet;
}

QCoro::Task<void> CreateSessionSheet::submit()
{
    const QString sessionId = field_->text().trimmed();
    error_->setVisible(sessionId.isEmpty());
    if (sessionId.isEmpty())
        return []() -> QCoro::Task<void> { co_return; }();
    return create(this, sessionId);
}

QCoro::Task<void> CreateSessionSheet::create(QPointer<CreateSessionSheet> self, QString sessionId)
{
    state::Container* c = ui::containerOrReport(self.data());
    if (!c)
        co_return;
    try {
        co_await c->notifier(sessionsProvider).createSession(sessionId);
    } catch (...) {
        if (self)
            SnackBar::show(self, failureText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    SnackBar::show(self, QStringLiteral("Session created"));
    if (self->frame_)
        self->frame_->finish(false);
}

// ---------------------------------------------------------------- screen

SessionsScreen::SessionsScreen(std::function<void(const QString&)> openLocation, QWidget* parent)
    : ConsumerWidget(parent), open_(std::move(openLocation))
{
    setObjectName(QStringLiteral("SessionsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("WhatsApp Sessions"), [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    frame_->setEmptyView(new EmptyState(ui::Icon::phone, QStringLiteral("Sin líneas"),
                                        QStringLiteral("Create a WhatsApp session to get started"),
                                        QStringLiteral("Create Session"), [this] { openCreateSheet(); }));

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, kFloatingRoom);
    rows_->setSpacing(0);
    rows_->addStretch(1);
    scroll->setWidget(list_);
    frame_->setContent(scroll);

    new_ = new ui::PushButton(QStringLiteral("New Session"), theme::ButtonKind::filled, this);
    new_->setIcon(ui::makeIcon(ui::Icon::add, theme::currentTheme().colors.onPrimary));
    new_->adjustSize();
    connect(new_, &QPushButton::clicked, this, &SessionsScreen::openCreateSheet);
    ui::addRefreshShortcut(this, [this] { refresh(); });
    placeNewButton();
}

QList<SessionRow*> SessionsScreen::rows() const
{
    return list_->findChildren<SessionRow*>(Qt::FindDirectChildrenOnly);
}

void SessionsScreen::rebuild()
{
    const auto lines = watch(sessionsProvider);
    const auto push = watch(whatsappPushProvider);
    placeNewButton();
    if (const auto* list = lines.valueOrNull(); list) {
        for (SessionRow* row : rows())
            delete row;
        const WhatsappPushState* pushState = push.valueOrNull();
        int at = 0;
        for (const WhatsappSession& line : *list) {
            if (deleting_.contains(line.id))
                continue;
            auto* row = new SessionRow(line, pushState && !push.hasError() && pushState->isSubscribed(line.id), list_);
            const QString id = line.id;
            connect(row, &SessionRow::opened, this, [this, id] {
                if (open_)
                    open_(sessionLocation(id));
            });
            connect(row, &SessionRow::deleteRequested, this, [this, line] { askDelete(line); });
            connect(row, &SessionRow::pushToggled, this, [this, id] {
                if (state::Container* c = container())
                    ui::snackOnFailure(c->notifier(whatsappPushProvider).toggleSubscribe(id), this, &failureText);
            });
            rows_->insertWidget(at++, row);
        }
        if (at == 0)
            frame_->showEmpty();
        else
            frame_->showContent();
        return;
    }
    if (lines.hasError()) {
        frame_->showError(lines.errorMessage(), [this] { refresh(); });
        return;
    }
    frame_->showLoading();
}

void SessionsScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(sessionsProvider);
}

void SessionsScreen::openCreateSheet()
{
    CreateSessionSheet::open(this);
}

void SessionsScreen::askDelete(const WhatsappSession& line)
{
    confirmDelete(this, line);
}

QCoro::Task<void> SessionsScreen::confirmDelete(QPointer<SessionsScreen> self, WhatsappSession line)
{
    ConfirmOptions options;
    options.content = QStringLiteral("This cannot be undone.");
    const std::optional<bool> answer = co_await showConfirmDialog(self, QStringLiteral("Delete Session?"), options);
    if (!self || answer != true)
        co_return;
    self->deleting_.insert(line.id);
    self->scheduleRebuild();
    SnackBar::show(self, QStringLiteral("Session deleted"));
    runDelete(self, line.id);
}

QCoro::Task<void> SessionsScreen::runDelete(QPointer<SessionsScreen> self, QString id)
{
    state::Container* c = self ? self->container() : nullptr;
    if (!c)
        co_return;
    std::exception_ptr failure;
    try {
        co_await c->notifier(sessionsProvider).deleteSession(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // On success the list is fetched again without the line; on a refusal
    // the row comes back.
    if (!failure)
        co_return;
    self->deleting_.remove(id);
    self->scheduleRebuild();
    showErrorSnack(self, failureText(failure));
}

void SessionsScreen::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    placeNewButton();
}

void SessionsScreen::placeNewButton()
{
    const QSize size = new_->sizeHint();
    new_->resize(size);
    new_->move(width() - size.width() - theme::spacing::l, height() - size.height() - theme::spacing::l);
    new_->raise();
}

} // namespace qm
