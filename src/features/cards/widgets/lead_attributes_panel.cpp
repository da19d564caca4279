/*
 * Shows a card's lead attributes in sections, as plain values or as fields to edit and save, with
 * an optional bar for how many are filled. The section builder takes the page's one
 * LeadAttributesModel, feeds it the card and puts a new panel on it, so edits outlive the panels.
 * For each property the model keeps a baseline and the current edit; a field is dirty when the two
 * differ as strings. save() sends the dirty fields, moves the baseline of the accepted ones and
 * emits changed(), on which the panel builds itself again. A model destroyed with unsaved edits
 * leaves them as a draft for the card's next model.
 */
#include "features/cards/widgets/lead_attributes_panel.h"

#include "core/forget_account.h"
#include "core/tenant_slug.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/state/card_page_rules.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/card_sections.h"
#include "shared/dialog_wait.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

bool isSelect(const QString& kind)
{
    return kind == QLatin1String("select");
}

bool isMulti(const QString& kind)
{
    return kind == QLatin1String("multiselect");
}

QLabel* small(const QString& text, const QColor& color, QWidget* parent)
{
    return ui::plainText(text, t().font(theme::TextRole::bodySmall), color, parent, true);
}

// Gives nullptr, so no widget, while the board or the facts are missing.
QWidget* buildAttributes(const CardSectionContext& context)
{
    if (!context.board || !context.facts)
        return nullptr;
    const Board& board = *context.board;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::m);
    if (context.facts->layoutFlag) {
        const Completeness completeness
            = fichaCompleteness(board->clientDataGroups, board->cardProperties, storedAttributeValues(context.card));
        if (completeness.total > 0)
            layout->addWidget(new CompletenessBox(completeness, box));
    }
    CardEditorScope scope{context.page, context.container, context.container ? context.container->context() : nullptr,
                          context.card->id, {}};
    LeadAttributesModel* model = LeadAttributesModel::of(context.page);
    // Has to come before the panel is created, because the panel's constructor already builds its
    // fields from the model's baselines and edits.
    model->update(context.card, board->cardProperties);
    LeadAttributesPanel::Setup setup{context.card, board->cardProperties, context.facts->editor,
                                     context.facts->layoutFlag, board->clientDataGroups, board->readOnlyKeys};
    auto* panel = new LeadAttributesPanel(scope, model, std::move(setup), box);
    panel->setObjectName(QStringLiteral("leadAttributesPanel"));
    layout->addWidget(panel);
    return box;
}

// Constructed during static initialisation, which ties the attributes block to buildAttributes
// without a call from elsewhere in this code.
const CardSectionRegistration registration{CardBlock::attributes, &buildAttributes};

// The day picker of a date attribute.
class DateDialog : public ui::AppDialog {
public:
    DateDialog(const QDate& start, QWidget* parent) : AppDialog(parent, QStringLiteral("Fecha"))
    {
        calendar_ = ui::spanishCalendar(this);
        calendar_->setMinimumDate(kAttributeFirstDate);
        calendar_->setMaximumDate(kAttributeLastDate);
        // Set after the minimum and maximum, so the start date is held against the attribute range
        // and not the calendar's default one.
        calendar_->setSelectedDate(start);
        contentLayout()->addWidget(calendar_);
        connect(addAction(QStringLiteral("Cancelar"), theme::ButtonKind::text), &QPushButton::clicked, this,
                &QDialog::reject);
        connect(addAction(QStringLiteral("Aceptar"), theme::ButtonKind::filled), &QPushButton::clicked, this,
                &QDialog::accept);
        // A double click or Enter on a day accepts the dialog, the same as the accept button.
        connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    }
    QDate date() const { return calendar_->selectedDate(); }

private:
    QCalendarWidget* calendar_;
};

// Opens a date field's picker on a click, Enter or Space.
class DateFieldFilter : public QObject {
public:
    DateFieldFilter(QObject* parent, std::function<void()> open) : QObject(parent), open_(std::move(open)) {}

protected:
    // A disabled field lets its events through, so no picker opens during a save. Returning true
    // keeps the handled click or key from reaching the field itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field || !field->isEnabled())
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            open_();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                open_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> open_;
};

} // namespace

// A card without agent state gives an empty hash, so its properties are treated as having no
// stored value.
QHash<QString, QString> storedAttributeValues(const Card& card)
{
    QHash<QString, QString> out;
    if (card->extras().agentState)
        for (const auto& [key, value] : card->extras().agentState->collected)
            out.insert(key, value);
    return out;
}

// ---- LeadAttributesModel ----

namespace {

// The attribute changes a card page was left with, by workspace and card:
// kept while the app runs, forgotten at log-out.
struct AttributeDraft {
    QHash<QString, QString> baseline;                  // what the server had when the edit began
    // An edited key sits in one of the three maps below, chosen by its kind, and its old value
    // sits in baseline.
    QHash<QString, QString> texts;
    // An empty optional records that the user went back to the "—" entry.
    QHash<QString, std::optional<QString>> choices;
    QHash<QString, QStringList> sets;
};

// The static inside the function is created on first use, so it does not depend on the order in
// which other static objects are set up.
QHash<QString, AttributeDraft>& attributeDrafts()
{
    static QHash<QString, AttributeDraft> drafts;
    return drafts;
}

const LogoutForgetting forgetAttributeDrafts{[] { attributeDrafts().clear(); }};

// Workspace and card together: slug "acme" and card "42" give "acme/42", so equal card ids in two
// workspaces keep separate drafts. Without an active workspace the key is "/42".
QString draftKey(const QString& cardId)
{
    return activeTenantSlug().value_or(QString()) + QLatin1Char('/') + cardId;
}

} // namespace

// Compares each field with its baseline and stores just those that differ. As the page owns the
// model, this runs when the page is destroyed.
LeadAttributesModel::~LeadAttributesModel()
{
    // A model that was not given a card has no id to file a draft under.
    if (!last_)
        return;
    // Leaving the card with changes not saved keeps them as its draft.
    AttributeDraft draft;
    for (auto it = initial_.cbegin(); it != initial_.cend(); ++it) {
        const QString& key = it.key();
        const QString kind = kinds_.value(key);
        // The edit is brought into the string form the baseline has, so the two can be compared
        // directly.
        const QString now = isSelect(kind)  ? choices_.value(key).value_or(QString())
                            : isMulti(kind) ? joinMultiselect(sets_.value(key), options_.value(key))
                                            : texts_.value(key);
        if (now == it.value())
            continue;
        // The old server value goes along so that restoreDraft() can tell whether the server has
        // changed the field since.
        draft.baseline.insert(key, it.value());
        if (isSelect(kind))
            draft.choices.insert(key, choices_.value(key));
        else if (isMulti(kind))
            draft.sets.insert(key, sets_.value(key));
        else
            draft.texts.insert(key, texts_.value(key));
    }
    const QString key = draftKey((*last_)->id);
    // With no edit left, a draft stored earlier under the same key would be out of date, so it is
    // removed.
    if (draft.baseline.isEmpty())
        attributeDrafts().remove(key);
    else
        attributeDrafts().insert(key, std::move(draft));
}

// take() removes the draft while reading it, so it is applied once; edits still unsaved when this
// model goes are stored anew by the destructor.
void LeadAttributesModel::restoreDraft(const QString& cardId)
{
    const AttributeDraft draft = attributeDrafts().take(draftKey(cardId));
    // A field the server changed since takes the server's value.
    for (auto it = draft.baseline.cbegin(); it != draft.baseline.cend(); ++it) {
        const QString& key = it.key();
        // Say the baseline was "Lima" and the user typed "Cusco". If the server still has "Lima",
        // "Cusco" comes back; if it now has "Quito", the edit is dropped. A property no longer on
        // the board is skipped too.
        if (!initial_.contains(key) || initial_.value(key) != it.value())
            continue;
        if (draft.choices.contains(key))
            choices_.insert(key, draft.choices.value(key));
        else if (draft.sets.contains(key))
            sets_.insert(key, draft.sets.value(key));
        else if (draft.texts.contains(key))
            texts_.insert(key, draft.texts.value(key));
        else
            continue;
        // Reached only when an edit was really put back, so a draft whose fields were all skipped
        // leaves the flag alone.
        draftRestored_ = true;
    }
}

// Looks among the page's direct children by object name and creates the model on the first call.
// The page is its parent, so the model lives through rebuilt panels and is deleted with the page.
LeadAttributesModel* LeadAttributesModel::of(QWidget* page)
{
    static const QString name = QStringLiteral("leadAttributesModel");
    if (auto* found = page->findChild<LeadAttributesModel*>(name, Qt::FindDirectChildrenOnly))
        return found;
    auto* model = new LeadAttributesModel(page);
    model->setObjectName(name);
    return model;
}

// Writes the value into the map that belongs to the property's kind. An empty select becomes an
// empty optional, which current() turns back into an empty string.
void LeadAttributesModel::seedOne(const CardProperty& p, const QString& value)
{
    if (isSelect(p.kind))
        choices_.insert(p.key, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    else if (isMulti(p.kind))
        sets_.insert(p.key, splitMultiselect(value));
    else
        texts_.insert(p.key, value);
}

// Card data counts as old when it is the very data seen last, or when both cards have updatedAt
// and this one is earlier. With equal times, or a time missing, separate data counts as new. The
// first call seeds the fields; later ones merge new server values around the user's edits.
void LeadAttributesModel::update(const Card& card, const QList<CardProperty>& properties)
{
    // The page builds its blocks again for reasons of its own (its board
    // came back) and may still hold the card from before a save: only newer
    // card data moves the baseline.
    if (last_ && (card.sharesDataWith(*last_) || (card->updatedAt && (*last_)->updatedAt && *card->updatedAt < *(*last_)->updatedAt))) {
        // Old data can still come with properties added to the board since. Those get a baseline
        // and a value; known ones keep what they have.
        for (const auto& p : properties)
            if (!initial_.contains(p.key)) {
                kinds_.insert(p.key, p.kind);
                options_.insert(p.key, p.options);
                initial_.insert(p.key, baselineValue(p, storedAttributeValues(card)));
                seedOne(p, initial_.value(p.key));
            }
        return;
    }
    last_ = card;
    const QHash<QString, QString> stored = storedAttributeValues(card);
    for (const auto& p : properties) {
        kinds_.insert(p.key, p.kind);
        options_.insert(p.key, p.options);
        const QString incoming = baselineValue(p, stored);
        if (!seeded_) {
            initial_.insert(p.key, incoming);
            seedOne(p, incoming);
            continue;
        }
        const bool known = initial_.contains(p.key);
        const QString previous = initial_.value(p.key);
        // The server's value did not move, so an edit in progress stays as it is.
        if (known && incoming == previous)
            continue;
        // The baseline moves even when the edit stays. With baseline "A", edit "B" and incoming
        // "C", the field keeps "B" and is dirty against "C"; if "B" comes in, the field is clean.
        // An untouched "A" becomes "C" below.
        initial_.insert(p.key, incoming);
        // Looks in the map for the property's present kind. A new property, or one whose kind has
        // changed, has no entry there and is seeded afresh.
        const bool hasControl = isSelect(p.kind) ? choices_.contains(p.key)
                                : isMulti(p.kind) ? sets_.contains(p.key)
                                                  : texts_.contains(p.key);
        if (!hasControl) {
            seedOne(p, incoming);
            continue;
        }
        // Only a field that still shows the old baseline takes the new value.
        if (isSelect(p.kind)) {
            if (choices_.value(p.key).value_or(QString()) == previous)
                choices_.insert(p.key, incoming.isEmpty() ? std::nullopt : std::optional<QString>(incoming));
        } else if (isMulti(p.kind)) {
            if (joinMultiselect(sets_.value(p.key), p.options) == previous)
                sets_.insert(p.key, splitMultiselect(incoming));
        } else if (texts_.value(p.key) == previous) {
            texts_.insert(p.key, incoming);
        }
    }
    // Happens on the first update only, and after the loop, because restoreDraft() compares the
    // draft with the baselines just filled in.
    if (!seeded_)
        restoreDraft(card->id);
    seeded_ = true;
}

// The single string form of a field, used both to compare it with the baseline and to build the
// request. A select without a choice reads as an empty string.
QString LeadAttributesModel::current(const CardProperty& p) const
{
    if (isSelect(p.kind))
        return choices_.value(p.key).value_or(QString());
    if (isMulti(p.kind))
        return joinMultiselect(sets_.value(p.key), p.options);
    return texts_.value(p.key);
}

void LeadAttributesModel::setText(const QString& key, const QString& text)
{
    texts_.insert(key, text);
}

void LeadAttributesModel::setChoice(const QString& key, const std::optional<QString>& value)
{
    choices_.insert(key, value);
}

void LeadAttributesModel::toggle(const QString& key, const QString& value)
{
    // The index operator creates an empty list for a key that has none, so the first tick needs no
    // special case.
    QStringList& set = sets_[key];
    if (set.contains(value))
        set.removeAll(value);
    else
        set << value;
}

// Looks only at the properties passed in. The panel passes those shown and editable, so an edit in
// a field now hidden does not enable the save button.
bool LeadAttributesModel::dirty(const QList<CardProperty>& submittable) const
{
    for (const auto& p : submittable)
        if (current(p) != initial_.value(p.key))
            return true;
    return false;
}

// The parameters are taken by value, because the coroutine still needs them after the caller has
// returned. Does nothing if a save is running, the container is gone or no field differs.
QCoro::Task<void> LeadAttributesModel::save(CardEditorScope scope, QList<CardProperty> submittable)
{
    if (saving_ || !scope.container || !scope.containerAlive)
        co_return;
    QList<CardProperty> edited;
    for (const auto& p : submittable)
        if (current(p) != initial_.value(p.key))
            edited << p;
    if (edited.isEmpty())
        co_return;
    // Keeps the strings as sent, so the baseline later moves to what the server received and not
    // to whatever the model holds by then.
    QMap<QString, QString> sent;
    QMap<QString, PropertyValue> request;
    for (const auto& p : edited) {
        const QString value = current(p);
        sent.insert(p.key, value);
        // A multiselect goes out as a list, the other kinds as a string; a cleared field is sent
        // as an empty string, which is how a value gets removed.
        if (isMulti(p.kind))
            request.insert(p.key, splitMultiselect(value));
        else
            request.insert(p.key, value);
    }
    QPointer<LeadAttributesModel> self(this);
    const QPointer<QWidget> page = scope.page;
    saving_ = true;
    errors_.clear();
    // The panel rebuilds here, before the await, with errors cleared, controls disabled and the
    // button showing its spinner.
    emit changed();
    QMap<QString, QString> answer;
    std::exception_ptr failure;
    try {
        answer = co_await scope.container->notifier(cardDetailProvider(scope.cardId)).updateProperties(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page and its model may have been destroyed during the await; no member may be touched
    // after that.
    if (!self)
        co_return;
    if (failure) {
        // The key "_" stands for an error of the whole save, which the panel shows above the
        // sections. No baseline moves, so the edits stay dirty and can be sent again.
        errors_ = {{QStringLiteral("_"), QStringLiteral("No se pudo guardar: ") + shownFailure(failure)}};
    } else {
        // The answer maps a refused key to its error text. If city and age were sent and only age
        // is refused, the baseline of city moves to the sent value, while age stays dirty and
        // shows its error.
        errors_ = answer;
        // A general refusal keeps every edit; field errors keep only theirs.
        if (!answer.contains(QStringLiteral("_")))
            for (auto it = sent.cbegin(); it != sent.cend(); ++it)
                if (!answer.contains(it.key()))
                    initial_.insert(it.key(), it.value());
        if (answer.isEmpty() && page)
            SnackBar::show(page, QStringLiteral("Atributos guardados"));
    }
    // Cleared before changed(), because the rebuild reads it to enable the controls and the save
    // button.
    saving_ = false;
    emit changed();
}

// ---- CompletenessBox ----

CompletenessBox::CompletenessBox(const Completeness& c, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);
    // Nothing to measure, so the box hides. A range of 0 to 0 would also turn the QProgressBar
    // into a busy indicator.
    if (c.total == 0) {
        hide();
        return;
    }
    QFont bold = t().font(theme::TextRole::titleSmall);
    bold.setBold(true);
    layout->addWidget(ui::plainText(QStringLiteral("Qué tan completa está la ficha"), bold, t().colors.onSurface, this));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, c.total);
    bar_->setValue(c.filled);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    bar_->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                       "QProgressBar::chunk { border-radius: 3px; background: %2; }")
                            .arg(t().colors.surfaceContainerHighest.name(), t().colors.primary.name()));
    layout->addWidget(bar_);
    QString html = QStringLiteral("<b>%1 de %2</b> datos llenos.").arg(c.filled).arg(c.total);
    // The labels are escaped because line_ shows rich text; a "<" in a label would otherwise be
    // read as markup.
    if (const QString missing = missingFieldsText(c.missingLabels); !missing.isEmpty())
        html += QLatin1Char(' ') + missing.toHtmlEscaped();
    line_ = small(QString(), t().colors.onSurfaceVariant, this);
    line_->setTextFormat(Qt::RichText);
    line_->setText(html);
    layout->addWidget(line_);
}

// Drops the markup, so "<b>3 de 5</b> datos llenos." reads "3 de 5 datos llenos."
QString CompletenessBox::lineText() const
{
    return line_ ? QTextDocumentFragment::fromHtml(line_->text()).toPlainText() : QString();
}

// ---- LeadAttributesPanel ----

LeadAttributesPanel::LeadAttributesPanel(CardEditorScope scope, LeadAttributesModel* model, Setup setup, QWidget* parent)
    : QWidget(parent), scope_(std::move(scope)), model_(model), setup_(std::move(setup))
{
    // Set before build(), which needs the driving property to work out the segment and to connect
    // the fields.
    driver_ = segmentDriver(setup_.properties);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(model_, &LeadAttributesModel::changed, this, [this] { build(); });
    build();
}

// The board's read-only keys count only while the layout flag is on; without it the editor can
// change those fields too.
bool LeadAttributesPanel::readOnlyKey(const QString& key) const
{
    return setup_.layoutFlag && setup_.readOnlyKeys.contains(key);
}

// With a driving property, its saved value and its current edit are passed on as well, so a choice
// not yet saved can already change which sections appear.
std::optional<QString> LeadAttributesPanel::segment() const
{
    if (!driver_)
        return resolveAttributeSegment(setup_.card->extras().effectiveSegmentKey, std::nullopt, setup_.card->extras().leadSegmentKey,
                                       std::nullopt);
    return resolveAttributeSegment(setup_.card->extras().effectiveSegmentKey, model_->baseline(driver_->key),
                                   setup_.card->extras().leadSegmentKey, model_->current(*driver_));
}

QList<AttributeSection> LeadAttributesPanel::sections() const
{
    QHash<QString, QString> baseline;
    // Baselines come from the model and not from the card, so values accepted by a save count even
    // while the card held here is older.
    for (const auto& p : setup_.properties)
        baseline.insert(p.key, model_->baseline(p.key));
    return attributeSections(setup_.groups, setup_.card->inSaleColumn, setup_.properties, setup_.layoutFlag, segment(),
                             baseline);
}

// Worked out anew on each call from the sections now shown, so it follows the driving field.
// Read-only properties are left out and so are not sent.
QList<CardProperty> LeadAttributesPanel::submittable() const
{
    QList<CardProperty> out;
    for (const auto& section : sections())
        for (const auto& p : section.properties)
            if (!readOnlyKey(p.key))
                out << p;
    return out;
}

QStringList LeadAttributesPanel::sectionTitles() const
{
    return titles_;
}

// Gives nullptr when the field has no error, and the caller then adds no label.
QLabel* LeadAttributesPanel::errorLabel(const QString& key, QWidget* parent)
{
    const QString text = model_->errors().value(key);
    if (text.isEmpty())
        return nullptr;
    QLabel* label = small(text, t().colors.error, parent);
    fieldErrors_.insert(key, label);
    return label;
}

QWidget* LeadAttributesPanel::label(const CardProperty& p, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(small(p.label, t().colors.onSurfaceVariant, row));
    // The star only marks the field; neither dirty() nor save() looks at mandatory.
    if (p.mandatory) {
        QFont font = t().font(theme::TextRole::bodySmall);
        font.setBold(true);
        QLabel* star = ui::plainText(QStringLiteral(" *"), font, t().colors.error, row);
        star->setToolTip(QStringLiteral("Obligatorio"));
        line->addWidget(star);
    }
    line->addStretch(1);
    return row;
}

QWidget* LeadAttributesPanel::valueRow(const CardProperty& p, bool aiHint, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label(p, box));
    // Shows the saved value, not an edit in progress.
    const QString value = model_->baseline(p.key);
    // Escaped before the hint is added: the value must show as text, while the hint's own markup
    // has to stay markup.
    QString html = (value.isEmpty() ? QStringLiteral("—") : value).toHtmlEscaped();
    if (aiHint)
        html += QStringLiteral("<span style=\"color:%1; font-size:small\">&nbsp;&nbsp;(lo cuenta la IA)</span>")
                    .arg(t().colors.outline.name());
    QLabel* text = ui::plainText(QString(), t().font(theme::TextRole::bodyMedium), t().colors.onSurface, box, true);
    text->setTextFormat(Qt::RichText);
    text->setText(html);
    text->setObjectName(QStringLiteral("attr-value-") + p.key);
    layout->addWidget(text);
    return box;
}

QWidget* LeadAttributesPanel::field(const CardProperty& p, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label(p, box));
    const QString key = p.key;
    QPointer<LeadAttributesPanel> self(this);
    if (isMulti(p.kind)) {
        auto* chips = new QWidget(box);
        auto* flow = new ui::WrapLayout(chips, 6);
        // Chosen values that are no longer options get a chip too, so they can be seen and
        // unticked. Options A and B with B and X chosen give the chips A, B and X, the last two
        // ticked.
        QStringList values = p.options;
        for (const QString& v : model_->chosen(key))
            if (!values.contains(v))
                values << v;
        for (const QString& value : values) {
            auto* chip = new QPushButton(value, chips);
            chip->setCheckable(true);
            // Comes before the connect below: toggled would otherwise fire for each ticked chip
            // and toggle() would take the value out of the model.
            chip->setChecked(model_->chosen(key).contains(value));
            chip->setObjectName(QStringLiteral("attr-chip"));
            theme::styleButton(chip, theme::ButtonKind::outlined);
            connect(chip, &QPushButton::toggled, this, [this, key, value](bool) {
                model_->toggle(key, value);
                refreshButton();
            });
            flow->addWidget(chip);
        }
        controls_.insert(key, chips);
        layout->addWidget(chips);
    } else if (isSelect(p.kind)) {
        auto* combo = new QComboBox(box);
        combo->setObjectName(QStringLiteral("attr-") + key + QLatin1Char('-') + model_->baseline(key));
        // The first entry carries an invalid QVariant, which the handler below turns into no
        // choice.
        combo->addItem(QStringLiteral("—"), QVariant());
        // The field that drives the segment offers segment keys: they read as
        // the segment's name ("EDU" for "edu"), the key stays the value.
        const auto shown = [&p](const QString& value) { return p.drivesSegment ? segmentDisplayName(value) : value; };
        for (const QString& option : p.options)
            combo->addItem(shown(option), option);
        // As with the chips, a stored choice missing from the options is added, so findData()
        // finds it and the combo does not show another value.
        const QString chosen = model_->choice(key).value_or(QString());
        if (!chosen.isEmpty() && !p.options.contains(chosen))
            combo->addItem(shown(chosen), chosen);
        combo->setCurrentIndex(chosen.isEmpty() ? 0 : combo->findData(chosen));
        // activated fires for the user's choice and not for setCurrentIndex(). When the driving
        // field changes, the rebuild is queued, because build() discards the very combo whose
        // signal is still being handled.
        connect(combo, &QComboBox::activated, this, [this, combo, key](int index) {
            const QVariant data = combo->itemData(index);
            model_->setChoice(key, data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
            // The driving field may show or hide other properties.
            if (driver_ && driver_->key == key)
                QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
            else
                refreshButton();
        });
        controls_.insert(key, combo);
        layout->addWidget(combo);
    } else {
        auto* edit = new QLineEdit(model_->text(key), box);
        edit->setObjectName(QStringLiteral("attr-") + key);
        if (p.kind == QLatin1String("number"))
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        else if (p.kind == QLatin1String("email"))
            edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        if (p.kind == QLatin1String("date")) {
            // Typing is off, so the date comes from the picker. The field stays enabled, which the
            // event filter asks for before it opens the dialog.
            edit->setReadOnly(true);
            edit->addAction(ui::makeIcon(ui::Icon::calendar, t().colors.onSurfaceVariant), QLineEdit::TrailingPosition);
            // The edit owns the filter. The guarded pointer keeps the callback from reaching a
            // panel that has been destroyed.
            edit->installEventFilter(new DateFieldFilter(edit, [self, key] {
                if (self)
                    self->pickDate(key);
            }));
        }
        // textEdited fires for typing and not for setText(), so the date picker has to store its
        // text in the model itself.
        connect(edit, &QLineEdit::textEdited, this, [this, key](const QString& text) {
            model_->setText(key, text);
            const bool drives = driver_ && driver_->key == key;
            const QStringList before = shownKeys_;
            refreshButton();
            if (drives) {
                QStringList now;
                for (const auto& s : sections())
                    for (const auto& q : s.properties)
                        now << q.key;
                // Rebuilds only when typing has changed which fields are shown, not on every
                // letter. It is queued for the same reason as with the combo: the edit is still in
                // its own signal.
                if (now != before)
                    QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
            }
        });
        controls_.insert(key, edit);
        layout->addWidget(edit);
    }
    if (QLabel* error = errorLabel(key, box))
        layout->addWidget(error);
    return box;
}

// Replaces the whole body with one made from the model, so anything typed has to be in the model
// beforehand. Runs at construction, on changed() and when the driving field changes the sections.
void LeadAttributesPanel::build()
{
    // Remember where the keyboard is, so a new layout keeps it there (the
    // window's focus widget: it is kept while another window is active).
    if (QWidget* focus = window()->focusWidget(); focus && body_ && body_->isAncestorOf(focus))
        for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
            if (it.value() == focus || it.value()->isAncestorOf(focus)) {
                // Kept in the model, so a new panel on the same page can pick the focus up as
                // well. In a multiselect the focus is on a chip inside the stored widget, hence
                // the ancestor test.
                model_->focusedKey = it.key();
                if (auto* edit = qobject_cast<QLineEdit*>(focus))
                    model_->focusedCursor = edit->cursorPosition();
            }
    if (body_) {
        layout_->removeWidget(body_);
        // Hidden at once, because deleteLater() waits for the event loop and the old body would
        // show beside the new one until then.
        body_->hide();
        // Not deleted directly: a click on save emits changed() and gets here while the old button
        // is still handling that click.
        body_->deleteLater();
    }
    // The pointers collected below lead into the old body, so they are dropped before the new one
    // is filled.
    controls_.clear();
    fieldErrors_.clear();
    titles_.clear();
    shownKeys_.clear();
    generalError_ = nullptr;
    save_ = nullptr;
    body_ = new QWidget(this);
    layout_->addWidget(body_);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::s);

    const QList<AttributeSection> shown = sections();
    const QString general = model_->errors().value(QStringLiteral("_"));
    // Without sections or a general error the whole panel hides. save_ stays null, which
    // refreshButton() checks.
    if (shown.isEmpty() && general.isEmpty()) {
        body_->hide();
        hide();
        return;
    }
    // Undoes the hide() of an earlier build that had nothing to show.
    show();
    layout->addWidget(new SectionHeader(QStringLiteral("Atributos"), nullptr, body_));
    if (!general.isEmpty()) {
        generalError_ = small(general, t().colors.error, body_);
        layout->addWidget(generalError_);
    }
    for (const auto& section : shown) {
        if (section.title) {
            QFont caption = t().font(theme::TextRole::labelSmall);
            caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            QLabel* title = ui::plainText(section.title->toUpper(), caption, t().colors.outline, body_);
            titles_ << title->text();
            layout->addSpacing(theme::spacing::xs);
            layout->addWidget(title);
        }
        for (const auto& p : section.properties) {
            shownKeys_ << p.key;
            // Three cases: a user who may not edit sees plain values, an editor sees read-only
            // keys with the AI hint, and the rest are fields.
            if (!setup_.editor)
                layout->addWidget(valueRow(p, false, body_));
            else if (readOnlyKey(p.key))
                layout->addWidget(valueRow(p, true, body_));
            else
                layout->addWidget(field(p, body_));
        }
    }
    if (setup_.editor) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        save_ = new ui::PushButton(QStringLiteral("Guardar atributos"), theme::ButtonKind::filled, body_);
        save_->setObjectName(QStringLiteral("saveAttributes"));
        // The fields to send are worked out at the click, not when the button is made.
        connect(save_, &QPushButton::clicked, this, [this] {
            if (model_)
                model_->save(scope_, submittable());
        });
        row->addWidget(save_);
        layout->addLayout(row);
    }
    for (QWidget* control : controls_)
        control->setEnabled(!model_->saving());
    refreshButton();
    // During a save the controls are disabled and take no focus. The key stays in the model, so
    // the build that follows the save puts focus and cursor back.
    if (QWidget* again = controls_.value(model_->focusedKey)) {
        again->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(again))
            edit->setCursorPosition(model_->focusedCursor);
    }
}

// Brings the button in line with the model after an edit or a rebuild. It is enabled when a shown,
// editable field is dirty and no save is running.
void LeadAttributesPanel::refreshButton()
{
    if (!save_)
        return;
    const bool saving = model_->saving();
    save_->setEnabled(!saving && model_->dirty(submittable()));
    save_->setText(saving ? QString() : QStringLiteral("Guardar atributos"));
    auto* spinner = save_->findChild<ui::ProgressCircle*>();
    // The spinner is added once and not removed here: when the save ends, the panel is built again
    // with a new button.
    if (saving && !spinner) {
        spinner = new ui::ProgressCircle(16, 2, t().colors.onPrimary, save_);
        auto* inner = new QHBoxLayout(save_);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(spinner, 0, Qt::AlignCenter);
        save_->setMinimumWidth(save_->sizeHint().width());
    }
}

// Starts the coroutine and returns at once, which gives the event filter a plain call to make.
void LeadAttributesPanel::pickDate(const QString& key)
{
    runPickDate(key);
}

QCoro::Task<void> LeadAttributesPanel::runPickDate(QString key)
{
    auto* edit = qobject_cast<QLineEdit*>(controls_.value(key));
    if (!edit || !edit->isEnabled())
        co_return;
    // While the dialog is open, a rebuild can replace the field and the page can go away. Panel,
    // field and dialog are checked afterwards, and the picked date is dropped if one of them is
    // gone.
    QPointer<LeadAttributesPanel> self(this);
    QPointer<QLineEdit> field(edit);
    QPointer<DateDialog> dialog = new DateDialog(attributeDatePickerStart(edit->text()), this);
    const auto result = co_await openAndWait(dialog);
    if (!self || !field || !dialog || result != QDialog::Accepted) {
        if (dialog)
            dialog->deleteLater();
        co_return;
    }
    // Read from the dialog before it is marked for deletion.
    const QString text = attributeDateText(dialog->date());
    dialog->deleteLater();
    field->setText(text);
    // setText() does not emit textEdited, so the model is told by hand; without this the date
    // would show but not be saved.
    model_->setText(key, text);
    refreshButton();
}

} // namespace qm::cards
