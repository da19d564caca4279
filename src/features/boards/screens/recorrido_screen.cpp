/*
 * Draws a board's customer journey as one column: an introduction, the main stages joined by
 * arrows, the exit stages and the numbered closing steps. RecorridoScreen watches a provider for
 * the data and passes items as the builder that turns it into a list of widgets, top to bottom.
 * Each stage becomes a RecorridoStageCard, which lays out whichever optional parts the stage has
 * and paints its own background. A shared callback leads from a card's time-limit pill to the
 * board's "tiempos" page.
 */
#include "features/boards/screens/recorrido_screen.h"

#include "core/api_path.h"
#include "features/boards/widgets/sales_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

// A pill that opens something when clicked (or Enter / Space once focused).
class LinkPill : public SalesPill {
public:
    // Takes no parent, so the caller has to give it one. StrongFocus lets it be focused by Tab as
    // well as by click, which the keyboard handling below depends on.
    LinkPill(const QString& text, const QColor& background, const QColor& foreground, ui::Icon icon,
             std::function<void()> open)
        : SalesPill(text, background, foreground, icon), open_(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Other buttons, or a pill with an empty callback, fall through to the base class.
        if (open_ && event->button() == Qt::LeftButton) {
            open_();
            return;
        }
        SalesPill::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // Key_Return is the main key and Key_Enter the one on the keypad, so both are tested.
        if (open_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            open_();
            return;
        }
        SalesPill::keyPressEvent(event);
    }

private:
    std::function<void()> open_;
};

// The label is created without a parent and goes into the list that items returns. The text is
// shown in capitals: "Camino principal" becomes "CAMINO PRINCIPAL".
QLabel* heading(const QString& text)
{
    const auto& t = theme::currentTheme();
    QFont font = t.font(theme::TextRole::labelLarge);
    font.setWeight(QFont::Bold);
    QLabel* label = ui::plainText(text.toUpper(), font, t.colors.onSurfaceVariant, nullptr, true);
    label->setObjectName(QStringLiteral("recorridoHeading"));
    label->setContentsMargins(0, 12, 0, 4);
    return label;
}

// A small icon, then "<label>: " in bold and the text, wrapping beside it.
QWidget* labelled(ui::Icon icon, const QString& label, const QString& text, QWidget* parent)
{
    const auto& t = theme::currentTheme();
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new ui::IconView(icon, 14, t.colors.onSurfaceVariant, row), 0, Qt::AlignTop);
    auto* body = new QLabel(row);
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setFont(t.font(theme::TextRole::bodySmall));
    // The bold prefix needs rich text, so both strings are escaped: "a < b" arrives as "a &lt; b"
    // and is shown as written. Passing both to one arg call also keeps a "%2" inside the label
    // from being replaced.
    body->setText(QStringLiteral("<b>%1: </b>%2").arg(label.toHtmlEscaped(), text.toHtmlEscaped()));
    line->addWidget(body, 1);
    return row;
}

// The title in small bold text, then each item on its own indented line.
QWidget* bullets(const QString& title, const QStringList& items, QWidget* parent)
{
    const auto& t = theme::currentTheme();
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(1);
    QFont bold = t.font(theme::TextRole::bodySmall);
    bold.setWeight(QFont::Bold);
    column->addWidget(ui::plainText(title, bold, t.colors.onSurface, box));
    for (const QString& item : items) {
        // The bullet is part of the text itself; the left margin set below provides the indent.
        QLabel* line = salesSmallText(QStringLiteral("•  ") + item, box, t.colors.onSurface);
        line->setContentsMargins(8, 0, 0, 0);
        column->addWidget(line);
    }
    return box;
}

} // namespace

// ---- RecorridoStageCard ----

QColor RecorridoStageCard::groupColor(const QString& group)
{
    // Two groups have colours of their own; any other value, including an empty one, takes the
    // theme's primary colour.
    if (group == QLatin1String("salida"))
        return QColor::fromRgba(salesColors::exitGrey);
    if (group == QLatin1String("cierre"))
        return QColor::fromRgba(salesColors::won);
    return theme::currentTheme().colors.primary;
}

QString RecorridoStageCard::circleText(const RecorridoStage& stage)
{
    // A stage numbered 3 shows "3"; one without a number shows the check mark.
    return stage.number ? QString::number(*stage.number) : QStringLiteral("✓");
}

// Only the "gestion" clock adds a suffix: a label "48 h" becomes "48 h (sin gestión)", and with
// any other clock it stays "48 h".
QString RecorridoStageCard::slaText(const RecorridoSla& sla)
{
    return sla.label + (sla.clock == QLatin1String("gestion") ? QStringLiteral(" (sin gestión)") : QString());
}

// The callback is used only when the stage has an sla; otherwise the card has nothing to click.
// color_ is set first because both the circle below and paintEvent use it.
RecorridoStageCard::RecorridoStageCard(const RecorridoStage& stage, std::function<void()> openTiempos, QWidget* parent)
    : QFrame(parent), color_(groupColor(stage.group))
{
    const auto& t = theme::currentTheme();
    setObjectName(QStringLiteral("recorridoStage"));
    auto* row = new QHBoxLayout(this);
    // The left margin is the 4-pixel stripe drawn by paintEvent plus the 12 pixels of padding used
    // on the other sides. Changing the stripe's width means changing this 4 as well.
    row->setContentsMargins(4 + 12, 12, 12, 12);
    row->setSpacing(12);

    auto* circle = new QLabel(circleText(stage), this);
    circle->setTextFormat(Qt::PlainText);
    circle->setObjectName(QStringLiteral("recorridoCircle"));
    circle->setAlignment(Qt::AlignCenter);
    circle->setFixedSize(30, 30);
    circle->setFont(theme::AppTheme::font(13, QFont::Bold));
    // White on the group's colour, darkened where white would read faintly
    // (the exit grey, the dark theme's light primary). The number or check
    // mark is a small glyph whose antialiased strokes hardly reach full
    // white, so the fill keeps a margin above 4.5:1.
    const QColor fill = theme::readableOn(color_, QColor(Qt::white), 6.0);
    // The radius is half of the fixed 30-pixel size, which makes the label a circle. The selector
    // names the object, so the style reaches this label alone.
    circle->setStyleSheet(QStringLiteral("QLabel#recorridoCircle { background: %1; color: white; border-radius: 15px; }")
                              .arg(fill.name()));
    row->addWidget(circle, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* line = new QWidget(this);
    auto* wrap = new ui::WrapLayout(line, 6);
    QFont nameFont = t.font(theme::TextRole::bodyMedium);
    nameFont.setWeight(QFont::Bold);
    auto* name = ui::plainText(stage.name, nameFont, t.colors.onSurface, line);
    name->setObjectName(QStringLiteral("recorridoStageName"));
    wrap->addWidget(name);
    // The configured limit takes precedence: a stage with both an sla and a timeText gets the
    // clickable pill, and the plain one appears only when there is no sla.
    if (stage.sla) {
        auto* pill = new LinkPill(slaText(*stage.sla), QColor::fromRgba(salesColors::won), Qt::white, ui::Icon::timer,
                                  std::move(openTiempos));
        // LinkPill's constructor accepts no parent, so it joins the line here, before the layout
        // takes it.
        pill->setParent(line);
        pill->setObjectName(QStringLiteral("recorridoSla"));
        pill->setToolTip(QStringLiteral("Tope configurado en la pestaña Tiempos"));
        wrap->addWidget(pill);
    } else if (stage.timeText) {
        auto* pill = new SalesPill(*stage.timeText, QColor::fromRgba(salesColors::standardGrey), Qt::white, ui::Icon::timer, line);
        pill->setObjectName(QStringLiteral("recorridoSpecTime"));
        pill->setToolTip(QStringLiteral("Tiempo máximo de permanencia (spec VEXA Funnel)"));
        wrap->addWidget(pill);
    }
    // The timeText test also guards the dereference in the note. The note can stand beside the sla
    // pill, so that both times are readable together.
    if (stage.specDiffers() && stage.timeText) {
        auto* note = salesSmallText(QStringLiteral("según spec: ") + *stage.timeText, line, std::nullopt, false);
        note->setObjectName(QStringLiteral("recorridoSpecNote"));
        wrap->addWidget(note);
    }
    if (stage.reactivatable)
        wrap->addWidget(new SalesPill(QStringLiteral("Reactivable"), t.colors.surfaceContainerHighest, t.colors.onSurface,
                                      ui::Icon::repeat, line));
    if (stage.outsideSpec) {
        auto* pill = new SalesPill(QStringLiteral("Columna del tablero"), QColor::fromRgba(salesColors::soon),
                                   salesColors::onSoon(), std::nullopt, line);
        pill->setToolTip(QStringLiteral("Columna del tablero que no está en el spec VEXA Funnel"));
        wrap->addWidget(pill);
    }
    column->addWidget(line);
    // From here on, each absent or empty part adds no widget, so a stage with little data gives a
    // short card without gaps.
    if (stage.goal)
        column->addWidget(salesSmallText(*stage.goal, this, t.colors.onSurface));
    if (stage.entry)
        column->addWidget(labelled(ui::Icon::arrowCircleRight, QStringLiteral("Entra"), *stage.entry, this));
    if (stage.exit)
        column->addWidget(labelled(ui::Icon::moveToColumn, QStringLiteral("Sale"), *stage.exit, this));
    if (!stage.required.isEmpty())
        column->addWidget(bullets(QStringLiteral("Obligatorio:"), stage.required, this));
    if (!stage.rules.isEmpty())
        column->addWidget(bullets(QStringLiteral("Reglas:"), stage.rules, this));
    row->addLayout(column, 1);
}

// QFrame's own painting is not called; the fill, the outline and the stripe all come from here.
void RecorridoStageCard::paintEvent(QPaintEvent*)
{
    const auto& t = theme::currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel outline on whole pixels: a card 200 wide is
    // outlined from 0.5 to 199.5, so the line is sharp and not cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    p.fillPath(shape, t.colors.surfaceContainerLow);
    p.setPen(QPen(t.colors.outlineVariant, 1));
    p.drawPath(shape);
    // The group's colour as a 4-pixel left border.
    p.setClipPath(shape);
    // Clipped to the rounded shape, the stripe follows the left corners instead of sticking out of
    // them. It is drawn last and so covers the outline on that side.
    p.fillRect(QRectF(box.left(), box.top(), 4, box.height()), color_);
}

// ---- RecorridoScreen ----

RecorridoScreen::RecorridoScreen(QString boardId, SalesNavigation navigation, QWidget* parent)
    : SalesScreen(std::move(boardId), QStringLiteral("Recorrido del cliente"), std::move(navigation), false, false, parent)
{
}

void RecorridoScreen::rebuild()
{
    // The builder passed along runs items on the loaded data, so items itself deals with neither
    // loading nor errors.
    presentPlain(watch(recorridoProvider(boardId())), [this](const RecorridoData& data) { return items(data); });
}

void RecorridoScreen::invalidateWatched(state::Container& container)
{
    // Has to name the same provider and board id that rebuild watches; otherwise invalidating
    // would leave the shown data as it was.
    container.invalidate(recorridoProvider(boardId()));
}

// The order of the returned list is the order of the page. Its widgets are created without a
// parent, so the caller has to place them or delete them.
QList<QWidget*> RecorridoScreen::items(const RecorridoData& data)
{
    const auto& t = theme::currentTheme();
    QList<QWidget*> out;
    auto* intro = new SalesPanel;
    intro->setObjectName(QStringLiteral("recorridoIntro"));
    intro->column()->addWidget(ui::plainText(
        QStringLiteral("El embudo administra el ciclo de vida de cada prospecto, desde que entra como lead hasta el "
                       "cierre, la migración y el inicio de facturación. Cada etapa tiene un tiempo máximo de gestión; "
                       "al vencerse se genera una alerta (ver Tiempos)."),
        t.font(theme::TextRole::bodyMedium), t.colors.onSurface, intro, true));
    // Without lines the row of chips is left out and the panel holds only the text.
    if (!data.lines.isEmpty()) {
        auto* chips = new QWidget(intro);
        auto* wrap = new ui::WrapLayout(chips, 6);
        for (const RecorridoLinea& line : data.lines) {
            auto* chip = new QLabel(chips);
            chip->setObjectName(QStringLiteral("recorridoLine"));
            chip->setTextFormat(Qt::RichText);
            // The placeholders follow the order of the arguments, not of the text: %3, the colour,
            // appears before %2, the description. Name and description are escaped because the
            // label renders rich text.
            chip->setText(QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span style=\"color:%3\">%2</span>")
                              .arg(line.name.toHtmlEscaped(), line.description.toHtmlEscaped(),
                                   t.colors.onSurfaceVariant.name()));
            chip->setStyleSheet(QStringLiteral("QLabel#recorridoLine { border: 1px solid %1; border-radius: 12px;"
                                               " padding: 3px 10px; }")
                                    .arg(t.colors.outline.name()));
            wrap->addWidget(chip);
        }
        intro->column()->addWidget(chips);
    }
    out << intro;

    const QString board = boardId();
    // The callback outlives this call inside the cards' pills, so it holds a guarded pointer and
    // its own copy of the board id.
    const QPointer<RecorridoScreen> self(this);
    const auto openTiempos = [self, board] {
        if (self)
            self->push(apiPath("/boards/", board, "/tiempos"));
    };

    out << heading(QStringLiteral("Camino principal"));
    for (qsizetype i = 0; i < data.mainStages.size(); ++i) {
        // Arrows stand only between cards: three stages give card, arrow, card, arrow, card.
        if (i > 0) {
            auto* arrow = ui::plainText(QStringLiteral("↓"), theme::AppTheme::font(20, QFont::Normal), t.colors.outline, nullptr);
            arrow->setObjectName(QStringLiteral("recorridoArrow"));
            arrow->setAlignment(Qt::AlignCenter);
            out << arrow;
        }
        out << new RecorridoStageCard(data.mainStages.at(i), openTiempos);
    }

    out << heading(QStringLiteral("Estados de salida y reactivación"));
    out << salesSmallText(QStringLiteral("Ramas del recorrido: descarte, pérdida o espera. Algunas permiten reactivar el "
                                         "contacto conservando todo el historial."));
    // Exit stages are alternative branches and not a sequence, so no arrows join them. With none,
    // the heading and its explanation still appear.
    for (const RecorridoStage& stage : data.exitStages)
        out << new RecorridoStageCard(stage, openTiempos);

    out << heading(QStringLiteral("Cierre: En migración → WON"));
    auto* closing = new SalesPanel;
    closing->setObjectName(QStringLiteral("recorridoClosing"));
    closing->column()->addWidget(salesSmallText(
        QStringLiteral("Cuando el cliente acepta, el recorrido se conecta con las quelmares de migraciones, soporte y "
                       "facturación. Este es el flujo objetivo del proceso; algunos pasos todavía se hacen de forma "
                       "manual."),
        closing));
    for (qsizetype i = 0; i < data.handoff.size(); ++i) {
        // The row is created without a parent; adding it to the panel's column below hands over
        // its ownership.
        auto* step = new QHBoxLayout;
        // Steps are counted from 1 for the reader: index 0 shows "1.".
        auto* number = ui::plainText(QString::number(i + 1) + QLatin1Char('.'), t.font(theme::TextRole::bodyMedium),
                                     t.colors.onSurface, closing);
        // A fixed width lines up the step texts whether the number has one digit or two.
        number->setFixedWidth(24);
        step->addWidget(number, 0, Qt::AlignTop);
        step->addWidget(ui::plainText(data.handoff.at(i), t.font(theme::TextRole::bodyMedium), t.colors.onSurface,
                                      closing, true), 1);
        closing->column()->addLayout(step);
    }
    out << closing;
    return out;
}

} // namespace qm::boards
