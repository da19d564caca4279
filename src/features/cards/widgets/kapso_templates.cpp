/*
 * Lets the user choose a message template for a card, fill in its variables and send it. The
 * action button fetches the card's templates and opens the picker sheet over its window; the
 * chosen template closes that sheet and opens the form, whose sent() signal closes it in turn.
 * Fetching and sending are coroutines, so the widgets needed after an await are held in QPointer
 * and checked again. The container is a raw pointer, so alive_, which tracks its context object,
 * is tested before a fetch or a send.
 */
#include "features/cards/widgets/kapso_templates.h"

#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/state/kapso_template_rules.h"
#include "shared/widgets/busy_icon_button.h"
#include "features/cards/widgets/card_action_outcome.h"
#include "features/cards/widgets/sheet_parts.h"
#include "framework/state/container.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

} // namespace

// A card without window data gives false, just like a card whose window is open, so its button
// stays outlined.
bool kapsoWindowClosed(const Card& card)
{
    return card->extras().kapsoWindow && !card->extras().kapsoWindow->open;
}

// ---- KapsoTemplatePickerSheet ----

KapsoTemplatePickerSheet::KapsoTemplatePickerSheet(QList<KapsoTemplate> templates, QWidget* parent)
    : QWidget(parent), templates_(std::move(templates))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(sheetTitle(QStringLiteral("Enviar plantilla"), this));
    search_ = sheetSearchField(QStringLiteral("Buscar plantilla"), this);
    layout->addWidget(search_);
    empty_ = outlineSmall(QStringLiteral("Sin resultados"), this);
    layout->addWidget(empty_);
    // The row counts within shown_, the filtered list, not within templates_. The range check
    // drops a row of -1 or one past the end.
    list_ = sheetList(this, [this](int row) {
        if (row >= 0 && row < shown_.size())
            emit chosen(shown_[row]);
    }, search_);
    layout->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { fill(); });
    // The first fill has to wait until search_, empty_ and list_ exist, because fill() uses all
    // three.
    fill();
    search_->setFocus();
}

// Rebuilds shown_ and the list widget together and in the same order, so row n of the list is
// shown_[n]. Without a match the list gives way to the empty label.
void KapsoTemplatePickerSheet::fill()
{
    shown_ = matchingTemplates(templates_, search_->text());
    list_->clear();
    for (const auto& tpl : shown_) {
        QString text = tpl.name.isEmpty() ? QStringLiteral("(sin nombre)") : tpl.name;
        if (!tpl.category.isEmpty())
            text += QLatin1Char('\n') + tpl.category;
        // Passing list_ to the constructor appends the item and makes the list its owner; the
        // clear() of the next fill deletes it.
        new QListWidgetItem(ui::makeIcon(ui::Icon::chatBubble, QColor(theme::named::green)), text, list_);
    }
    empty_->setVisible(shown_.isEmpty());
    list_->setVisible(!shown_.isEmpty());
}

// ---- KapsoTemplateFormSheet ----

KapsoTemplateFormSheet::KapsoTemplateFormSheet(state::Container* container, QString cardId, QString cardTitle,
                                               KapsoTemplate kapsoTemplate, QWidget* parent)
    : QWidget(parent)
    , container_(container)
    , alive_(container ? container->context() : nullptr)
    , cardId_(std::move(cardId))
    , template_(std::move(kapsoTemplate))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(theme::spacing::s);
    title_ = sheetTitle(template_.name.isEmpty() ? QStringLiteral("Plantilla") : template_.name, this);
    layout->addWidget(title_);
    // Empty parts are skipped before joining, so a lone language "es" gives "es" with no
    // separator, and two empty parts give no label.
    QStringList meta;
    for (const QString& part : {template_.category, template_.language})
        if (!part.isEmpty())
            meta << part;
    if (!meta.isEmpty())
        layout->addWidget(outlineSmall(meta.join(QStringLiteral(" · ")), this));
    const std::optional<QString> prefill = templatePrefill(template_, cardTitle);
    for (int i = 0; i < template_.variables.size(); ++i) {
        const QString& name = template_.variables[i];
        layout->addWidget(ui::plainText(name, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, this));
        auto* field = new QLineEdit(this);
        field->setAccessibleName(name);
        // The prefill goes into the first variable's field only. It is set before textChanged is
        // connected, since updatePreview() writes to preview_, which is created further down.
        if (i == 0 && prefill)
            field->setText(*prefill);
        connect(field, &QLineEdit::textChanged, this, [this] { updatePreview(); });
        connect(field, &QLineEdit::returnPressed, this, [this] { send(); });
        fields_.append({name, field});
        layout->addWidget(field);
    }
    if (template_.variables.isEmpty())
        layout->addWidget(outlineSmall(QStringLiteral("Esta plantilla no tiene variables."), this));
    layout->addSpacing(theme::spacing::xs);
    layout->addWidget(ui::plainText(QStringLiteral("Vista previa"), t().font(theme::TextRole::labelMedium),
                                    t().colors.onSurfaceVariant, this));
    auto* box = new QFrame(this);
    // The name limits the style sheet to this frame, so the labels inside do not take on its
    // background and radius.
    box->setObjectName(QStringLiteral("templatePreview"));
    box->setStyleSheet(QStringLiteral("#templatePreview { background: %1; border-radius: 8px; }")
                           .arg(t().colors.surfaceContainerHigh.name()));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 10, 12, 10);
    // Header and footer are shown as the template holds them; typed values reach the preview_
    // label alone.
    if (template_.header && !template_.header->isEmpty()) {
        QFont font = t().font(theme::TextRole::bodyMedium);
        font.setBold(true);
        boxLayout->addWidget(ui::plainText(*template_.header, font, t().colors.onSurface, box, true));
    }
    preview_ = ui::plainText(QString(), t().font(theme::TextRole::bodyMedium), t().colors.onSurface, box, true);
    preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxLayout->addWidget(preview_);
    if (template_.footer && !template_.footer->isEmpty())
        boxLayout->addWidget(outlineSmall(*template_.footer, box));
    layout->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* send = new ui::BusyIconButton(QStringLiteral("Enviar"), theme::ButtonKind::filled, ui::Icon::send,
                                    t().colors.onPrimary, 16, this);
    send_ = send;
    spinner_ = send->ring();
    // The local button is also called send, so the method has to be reached through this.
    connect(send_, &QPushButton::clicked, this, [this] { this->send(); });
    row->addWidget(send_);
    layout->addLayout(row);
    layout->addStretch(1);
    // Runs once the fields and the label exist, so a prefilled value is already in the first
    // preview.
    updatePreview();
    if (!fields_.isEmpty())
        fields_.first().second->setFocus();
}

QString KapsoTemplateFormSheet::titleText() const
{
    return title_->text();
}

QList<QLineEdit*> KapsoTemplateFormSheet::fields() const
{
    QList<QLineEdit*> out;
    for (const auto& f : fields_)
        out << f.second;
    return out;
}

QList<QPair<QString, QString>> KapsoTemplateFormSheet::values() const
{
    QList<QPair<QString, QString>> out;
    for (const auto& [name, field] : fields_)
        out.append({name, field->text()});
    return out;
}

// The map is keyed by variable name: if two variables share a name, the later field's value wins
// in the preview, while values() still returns both pairs.
void KapsoTemplateFormSheet::updatePreview()
{
    QHash<QString, QString> map;
    for (const auto& [name, value] : values())
        map.insert(name, value);
    preview_->setText(template_.renderPreview(map));
}

// Disabling the fields keeps the text fixed during the send, and sending_ stops a second send()
// that arrives by another way than the button, such as Enter in a field.
void KapsoTemplateFormSheet::setSending(bool sending)
{
    sending_ = sending;
    send_->setBusy(sending);
    for (const auto& f : fields_)
        f.second->setEnabled(!sending);
}

QCoro::Task<void> KapsoTemplateFormSheet::send()
{
    if (sending_ || !container_ || !alive_)
        co_return;
    // The sheet can be destroyed while the send is awaited. The window is held apart from it
    // because the success message comes after sent(), which closes the sheet.
    QPointer<KapsoTemplateFormSheet> self(this);
    const QPointer<QWidget> window = this->window();
    const QString text = templateVariablesText(template_.variables, values());
    setSending(true);
    // The exception is carried out of the handler so that the check on self below covers success
    // and failure alike.
    std::exception_ptr failure;
    try {
        co_await container_->notifier(cardDetailProvider(cardId_)).sendKapsoTemplate(template_.id, text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Unlocks the form with the typed values still in place, so the user can try again.
    if (failure) {
        setSending(false);
        SnackBar::show(this, shownFailure(failure), SnackKind::error);
        co_return;
    }
    // sending_ stays true after a success, so the form cannot send twice while its sheet is
    // closing.
    emit sent();
    if (window)
        SnackBar::show(window, QStringLiteral("Plantilla enviada"), SnackKind::success);
}

// ---- KapsoTemplateAction ----

KapsoTemplateAction::KapsoTemplateAction(state::Container* container, Card card, QWidget* parent)
    : QWidget(parent), container_(container), alive_(container ? container->context() : nullptr), card_(std::move(card))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    // Read once, at construction: a window that opens or closes later shows on the button only
    // when the widget is built again.
    const bool closed = kapsoWindowClosed(card_);
    auto* button = new ui::BusyIconButton(QStringLiteral("Enviar plantilla"),
                                      closed ? theme::ButtonKind::filled : theme::ButtonKind::outlined, ui::Icon::send,
                                      closed ? t().colors.onPrimary : t().colors.primary, 14, this);
    button_ = button;
    button_->setObjectName(QStringLiteral("kapsoTemplateButton"));
    spinner_ = button->ring();
    connect(button_, &QPushButton::clicked, this, [this] { openPicker(); });
    line->addWidget(button_);
    line->addStretch(1);
}

void KapsoTemplateAction::setLoading(bool loading)
{
    loading_ = loading;
    button_->setBusy(loading);
}

// Runs from the click to the opened picker. loading_ turns away a second click while the templates
// are being fetched.
QCoro::Task<void> KapsoTemplateAction::openPicker()
{
    if (loading_ || !container_ || !alive_)
        co_return;
    QPointer<KapsoTemplateAction> self(this);
    const QPointer<QWidget> where(window());
    setLoading(true);
    auto load = container_->notifier(cardDetailProvider(card_->id)).fetchKapsoTemplates();
    // Copies for use after the await, when this widget may be gone and its members with it.
    state::Container* c = container_;
    const QPointer<QObject> alive = alive_;
    const Card card = card_;
    std::optional<QList<KapsoTemplate>> templates = co_await loadOrReport(std::move(load), where);
    // The page may have built this button again meanwhile: the sheets open over its window.
    if (self)
        setLoading(false);
    // No value means the load failed and ends here; a list that loaded but is empty gets its own
    // message below.
    if (!templates || !where || !alive)
        co_return;
    if (templates->isEmpty()) {
        SnackBar::show(where, QStringLiteral("No hay plantillas disponibles"));
        co_return;
    }
    auto* content = new KapsoTemplatePickerSheet(std::move(*templates));
    auto* sheet = new ui::BottomSheet(where, content, 1.0);
    // The lambda captures copies and not this, because the button may be gone by the time the user
    // picks. The sheet is the context object, so the connection ends with it. Window and container
    // are checked again, since either can go away while the picker is open.
    connect(content, &KapsoTemplatePickerSheet::chosen, sheet, [where, c, alive, card, sheet](const KapsoTemplate& chosen) {
        sheet->finish(false);
        if (!where || !alive)
            return;
        auto* form = new KapsoTemplateFormSheet(c, card->id, card->title, chosen);
        auto* next = new ui::BottomSheet(where, form, 1.0);
        connect(form, &KapsoTemplateFormSheet::sent, next, [next] { next->finish(false); });
    });
}

} // namespace qm::cards
