/*
 * Edits a board's settings, manages its linked WhatsApp sessions and deletes the board.
 * BoardEditScreen::rebuild() fills the fields from the first loaded board and afterwards refreshes
 * just the read-only rows, so a reload does not overwrite unsaved input. save() gathers the fields
 * into a BoardUpdate, while WhatsappSessionsSection works apart from that form: linking and
 * unlinking take effect at once. Clicks start small free coroutines that hold a QPointer, and the
 * methods check it again after their waits. Operations run through outcomeOf(), which turns
 * exceptions into a value, and busy_ keeps saving and deleting from overlapping.
 */
#include "features/boards/screens/board_edit_screen.h"

#include "core/models/board.h"
#include "core/models/whatsapp_records.h"
#include "features/boards/api/failure_text.h"
#include "features/boards/screens/create_board_sheet.h"
#include "features/boards/screens/row_page.h"
#include "features/boards/state/board_detail_notifier.h"
#include "features/boards/state/board_page_rules.h"
#include "features/boards/state/boards_provider.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/widgets/session_picker_sheet.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain-shadow QFrame draws its line in the foreground colour, so "color" is what tints it.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::currentTheme().colors.outlineVariant.name()));
    return line;
}

// A row of an icon, a title and a subtitle; `onClick` makes it a button
// (with a chevron at its end).
class InfoRow : public QWidget {
public:
    InfoRow(ui::Icon icon, const QString& title, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), onClick_(std::move(onClick))
    {
        const theme::AppTheme& t = theme::currentTheme();
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(0, 8, 0, 8);
        h->setSpacing(16);
        h->addWidget(new ui::IconView(icon, 24, t.colors.onSurfaceVariant, this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(title, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, this));
        subtitle_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this);
        subtitle_->hide();
        texts->addWidget(subtitle_);
        h->addLayout(texts, 1);
        setAccessibleName(title);
        // Tests the member, because the parameter of nearly the same name has already been moved
        // from. Without a handler the row gets no chevron, no hand cursor and no keyboard focus.
        if (onClick_) {
            h->addWidget(new ui::IconView(ui::Icon::chevronRight, 24, t.colors.onSurfaceVariant, this));
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
        }
    }

    QLabel* subtitle() const { return subtitle_; }
    void setSubtitle(const QString& text)
    {
        subtitle_->setText(text);
        subtitle_->setVisible(!text.isEmpty());
    }

protected:
    // Acts on release, and only inside the row, so dragging the pointer away before letting go
    // cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (onClick_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick_();
    }
    // Gives a clickable row the keys of a button; other keys, and all keys on a row without a
    // handler, go on to QWidget.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (onClick_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
            onClick_();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onClick_;
    QLabel* subtitle_;
};

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    return ui::plainText(text, t.font(theme::TextRole::labelLarge), t.colors.onSurfaceVariant, parent);
}

// How an operation ended: its failure, or none when it succeeded. (A task
// cannot carry an exception_ptr as its value.)
struct Outcome {
    // A null pointer means success, so callers can test it like a bool.
    std::exception_ptr failure;
};

// Awaits the operation and captures whatever it throws. Callers can then restore their state and
// check their QPointer in one straight path for success and failure, and can go on using co_await,
// which C++ forbids inside a catch block.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<void> operation)
{
    Outcome outcome;
    try {
        co_await std::move(operation);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// This and the three coroutines below take their QPointer by value, so it lives in the coroutine
// frame and not in the lambda of the click that started them. A widget that is already gone makes
// them end without doing anything.
QCoro::Task<void> saveFrom(QPointer<BoardEditScreen> screen)
{
    if (screen)
        co_await screen->save();
}

QCoro::Task<void> deleteFrom(QPointer<BoardEditScreen> screen)
{
    if (screen)
        co_await screen->deleteBoard();
}

QCoro::Task<void> pickFrom(QPointer<WhatsappSessionsSection> section)
{
    if (section)
        co_await section->openSessionPicker();
}

// The link is also taken by value, since the row it came from may be rebuilt while the
// confirmation is open.
QCoro::Task<void> unlinkFrom(QPointer<WhatsappSessionsSection> section, BoardWhatsappLink link)
{
    if (section)
        co_await section->unlink(std::move(link));
}

} // namespace

// ---------------------------------------------------------------- linked lines

WhatsappSessionsSection::WhatsappSessionsSection(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    const theme::AppTheme& t = theme::currentTheme();
    setObjectName(QStringLiteral("whatsappSessionsSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ui::IconView(ui::Icon::chatBubble, 20, t.colors.onSurface, this));
    header->addWidget(ui::plainText(QStringLiteral("WhatsApp Sessions"), t.font(theme::TextRole::titleSmall),
                                    t.colors.onSurface, this));
    header->addStretch(1);
    layout->addLayout(header);

    auto* bar = new QProgressBar(this);
    // The range 0 to 0 turns the bar into a busy indicator.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    progress_ = bar;
    layout->addWidget(progress_);
    message_ = ui::plainText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this, true);
    message_->setObjectName(QStringLiteral("sessionsMessage"));
    message_->hide();
    layout->addWidget(message_);
    rowsBox_ = new QWidget(this);
    rows_ = new QVBoxLayout(rowsBox_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    layout->addWidget(rowsBox_);

    auto* link = new ui::PushButton(QStringLiteral("Link session"), theme::ButtonKind::text, this);
    link->setObjectName(QStringLiteral("linkSession"));
    link->setIcon(ui::makeIcon(ui::Icon::add, t.colors.primary));
    const QPointer<WhatsappSessionsSection> self(this);
    // The returned task is dropped on purpose: a QCoro coroutine runs on to its end without its
    // Task object.
    connect(link, &QPushButton::clicked, this, [self] { pickFrom(self); });
    // Hidden until rebuild() has the links, because the picker's list depends on knowing which
    // sessions are already linked.
    link->hide();
    layout->addWidget(link, 0, Qt::AlignLeft);
    link_ = link;
}

// Shows one of three states: loading, failed without any value, or the list. A value takes
// precedence over an error, so a failed refresh that still carries the old links keeps them on
// screen.
void WhatsappSessionsSection::rebuild()
{
    const theme::AppTheme& t = theme::currentTheme();
    const auto links = watch(boardWhatsappSessionsProvider(boardId_));
    progress_->setVisible(!links.hasValue() && !links.hasError());
    if (!links.hasValue()) {
        clearRows(rows_);
        // Forgotten together with the rows, so that shown_ and shownRows() keep matching what is
        // on screen.
        shown_.clear();
        link_->hide();
        if (links.hasError()) {
            message_->setText(QStringLiteral("Error: ") + links.errorMessage());
            ui::setTextColor(message_, t.colors.error);
            message_->show();
        } else {
            message_->hide();
        }
        return;
    }
    link_->show();
    const QList<BoardWhatsappLink>& list = links.value();
    // Updated before the early return below, so linkableSessions() works from the latest links
    // even when the rows are not rebuilt.
    linkedSessionIds_.clear();
    for (const BoardWhatsappLink& l : list)
        linkedSessionIds_ << l.sessionId;
    if (list.isEmpty()) {
        message_->setText(QStringLiteral("No WhatsApp sessions linked"));
        ui::setTextColor(message_, t.colors.onSurfaceVariant);
        message_->show();
    } else {
        message_->hide();
    }
    // Leaves the rows alone when nothing changed. The row count is compared as well, so equal data
    // with missing rows still leads to a rebuild.
    if (list == shown_ && rows_->count() == list.size())
        return;
    shown_ = list;
    clearRows(rows_);
    const QPointer<WhatsappSessionsSection> self(this);
    for (const BoardWhatsappLink& l : list) {
        auto* row = new QWidget(rowsBox_);
        row->setObjectName(QStringLiteral("sessionRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(16);
        h->addWidget(new ui::IconView(ui::Icon::tree, 20, t.colors.onSurfaceVariant, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = ui::plainText(l.sessionId, t.font(theme::TextRole::bodyLarge), t.colors.onSurface, row);
        title->setWordWrap(false);
        texts->addWidget(title);
        // Phone number and status are both optional; those present and not empty are joined. With
        // both the text reads "number · status", with the status alone there is no separator, and
        // with neither the second line is left out.
        QStringList facts;
        for (const auto& fact : {l.phoneNumber, l.status})
            if (fact && !fact->isEmpty())
                facts << *fact;
        if (!facts.isEmpty())
            texts->addWidget(ui::plainText(facts.join(QStringLiteral(" · ")), t.font(theme::TextRole::bodyMedium),
                                           t.colors.onSurfaceVariant, row));
        h->addLayout(texts, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("unlinkSession"));
        remove->setIcon(ui::makeIcon(ui::Icon::deleteOutline, t.colors.onSurfaceVariant));
        remove->setToolTip(QStringLiteral("Unlink"));
        remove->setAccessibleName(QStringLiteral("Unlink ") + l.sessionId);
        remove->setAutoRaise(true);
        // Captures the link by value: l refers into a list that is local to this call and gone by
        // the time of a click.
        connect(remove, &QToolButton::clicked, this, [self, l] { unlinkFrom(self, l); });
        h->addWidget(remove);
        rows_->addWidget(row);
    }
}

// Reports the session ids from shown_, the list the rows were built from, in the same order.
QStringList WhatsappSessionsSection::shownRows() const
{
    QStringList rows;
    for (const BoardWhatsappLink& l : shown_)
        rows << l.sessionId;
    return rows;
}

// Offers the known sessions minus the linked ones: with A, B and C known and B linked, it returns
// A and C. Without a container or loaded sessions the result is empty, and the picker then has its
// "No available sessions" text to show.
QList<WhatsappSession> WhatsappSessionsSection::linkableSessions() const
{
    state::Container* c = container();
    if (!c)
        return {};
    const auto sessions = c->read(sessionsProvider);
    QList<WhatsappSession> offered;
    if (!sessions.hasValue())
        return offered;
    for (const WhatsappSession& s : sessions.value())
        if (!linkedSessionIds_.contains(s.sessionId))
            offered.append(s);
    return offered;
}

QCoro::Task<void> WhatsappSessionsSection::openSessionPicker()
{
    const QPointer<WhatsappSessionsSection> self(this);
    // Copied before the wait so that the code after it does not need this object to find the
    // provider.
    const QString boardId = boardId_;
    QList<WhatsappSession> offered = linkableSessions();
    // The texts are named locals, so they live in the coroutine frame for as long as the sheet is
    // open.
    const QString empty = QStringLiteral("No available sessions to link.");
    const QString title = QStringLiteral("Link WhatsApp Session");
    const std::optional<WhatsappSession> chosen = co_await showSessionPickerSheet(this, empty, std::move(offered), title);
    // The section may be gone once the sheet closes; the container is therefore taken from self,
    // and a null one ends the operation like a cancelled choice.
    state::Container* c = self ? self->container() : nullptr;
    if (!chosen || !c)
        co_return;
    // Linking uses the session's id, whereas the filter in linkableSessions() compares sessionId;
    // the two fields are not interchangeable.
    const Outcome done = co_await outcomeOf(c->notifier(boardWhatsappSessionsProvider(boardId)).link(chosen->id));
    const std::exception_ptr failure = done.failure;
    // The link may be made after the page has closed, in which case a failure has no place to be
    // shown.
    if (failure && self)
        showErrorSnack(self, failureText(failure));
}

// Asks for confirmation, naming the session, and then removes the link. As in openSessionPicker(),
// everything after a wait goes through self.
QCoro::Task<void> WhatsappSessionsSection::unlink(BoardWhatsappLink link)
{
    const QPointer<WhatsappSessionsSection> self(this);
    const QString boardId = boardId_;
    ConfirmOptions options;
    options.content = link.sessionId;
    options.confirmLabel = QStringLiteral("Unlink");
    const QString title = QStringLiteral("Unlink session?");
    const std::optional<bool> yes = co_await showConfirmDialog(this, title, options);
    state::Container* c = self ? self->container() : nullptr;
    // An optional without a value also compares unequal to true, so dismissing the dialog stops
    // here just like refusing.
    if (yes != true || !c)
        co_return;
    // Identifies the link record by its own id, not by the session's.
    const Outcome done = co_await outcomeOf(c->notifier(boardWhatsappSessionsProvider(boardId)).unlink(link.id));
    const std::exception_ptr failure = done.failure;
    if (failure && self)
        showErrorSnack(self, failureText(failure));
}

// ---------------------------------------------------------------- the page

const std::vector<std::pair<QString, QString>>& BoardEditScreen::boardTypes()
{
    // Pairs of the stored value and the text shown for it, built once; their order is the order in
    // the combo box.
    static const std::vector<std::pair<QString, QString>> types{
        {QStringLiteral("none"), QStringLiteral("None (regular board)")},
        {QStringLiteral("lead_generation"), QStringLiteral("Lead generation")},
        {QStringLiteral("support"), QStringLiteral("Support")},
    };
    return types;
}

// Builds the whole form once and leaves it behind the loading state; rebuild() supplies the data.
// The parameters are moved into members here, so the body has to use boardId_, go_ and back_.
BoardEditScreen::BoardEditScreen(QString boardId, std::function<void(const QString&)> go, std::function<void()> back,
                                 QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId)), go_(std::move(go)), back_(std::move(back))
{
    const theme::AppTheme& t = theme::currentTheme();
    frame_ = fillWithFrame(this, QStringLiteral("Edit Board"), [this] {
        if (back_)
            back_();
    });
    const QPointer<BoardEditScreen> self(this);

    save_ = new ui::PushButton(QStringLiteral("Save"), theme::ButtonKind::text, frame_);
    save_->setObjectName(QStringLiteral("saveBoard"));
    // A child of the button and outside any layout, so setBusy() has to place it by hand.
    saveSpinner_ = new ui::ProgressCircle(16, 2, t.colors.primary, save_);
    saveSpinner_->hide();
    connect(save_, &QPushButton::clicked, this, [self] { saveFrom(self); });
    frame_->addAction(save_);

    QVBoxLayout* column = setScrollingForm(frame_);
    QWidget* body = column->parentWidget();

    column->addWidget(fieldLabel(QStringLiteral("Name *"), body));
    name_ = new QLineEdit(body);
    name_->setObjectName(QStringLiteral("boardName"));
    name_->setAccessibleName(QStringLiteral("Name"));
    column->addWidget(name_);
    nameError_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, body);
    nameError_->hide();
    column->addWidget(nameError_);
    // Removes the "Name is required" message as soon as the name holds something other than
    // spaces.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty())
            nameError_->hide();
    });
    // Uses click() so that Return is ignored while the button is disabled during a save.
    connect(name_, &QLineEdit::returnPressed, save_, &QPushButton::click);

    column->addWidget(fieldLabel(QStringLiteral("Description"), body));
    description_ = new QPlainTextEdit(body);
    description_->setObjectName(QStringLiteral("boardDescription"));
    description_->setAccessibleName(QStringLiteral("Description"));
    // Tab moves on to the next field, as in the single-line inputs, and is not typed into the
    // description.
    description_->setTabChangesFocus(true);
    // Room for three lines of text plus 26 pixels: a line spacing of 20 gives 60 + 24 + 2 = 86.
    description_->setFixedHeight(3 * QFontMetrics(description_->font()).lineSpacing() + 2 * 12 + 2);
    column->addWidget(description_);

    column->addWidget(fieldLabel(QStringLiteral("Color"), body));
    auto* swatchRow = new QWidget(body);
    auto* wrap = new ui::WrapLayout(swatchRow, 12);
    for (const QString& color : CreateBoardSheet::swatchColors()) {
        auto* swatch = new ColorSwatch(color, swatchRow);
        wrap->addWidget(swatch);
        // The vector is for lookup in chooseColor(); the swatches belong to swatchRow as their
        // parent.
        swatches_.push_back(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { chooseColor(color); });
    }
    column->addWidget(swatchRow);

    projects_ = new QCheckBox(QStringLiteral("Vexa Projects"), body);
    projects_->setObjectName(QStringLiteral("projectsSwitch"));
    column->addWidget(projects_);

    column->addWidget(fieldLabel(QStringLiteral("Board type"), body));
    type_ = new QComboBox(body);
    type_->setObjectName(QStringLiteral("boardType"));
    type_->setAccessibleName(QStringLiteral("Board type"));
    // The label is what the user sees and the value is stored as item data, which chooseType()
    // searches and the handler below reads back.
    for (const auto& [value, label] : boardTypes())
        type_->addItem(label, value);
    // activated() fires on a choice by the user and not on setCurrentIndex(), so chooseType() can
    // set the index without calling itself again.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        chooseType(index < 0 ? QStringLiteral("none") : type_->itemData(index).toString());
    });
    column->addWidget(type_);

    // Holds the checkbox and its caption together, so that chooseType() can hide both at once.
    captureBox_ = new QWidget(body);
    auto* capture = new QVBoxLayout(captureBox_);
    capture->setContentsMargins(0, 0, 0, 0);
    capture->setSpacing(2);
    capture_ = new QCheckBox(QStringLiteral("Capture WhatsApp group chats"), captureBox_);
    capture_->setObjectName(QStringLiteral("captureSwitch"));
    capture->addWidget(capture_);
    capture->addWidget(ui::plainText(QStringLiteral("Create cards from group conversations"),
                                     t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, captureBox_));
    column->addWidget(captureBox_);

    // No handler is passed, so this row and the tickets row merely inform. They stay hidden until
    // showFacts() finds something to tell.
    auto* agents = new InfoRow(ui::Icon::robot, QStringLiteral("Agentes (LLM)"), nullptr, body);
    agents_ = agents;
    agentsText_ = agents->subtitle();
    agents_->hide();
    column->addWidget(agents_);
    auto* tickets = new InfoRow(ui::Icon::label, QStringLiteral("Intake de tickets"), nullptr, body);
    tickets_ = tickets;
    ticketsText_ = tickets->subtitle();
    tickets_->hide();
    column->addWidget(tickets_);

    // Replaces this page, so that going back from the members leads to the board.
    members_ = new InfoRow(ui::Icon::people, QStringLiteral("Members"), [self] {
        if (self && self->go_)
            self->go_(boardSubRoute(self->boardId_, QStringLiteral("members")));
    }, body);
    members_->setObjectName(QStringLiteral("membersRow"));
    column->addWidget(members_);

    column->addWidget(divider(body));
    sessions_ = new WhatsappSessionsSection(boardId_, body);
    column->addWidget(sessions_);
    column->addWidget(divider(body));

    delete_ = new ui::PushButton(QStringLiteral("Delete Board"), theme::ButtonKind::outlined, body);
    delete_->setObjectName(QStringLiteral("deleteBoard"));
    delete_->setIcon(ui::makeIcon(ui::Icon::deleteOutline, t.colors.error));
    // arg() replaces both occurrences of %1, so one colour serves the text and the border.
    delete_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(t.colors.error.name()));
    connect(delete_, &QPushButton::clicked, this, [self] { deleteFrom(self); });
    column->addWidget(delete_);
    column->addStretch(1);
    frame_->showLoading();
    const QString id = boardId_;
    // Captures a copy of the id, not this page. The same action serves the refresh key and the
    // load state shown by rebuild().
    refetch_ = refetchFrom(this, [id](state::Container& c) { c.invalidate(boardDetailProvider(id)); });
    onRefreshKey(this, refetch_);
}

void BoardEditScreen::rebuild()
{
    const auto board = watch(boardDetailProvider(boardId_));
    // Until there is a board to show, the frame displays the load state and the fields stay
    // untouched.
    if (!showLoadState(frame_, board, refetch_))
        return;
    // Filled from the first loaded board alone; repeating it on later rebuilds would wipe out what
    // the user has typed.
    if (!filled_)
        fillFrom(board.value());
    showFacts(board.value());
    frame_->showContent();
}

// Copies the board into the form and into color_ and boardType_, which save() reads in place of
// the widgets.
void BoardEditScreen::fillFrom(const Board& board)
{
    filled_ = true;
    name_->setText(board->name);
    description_->setPlainText(board->description.value_or(QString()));
    // A board without a colour leaves color_ unset, and it is sent that way unless a swatch is
    // picked.
    color_.reset();
    if (board->color)
        chooseColor(*board->color);
    projects_->setChecked(board->enableVexaProjects);
    chooseType(board->boardType);
    capture_->setChecked(board->captureGroupChats);
}

// Refreshes the rows the user cannot edit. It runs on every rebuild with a loaded board, since
// there is no input here to lose.
void BoardEditScreen::showFacts(const Board& board)
{
    agents_->setVisible(board->llmProvider.has_value());
    // "anthropic" has its own fixed text. Any other provider is shown as OpenAI-compatible with
    // its model, so model "m" gives "OpenAI-compatible · m", and a missing model gives "sin
    // modelo".
    if (board->llmProvider)
        agentsText_->setText(*board->llmProvider == QLatin1String("anthropic")
                                 ? QStringLiteral("Claude (Anthropic)")
                                 : QStringLiteral("OpenAI-compatible · ") + board->llmModel.value_or(QStringLiteral("sin modelo")));
    // InfoRow starts with its subtitle hidden, so showing the row alone would not reveal the text.
    agentsText_->setVisible(board->llmProvider.has_value());
    tickets_->setVisible(board->ticketsEnabled);
    // Host "h" and slug "s" give "h/t/s", and a missing slug leaves "h/t/". Without a host the row
    // just says "Activo".
    if (board->ticketsEnabled)
        ticketsText_->setText(board->ticketPublicHost ? *board->ticketPublicHost + QStringLiteral("/t/") +
                                                            board->ticketPublicSlug.value_or(QString())
                                                      : QStringLiteral("Activo"));
    ticketsText_->setVisible(board->ticketsEnabled);
}

// Remembers the colour before looking for a swatch, so one that matches none is kept and save()
// sends it back unchanged. A stored "#FF0000", for instance, does not tick a swatch written
// "#ff0000".
void BoardEditScreen::chooseColor(const QString& color)
{
    color_ = color;
    // The check mark goes to the swatch written exactly so; a colour in
    // another letter case shows none until a swatch is chosen.
    for (ColorSwatch* swatch : swatches_)
        if (swatch->colorText() == color)
            swatch->setChecked(true);
}

// findData() returns -1 for an unknown value, and setting that index clears the combo box while
// boardType_ keeps the value. The capture option is visible for any type but "none", unknown ones
// included; hiding it does not change its tick.
void BoardEditScreen::chooseType(const QString& value)
{
    boardType_ = value;
    // A stored type that is none of the offered ones shows no choice and is
    // sent back as it is.
    type_->setCurrentIndex(type_->findData(value));
    captureBox_->setVisible(value != QLatin1String("none"));
}

// Locks Save and Delete together, because both act on the same board, and swaps the Save text for
// the spinner.
void BoardEditScreen::setBusy(bool busy)
{
    busy_ = busy;
    save_->setEnabled(!busy);
    save_->setText(busy ? QString() : QStringLiteral("Save"));
    // Without its text the button could shrink; 48 pixels keep room for the 16-pixel spinner.
    save_->setMinimumWidth(busy ? 48 : 0);
    saveSpinner_->setVisible(busy);
    // Centres the spinner on the button's current size: at 48 by 32 it goes to (16, 8).
    if (busy)
        saveSpinner_->move((save_->width() - 16) / 2, (save_->height() - 16) / 2);
    delete_->setEnabled(!busy);
}

// Checks the name, sends all fields in one update and leaves the page on success. On failure the
// page stays open with its input, ready for another try.
QCoro::Task<void> BoardEditScreen::save()
{
    // Guards direct calls too, which do not pass through the disabled button.
    if (busy_)
        co_return;
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        nameError_->setText(QStringLiteral("Name is required"));
        nameError_->show();
        co_return;
    }
    // Checked before setBusy(true), so this early exit cannot leave the page locked.
    state::Container* c = container();
    if (!c)
        co_return;
    nameError_->hide();
    setBusy(true);
    BoardUpdate update;
    update.boardId = boardId_;
    update.name = name;
    update.description = description_->toPlainText().trimmed();
    // Taken from color_ and not from the ticked swatch, as the stored colour may match none of
    // them.
    update.color = color_;
    update.enableVexaProjects = projects_->isChecked();
    update.boardType = boardType_;
    update.captureGroupChats = capture_->isChecked();  // sent whatever the board type

    const QPointer<BoardEditScreen> self(this);
    const Outcome done = co_await outcomeOf(c->notifier(boardsProvider).updateBoard(update));
    const std::exception_ptr failure = done.failure;
    // The update may have gone through although the page is closed; there is then nothing left to
    // unlock or to leave.
    if (!self)
        co_return;
    // Comes before the failure check so that both outcomes unlock the buttons.
    self->setBusy(false);
    if (failure) {
        showErrorSnack(self, failureText(failure));  // the fields stay as they are
        co_return;
    }
    // Drops the cached details, which still hold the values from before the save.
    if (state::Container* now = self->container())
        now->invalidate(boardDetailProvider(self->boardId_));
    // Shown on the window because back_ is about to leave this page.
    showSuccessSnack(self->window(), QStringLiteral("Board updated"));
    if (self->back_)
        self->back_();
}

// Asks first, then deletes the board and moves to the board list, since this board's own pages
// have nothing left to show.
QCoro::Task<void> BoardEditScreen::deleteBoard()
{
    if (busy_)
        co_return;
    const QPointer<BoardEditScreen> self(this);
    ConfirmOptions options;
    options.content = QStringLiteral("This cannot be undone. All columns and cards will be permanently deleted.");
    const QString title = QStringLiteral("Delete Board?");
    const std::optional<bool> yes = co_await showConfirmDialog(this, title, options);
    state::Container* c = self ? self->container() : nullptr;
    // busy_ is tested again because it is not set while the dialog is open, so a save may have
    // started in the meantime.
    if (yes != true || !c || self->busy_)
        co_return;
    self->setBusy(true);
    const Outcome done = co_await outcomeOf(c->notifier(boardsProvider).deleteBoard(self->boardId_));
    const std::exception_ptr failure = done.failure;
    if (!self)
        co_return;
    // Unlocks the page before the result is examined, so a failed deletion can be tried again.
    self->setBusy(false);
    if (failure) {
        showErrorSnack(self, failureText(failure));
        co_return;
    }
    showSuccessSnack(self->window(), QStringLiteral("Board deleted"));
    if (self->go_)
        self->go_(QStringLiteral("/boards"));
}

} // namespace qm::boards
