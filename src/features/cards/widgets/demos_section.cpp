/*
 * Shows a card's demos as a list and runs the cancelling of one. The registration pairs the demos
 * block with a builder that makes the section from the page's context. The list is never patched:
 * fill() empties it and builds it again from card_ and cancelling_. cancel() therefore shows
 * progress by setting cancelling_ and calling fill(), then clears it and fills once more when the
 * request has ended.
 */
#include "features/cards/widgets/demos_section.h"

#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/card_action_outcome.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "features/demos/screens/book_demo_screen.h"
#include "features/demos/widgets/demo_tile.h"
#include "shared/theme/theme.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

QWidget* buildDemos(const CardSectionContext& context)
{
    // Without facts the section is built as for a non-editor, with no booking button and no cancel
    // on the tiles.
    return new DemosSection(context.container, context.card, context.facts && context.facts->editor, context.push);
}

const CardSectionRegistration registration{CardBlock::demos, &buildDemos};

} // namespace

QString cancelDemoQuestion(const Demo& demo)
{
    const QString host = demo.host ? demo.host->email : QStringLiteral("el anfitrión");
    return QStringLiteral("Google enviará el correo de cancelación a los invitados y el evento se borra del calendario de ")
        + host + QLatin1Char('.');
}

DemosSection::DemosSection(state::Container* container, Card card, bool editor, std::function<void(const QString&)> push,
                           QWidget* parent)
    : QWidget(parent)
    , container_(container)
    , alive_(container ? container->context() : nullptr)
    , card_(std::move(card))
    , editor_(editor)
    , push_(std::move(push))
{
    setObjectName(QStringLiteral("demosSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::xs);
    auto* header = new QHBoxLayout;
    header->addWidget(new SectionHeader(QStringLiteral("Demos"), nullptr, this), 1);
    if (editor_) {
        book_ = new QPushButton(ui::makeIcon(ui::Icon::calendar, t().colors.primary), QStringLiteral("Agendar demo"), this);
        theme::styleButton(book_, theme::ButtonKind::text);
        book_->setFont(theme::AppTheme::font(12, QFont::Medium));
        const QString location = demos::bookDemoLocation(card_->id);
        connect(book_, &QPushButton::clicked, this, [this, location] {
            if (push_)
                push_(location);
        });
        header->addWidget(book_);
    }
    layout->addLayout(header);
    list_ = new QWidget(this);
    new QVBoxLayout(list_);
    list_->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    fill();
}

// Needs list_ and its layout, so the constructor calls it last.
void DemosSection::fill()
{
    QLayout* layout = list_->layout();
    // takeAt hands the item over, and deleting it does not delete its widget, hence the two steps.
    // deleteLater keeps a tile alive until control is back in the event loop, in case one of its
    // own handlers is still running.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    tiles_.clear();
    if (card_->extras().demos.isEmpty()) {
        layout->addWidget(ui::plainText(QStringLiteral("Sin demos agendadas."), t().font(theme::TextRole::bodySmall),
                                        t().colors.outline, list_));
        return;
    }
    QPointer<DemosSection> self(this);
    for (const Demo& demo : card_->extras().demos) {
        // An empty cancelling_ equals no id. While one of three demos is being cancelled, its row
        // is a progress circle and tiles_ holds two tiles.
        if (cancelling_ == demo.id) {
            layout->addWidget(new ui::ProgressCircle(18, 2, {}, list_));
            continue;
        }
        demos::DemoTile::Options options;
        if (editor_)
            options.onCancel = [self, demo] {
                // The demo is captured by value and passed on by value, so cancel() keeps its own
                // copy when fill() removes the tile that started it.
                if (self)
                    self->cancel(demo);
            };
        auto* tile = new demos::DemoTile(demo, options, list_);
        tiles_ << tile;
        layout->addWidget(tile);
    }
}

QCoro::Task<void> DemosSection::cancel(Demo demo)
{
    // cancelling_ is set only after the confirmation, so this turns away a cancel while another
    // one's request is running.
    if (cancelling_ || !container_ || !alive_)
        co_return;
    QPointer<DemosSection> self(this);
    const QPointer<QWidget> window = this->window();
    ConfirmOptions options;
    options.content = cancelDemoQuestion(demo);
    options.confirmLabel = QStringLiteral("Cancelar la demo");
    options.cancelLabel = QStringLiteral("Volver");
    // Copied to locals because the section may be destroyed during either wait, after which no
    // member may be read.
    state::Container* c = container_;
    const QPointer<QObject> alive = alive_;
    const QString cardId = card_->id;
    // Over the window: the page may build the section again while the question is open.
    const auto answer = co_await showConfirmDialog(window, QStringLiteral("Cancelar la demo?"), options);
    // Anything but an explicit yes ends here. alive stands for the container's context, so it is
    // tested before c is used.
    if (answer != true || !alive)
        co_return;
    // A section that has gone only loses its progress circle; the confirmed cancel is still sent
    // and reported over the window.
    if (self) {
        cancelling_ = demo.id;
        fill();
    }
    auto operation = c->notifier(cardDetailProvider(cardId)).cancelDemo(demo.id);
    co_await reportOutcome(std::move(operation), window, QStringLiteral("Demo cancelada"));
    if (!self)
        co_return;
    // Reset before fill(), or the circle would be drawn again. A demo still in card_ gets its tile
    // back, whatever the outcome.
    cancelling_.reset();
    fill();
}

} // namespace qm::cards
