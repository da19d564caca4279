#include "features/boards/screens/lead_rotation_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/boards/screens/late_failure.h"
#include "features/boards/screens/row_page.h"
#include "features/boards/state/rotation_provider.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/user_avatar.h"
#include "shared/widgets/view_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

QString memberName(const RotationMember& m)
{
    return RotationCandidate{m.id, m.name, m.email}.displayName();
}

QToolButton* rowButton(ui::Icon icon, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(ui::makeIcon(icon, theme::currentTheme().colors.onSurfaceVariant));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

LeadRotationScreen::LeadRotationScreen(QString boardId, QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    const theme::AppTheme& t = theme::currentTheme();
    frame_ = fillWithFrame(this, QStringLiteral("Rotación de leads"), [this] { popFromPage(this); });
    QVBoxLayout* column = setScrollingForm(frame_);
    QWidget* body = column->parentWidget();

    enabled_ = new QCheckBox(QStringLiteral("Repartir los leads nuevos entre el equipo"), body);
    enabled_->setObjectName(QStringLiteral("rotationEnabled"));
    connect(enabled_, &QCheckBox::clicked, this, [this](bool on) { setRotationEnabled(on); });
    column->addWidget(enabled_);
    notice_ = ui::plainText(QString(), t.font(theme::TextRole::bodySmall), t.colors.error, body, true);
    notice_->hide();
    column->addWidget(notice_);

    column->addWidget(ui::plainText(QStringLiteral("Estrategia"), t.font(theme::TextRole::labelLarge),
                                    t.colors.onSurfaceVariant, body));
    strategy_ = new QComboBox(body);
    strategy_->setObjectName(QStringLiteral("rotationStrategy"));
    strategy_->setAccessibleName(QStringLiteral("Estrategia"));
    connect(strategy_, &QComboBox::activated, this, [this](int index) {
        chooseStrategy(strategy_->itemData(index).toString());
    });
    column->addWidget(strategy_);

    auto* header = new QHBoxLayout;
    header->addWidget(ui::plainText(QStringLiteral("Miembros de la rotación"), t.font(theme::TextRole::titleSmall),
                                    t.colors.onSurface, body), 1);
    add_ = new QToolButton(body);
    add_->setObjectName(QStringLiteral("addRotationMember"));
    add_->setText(QStringLiteral("Agregar"));
    add_->setIcon(ui::makeIcon(ui::Icon::personAdd, t.colors.primary));
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setAutoRaise(true);
    add_->setMenu(new QMenu(add_));
    header->addWidget(add_);
    column->addLayout(header);

    list_ = new QWidget(body);
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(list_);
    column->addStretch(1);
    frame_->showLoading();
    const QString id = boardId_;
    refetch_ = refetchFrom(this, [id](state::Container& c) { c.invalidate(rotationProvider(id)); });
    onRefreshKey(this, refetch_);
}

void LeadRotationScreen::rebuild()
{
    const auto config = watch(rotationProvider(boardId_));
    if (!showLoadState(frame_, config, refetch_))
        return;
    showConfig(config.value());
    frame_->showContent();
}

void LeadRotationScreen::showConfig(const RotationConfig& config)
{
    const theme::AppTheme& t = theme::currentTheme();
    enabled_->setChecked(config.enabled);
    notice_->setText(QStringLiteral("Ningún miembro activo: los leads nuevos no se asignan a nadie."));
    notice_->setVisible(config.enabled && !config.isArmed());

    strategy_->clear();
    for (const QString& s : config.strategies)
        strategy_->addItem(s, s);
    if (strategy_->findData(config.strategy) < 0)
        strategy_->addItem(config.strategy, config.strategy);
    strategy_->setCurrentIndex(strategy_->findData(config.strategy));

    QMenu* menu = add_->menu();
    menu->clear();
    const QPointer<LeadRotationScreen> self(this);
    for (const RotationCandidate& candidate : config.candidates) {
        QAction* a = menu->addAction(candidate.displayName());
        connect(a, &QAction::triggered, this, [self, candidate] {
            if (self)
                self->addMember(candidate);
        });
    }
    add_->setEnabled(!config.candidates.isEmpty());

    shown_ = config.pool;
    clearRows(rows_);
    if (shown_.isEmpty()) {
        rows_->addWidget(ui::plainText(QStringLiteral("Nadie en la rotación todavía."), t.font(theme::TextRole::bodyMedium),
                                       t.colors.onSurfaceVariant, list_));
        return;
    }
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        const RotationMember member = shown_.at(i);
        auto* row = new QWidget(list_);
        row->setObjectName(QStringLiteral("rotationRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 6, 0, 6);
        h->addWidget(new UserAvatar(memberName(member), member.email.value_or(QString()), std::nullopt, 36, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(memberName(member), t.font(theme::TextRole::bodyLarge), t.colors.onSurface, row));
        texts->addWidget(ui::plainText(QStringLiteral("%1 asignados").arg(member.assignedCount),
                                       t.font(theme::TextRole::bodySmall), t.colors.onSurfaceVariant, row));
        h->addLayout(texts, 1);
        auto* active = new QCheckBox(QStringLiteral("Activo"), row);
        active->setObjectName(QStringLiteral("rotationActive"));
        active->setChecked(member.active);
        connect(active, &QCheckBox::clicked, this, [self, member](bool on) {
            if (self)
                self->setActive(member, on);
        });
        h->addWidget(active);
        QToolButton* up = rowButton(ui::Icon::arrowUpward, QStringLiteral("Subir"), row);
        up->setEnabled(i > 0);
        connect(up, &QToolButton::clicked, this, [self, member] {
            if (self)
                self->moveMember(member, true);
        });
        h->addWidget(up);
        QToolButton* down = rowButton(ui::Icon::arrowUpward, QStringLiteral("Bajar"), row);
        // The same arrow turned over.
        QPixmap pm = ui::makeIcon(ui::Icon::arrowUpward, t.colors.onSurfaceVariant).pixmap(32, 32);
        down->setIcon(QIcon(pm.transformed(QTransform().rotate(180))));
        down->setEnabled(i + 1 < shown_.size());
        connect(down, &QToolButton::clicked, this, [self, member] {
            if (self)
                self->moveMember(member, false);
        });
        h->addWidget(down);
        QToolButton* remove = rowButton(ui::Icon::close, QStringLiteral("Quitar de la rotación"), row);
        connect(remove, &QToolButton::clicked, this, [self, member] {
            if (self)
                self->remove(member);
        });
        h->addWidget(remove);
        rows_->addWidget(row);
    }
}

QStringList LeadRotationScreen::shownRows() const
{
    QStringList rows;
    for (const RotationMember& m : shown_)
        rows << QStringLiteral("%1 (%2, %3 asignados)")
                    .arg(memberName(m), m.active ? QStringLiteral("active") : QStringLiteral("paused"))
                    .arg(m.assignedCount);
    return rows;
}

void LeadRotationScreen::run(QCoro::Task<void> change)
{
    // A refusal leaves the settings as they were: they are read again, so
    // that a switch the user flipped shows the truth.
    const QString board = boardId_;
    reportLateFailure(this, std::move(change),
                      [board](state::Container& c) { c.invalidate(rotationProvider(board)); });
}

void LeadRotationScreen::setRotationEnabled(bool enabled)
{
    if (state::Container* c = container())
        run(c->notifier(rotationProvider(boardId_)).updateConfig(enabled, std::nullopt));
}

void LeadRotationScreen::chooseStrategy(const QString& strategy)
{
    if (state::Container* c = container())
        run(c->notifier(rotationProvider(boardId_)).updateConfig(std::nullopt, strategy));
}

void LeadRotationScreen::addMember(const RotationCandidate& candidate)
{
    if (state::Container* c = container())
        run(c->notifier(rotationProvider(boardId_)).addMember(candidate.id));
}

void LeadRotationScreen::setActive(const RotationMember& member, bool active)
{
    if (state::Container* c = container())
        run(c->notifier(rotationProvider(boardId_)).setActive(member.id, active));
}

void LeadRotationScreen::moveMember(const RotationMember& member, bool up)
{
    if (state::Container* c = container())
        run(c->notifier(rotationProvider(boardId_)).reorder(member.id, up));
}

void LeadRotationScreen::remove(const RotationMember& member)
{
    if (state::Container* c = container())
        run(c->notifier(rotationProvider(boardId_)).removeMember(member.id));
}

} // namespace qm::boards
