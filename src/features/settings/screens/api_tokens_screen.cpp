/*
 * Lists the user's API tokens and runs two coroutine flows, one creating a token and one revoking
 * it. Neither flow edits the list itself: they call the server, invalidate apiTokensProvider and
 * leave it to rebuild() to fill the model from the provider's new state. Painting and click
 * handling share revokeRect(), so the drawn button and its hit area stay the same. Each flow holds
 * the screen through a QPointer and tests it after every wait, since the screen can be destroyed
 * while a dialog or request is open.
 */
#include "features/settings/screens/api_tokens_screen.h"

#include "core/api_providers.h"
#include "core/humanize_error.h"
#include "shared/navigation/page_navigation.h"
#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/row_list_view.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kPadX = 16;
constexpr int kIcon = 24;
constexpr int kButton = 36;
constexpr int kFab = 56;

} // namespace

// Revocation wins over the last use: a token that was used and then revoked reads "Revocado",
// without its date.
QString apiTokenSubtitle(const ApiToken& token)
{
    if (token.revoked())
        return QStringLiteral("Revocado");
    if (!token.lastUsedAt)
        return QStringLiteral("Sin usar");
    const QDateTime& at = *token.lastUsedAt;
    QString text = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The format string writes no zone, so UTC times get their "Z" here; a time in another spec is
    // printed without a suffix.
    if (at.timeSpec() == Qt::UTC)
        text += QLatin1Char('Z');
    return QStringLiteral("Último uso: ") + text;
}

// ---------------------------------------------------------------- model


QVariant ApiTokenListModel::data(const QModelIndex& index, int role) const
{
    const ApiToken* t = at(index);
    if (!t)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return t->name;
    case Qt::AccessibleDescriptionRole:
    case SubtitleRole:
        return apiTokenSubtitle(*t);
    case IdRole:
        return t->id;
    case RevokedRole:
        return t->revoked();
    default:
        return {};
    }
}

// ---------------------------------------------------------------- delegate

QSize ApiTokenRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const theme::AppTheme& t = theme::currentTheme();
    // Two text lines plus 20 of padding, but never under 56: line heights of 24 and 20 give 64,
    // while 18 and 16 give 54 and are raised to 56.
    const int h = QFontMetrics(t.font(theme::TextRole::bodyLarge)).height()
                  + QFontMetrics(t.font(theme::TextRole::bodyMedium)).height();
    return {option.rect.width() > 0 ? option.rect.width() : 360, std::max(56, h + 20)};
}

// The square button, centred vertically and kPadX in from the right. For a row at 0,0 of 400 × 64,
// right() is 399 and the centre y is 31, so the button is 36 × 36 at (347, 13). The click handler
// tests the same rectangle, so a change here moves both.
QRect ApiTokenRowDelegate::revokeRect(const QRect& row)
{
    return QRect(row.right() - kPadX - kButton, row.center().y() - kButton / 2, kButton, kButton);
}

void ApiTokenRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::AppTheme& t = theme::currentTheme();
    const QRect row = option.rect;
    const bool revoked = index.data(ApiTokenListModel::RevokedRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, theme::withAlpha(t.colors.onSurface, 0.05));
    const QColor grey = QColor::fromRgba(theme::named::grey);
    ui::paintIcon(*painter, revoked ? ui::Icon::keyOff : ui::Icon::key,
                  QRectF(row.left() + kPadX, row.center().y() - kIcon / 2.0, kIcon, kIcon),
                  revoked ? grey : t.colors.onSurfaceVariant);
    const int left = row.left() + kPadX + kIcon + kPadX;
    // A revoked row has no button, so its text may run on to the padding. In a 400 wide row at x 0
    // the text starts at 56 and ends at 383 when revoked, at 331 otherwise.
    const int right = (revoked ? row.right() - kPadX : revokeRect(row).left() - kPadX);
    QFont title = t.font(theme::TextRole::bodyLarge);
    title.setStrikeOut(revoked);
    const QFont sub = t.font(theme::TextRole::bodyMedium);
    const int titleH = QFontMetrics(title).height();
    const int subH = QFontMetrics(sub).height();
    // Title and subtitle are centred as one block, so y is the top of the title and the subtitle
    // follows directly below it.
    int y = row.center().y() - (titleH + subH) / 2;
    painter->setFont(title);
    painter->setPen(revoked ? grey : t.colors.onSurface);
    painter->drawText(QRect(left, y, right - left, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, right - left));
    y += titleH;
    painter->setFont(sub);
    painter->setPen(t.colors.onSurfaceVariant);
    painter->drawText(QRect(left, y, right - left, subH), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(ApiTokenListModel::SubtitleRole).toString());
    // The 7 pixel inset draws a 22 pixel icon inside the 36 pixel hit area.
    if (!revoked)
        ui::paintIcon(*painter, ui::Icon::deleteOutline, QRectF(revokeRect(row)).adjusted(7, 7, -7, -7),
                      t.colors.onSurfaceVariant);
    ui::paintRowDivider(*painter, row, index.row() == index.model()->rowCount() - 1);
    ui::paintRowFocus(*painter, row, (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected));
    painter->restore();
}

// ---------------------------------------------------------------- dialogs

NewTokenDialog::NewTokenDialog(QWidget* parent) : ui::AppDialog(parent, QStringLiteral("Nuevo token"))
{
    const theme::AppTheme& t = theme::currentTheme();
    setMinimumWidth(360);
    QVBoxLayout* layout = contentLayout();
    layout->addWidget(ui::plainText(QStringLiteral("Nombre"), t.font(theme::TextRole::labelLarge), t.colors.onSurface, this));
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(QStringLiteral("Para qué lo vas a usar"));
    name_->setAccessibleName(QStringLiteral("Nombre"));
    layout->addWidget(name_);
    cancel_ = addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text);
    create_ = addAction(QStringLiteral("Crear"), theme::ButtonKind::filled);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(create_, &QPushButton::clicked, this, [this] {
        // The result is set nowhere else, so a dialog closed in another way leaves it empty. A
        // blank name gives an empty string here, which ApiTokensScreen::create() treats like a
        // cancel.
        result_ = name_->text().trimmed();
        accept();
    });
    // Return goes through the button's click, so both ways of confirming store the trimmed name
    // before accepting.
    connect(name_, &QLineEdit::returnPressed, create_, &QAbstractButton::click);
    name_->setFocus();
}

TokenCreatedDialog::TokenCreatedDialog(const SecretText& token, QWidget* parent)
    : ui::AppDialog(parent, QStringLiteral("Token creado"))
{
    const theme::AppTheme& t = theme::currentTheme();
    setMinimumWidth(360);
    QVBoxLayout* layout = contentLayout();
    layout->addWidget(ui::plainText(QStringLiteral("Cópialo ahora — no se vuelve a mostrar."),
                                    t.font(theme::TextRole::bodyMedium), t.colors.onSurface, this, true));
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    // Selecting by mouse and keyboard stays possible, so part of the text can be taken by hand;
    // read-only keeps it from being altered before the button copies it.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono(QStringLiteral("Courier"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(12);
    text_->setFont(mono);
    text_->setPlainText(token.reveal());
    // Caps the view at about four lines of the monospace font, so the dialog stays small whatever
    // the token's length.
    text_->setMaximumHeight(QFontMetrics(mono).height() * 4);
    text_->setAccessibleName(QStringLiteral("Token"));
    layout->addWidget(text_);
    copy_ = addAction(QStringLiteral("Copiar y cerrar"), theme::ButtonKind::filled);
    connect(copy_, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(text_->toPlainText());
        accept();
    });
    copy_->setFocus();
}

// ---------------------------------------------------------------- screen

namespace {

// Starts the flow from a signal handler that cannot await it. A QCoro task begins running at once
// and carries on when its Task object is dropped. The pointer is a by-value parameter and so lives
// in the coroutine's frame.
QCoro::Task<void> startCreate(QPointer<ApiTokensScreen> page)
{
    if (page)
        co_await page->create();
}

// The token is taken by value because the caller's pointer leads into the model, whose records may
// be replaced while the confirmation is open.
QCoro::Task<void> startRevoke(QPointer<ApiTokensScreen> page, ApiToken token)
{
    if (page)
        co_await page->revoke(std::move(token));
}

} // namespace

ApiTokensScreen::ApiTokensScreen(QWidget* parent) : ConsumerWidget(parent)
{
    setObjectName(QStringLiteral("ApiTokensScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Tokens de API"), [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    frame_->setEmptyView(new EmptyState(ui::Icon::key, QStringLiteral("Sin tokens"),
                                        QStringLiteral("Crea uno para usar la API desde otra herramienta")));
    model_ = new ApiTokenListModel(this);
    list_ = new ui::RowListView;
    list_->setItemDelegate(new ApiTokenRowDelegate(list_));
    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Tokens de API"));
    // A negative x skips the hit test, so an activation without a point inside the row goes
    // straight to the revoke question. With a real position only the button's rectangle counts,
    // and a click elsewhere on the row does nothing. Revoked tokens are ignored either way.
    connect(list_, &ui::RowListView::rowActivated, this, [this](const QModelIndex& index, const QPoint& pos) {
        const ApiToken* token = model_->at(index);
        if (!token || token->revoked())
            return;
        if (pos.x() < 0 || ApiTokenRowDelegate::revokeRect(list_->visualRect(index)).contains(pos))
            startRevoke(this, *token);
    });
    frame_->setContent(list_);

    auto* add = new QToolButton(this);
    add->setIcon(ui::makeIcon(ui::Icon::add, t.colors.onPrimaryContainer));
    add->setIconSize(QSize(24, 24));
    add->setFixedSize(kFab, kFab);
    add->setToolTip(QStringLiteral("Nuevo token"));
    add->setAccessibleName(QStringLiteral("Nuevo token"));
    ui::setStyleSheetIfChanged(add, QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; }"
                                                   "QToolButton:disabled { background: %2; }")
                                        .arg(t.colors.primaryContainer.name(), t.colors.surfaceContainerHigh.name()));
    connect(add, &QToolButton::clicked, this, [this] { startCreate(this); });
    // The button is in no layout: it floats above the frame, and placeAddButton() has to move it
    // after each resize.
    add_ = add;
    add_->raise();
}

void ApiTokensScreen::resizeEvent(QResizeEvent* event)
{
    ConsumerWidget::resizeEvent(event);
    placeAddButton();
}

void ApiTokensScreen::placeAddButton()
{
    // Keeps the button one spacing from the right and bottom edges. Raising it again keeps it
    // above sibling widgets stacked over it in the meantime.
    add_->move(width() - kFab - theme::spacing::l, height() - kFab - theme::spacing::l);
    add_->raise();
}

void ApiTokensScreen::rebuild()
{
    const auto tokens = watch(apiTokensProvider);
    // The value is tested before the error, so a state that carries both keeps the list on screen
    // instead of replacing it with the error page.
    if (const auto* list = tokens.valueOrNull()) {
        model_->setRecords(*list);
        if (list->isEmpty())
            frame_->showEmpty();
        else
            frame_->showContent();
    } else if (tokens.hasError()) {
        frame_->showError(humanizeError(tokens.error()), [this] { refresh(); });
    } else {
        frame_->showLoading();
    }
    placeAddButton();
}

void ApiTokensScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(apiTokensProvider);
}

// Keeps the flag and the button in step: the flag stops a direct call of create(), the disabled
// button stops the click.
void ApiTokensScreen::setBusy(bool busy)
{
    busy_ = busy;
    add_->setEnabled(!busy);
}

// Asks for a name, creates the token, reloads the list and shows the secret once. Waits that can
// outlive the screen are followed by a test of self, and members are reached through it from then
// on.
QCoro::Task<void> ApiTokensScreen::create()
{
    if (busy_)
        co_return;
    QPointer<ApiTokensScreen> self(this);
    // The dialog is a child of the screen and dies with it, so it too needs a guarded pointer
    // during the wait.
    QPointer<NewTokenDialog> ask = new NewTokenDialog(this);
    co_await openAndWait(ask);
    if (!self || !ask)
        co_return;
    // The name is copied out before the dialog is handed over for deletion.
    const std::optional<QString> name = ask->result();
    ask->deleteLater();
    if (!name || name->isEmpty())
        co_return;
    state::Container* c = container();
    if (!c)
        co_return;
    ApiClient* api = c->read(apiClientProvider);
    // Set only after the last early return, so no path leaves the screen busy without reaching the
    // reset at the end.
    setBusy(true);
    try {
        std::optional<SecretText> token;
        // The failure is kept aside so that the list is reloaded after success and failure alike;
        // it is then rethrown to the outer handler, which shows the message.
        std::exception_ptr refused;
        try {
            token = co_await createApiToken(api, *name);
        } catch (...) {
            refused = std::current_exception();
        }
        if (self)
            self->refresh();
        if (refused)
            std::rethrow_exception(refused);
        if (self && token) {
            QPointer<TokenCreatedDialog> shown = new TokenCreatedDialog(*token, self);
            // The dialog has taken the text by now. Dropping this copy keeps the coroutine's frame
            // from holding the secret for as long as the dialog stays open.
            token.reset();
            co_await openAndWait(shown);
            // The dialog may have been destroyed together with the screen during the wait.
            if (shown)
                shown->deleteLater();
        }
    } catch (...) {
        const QString text = humanizeError(std::current_exception());
        if (self)
            showErrorSnack(self, text);
    }
    // Reached after success and failure alike. On success this is after the token dialog has
    // closed, so no second token can be started while the first is still being shown.
    if (self)
        self->setBusy(false);
}

// Asks, then revokes on the server. The row is not changed locally: it turns to "Revocado" only
// when the refreshed list arrives, and after a failure it stays as it was.
QCoro::Task<void> ApiTokensScreen::revoke(ApiToken token)
{
    QPointer<ApiTokensScreen> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("\"") + token.name + QStringLiteral("\" dejará de funcionar de inmediato. No se puede deshacer.");
    options.cancelLabel = QStringLiteral("Cancelar");
    options.confirmLabel = QStringLiteral("Revocar");
    options.isDestructive = false;
    // Cancel is made the default answer because revoking cannot be undone.
    options.cancelIsDefault = true;
    const std::optional<bool> answer = co_await showConfirmDialog(this, QStringLiteral("¿Revocar token?"), options);
    // A dialog dismissed without an answer gives an empty optional, which also differs from true,
    // so only an explicit confirmation goes on.
    if (!self || answer != true)
        co_return;
    state::Container* c = container();
    if (!c)
        co_return;
    ApiClient* api = c->read(apiClientProvider);
    try {
        co_await revokeApiToken(api, token.id);
        if (self)
            self->refresh();
    } catch (...) {
        const QString text = humanizeError(std::current_exception());
        if (self)
            showErrorSnack(self, text);
    }
}

} // namespace qm
