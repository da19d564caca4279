#include "features/cards/widgets/card_section_rows.h"

#include "shared/theme/theme.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace qm::cards {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// A content widget that runs an action on a tap.
class Clickable : public ui::TapFrame {
public:
    Clickable(QWidget* content, std::function<void()> onClick, QWidget* parent) : TapFrame(std::move(onClick), parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        layout->addStretch(1);
    }
};

} // namespace

SectionHeader::SectionHeader(const QString& title, std::function<void()> action, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QFont font = t().font(theme::TextRole::titleSmall);
    font.setBold(true);
    title_ = ui::plainText(title, font, t().colors.onSurface, this);
    layout->addWidget(title_, 1);
    if (action) {
        edit_ = new ui::PushButton(QStringLiteral("Edit"), theme::ButtonKind::text, this);
        edit_->setIcon(ui::makeIcon(ui::Icon::edit, t().colors.primary));
        edit_->setFont(theme::AppTheme::font(12, QFont::Medium));
        QObject::connect(edit_, &QPushButton::clicked, this, [action] { action(); });
        layout->addWidget(edit_);
    }
}

QString SectionHeader::title() const
{
    return title_->text();
}

SectionRow::SectionRow(ui::Icon icon, const QString& label, QWidget* value, QWidget* parent)
    : QWidget(parent), value_(value)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(theme::spacing::s);
    layout->addWidget(new ui::IconView(icon, 18, t().colors.outline, this));
    label_ = ui::plainText(label + QStringLiteral(": "), t().font(theme::TextRole::bodyMedium), t().colors.onSurface, this);
    layout->addWidget(label_);
    value->setParent(this);
    layout->addWidget(value, 1);
}

QString SectionRow::label() const
{
    return label_->text();
}

ColumnRuleRow::ColumnRuleRow(const ColumnRule& rule, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString value = rule.value ? rule.value->toHtmlEscaped()
                                     : QStringLiteral("<span style=\"color:%1\">sin dato</span>").arg(t().colors.outline.name());
    text_ = new QLabel(QStringLiteral("<b>%1: </b>%2").arg(rule.label.toHtmlEscaped(), value), this);
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setFont(t().font(theme::TextRole::bodyMedium));
    layout->addWidget(text_);
}

QString ColumnRuleRow::text() const
{
    return QTextDocumentFragment::fromHtml(text_->text()).toPlainText();
}

NextStepBox::NextStepBox(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(theme::spacing::xs);
    QFont caption = t().font(theme::TextRole::labelMedium);
    caption.setWeight(QFont::DemiBold);
    layout->addWidget(ui::plainText(QStringLiteral("Próximo paso"), caption, t().colors.primary, this));
    text_ = ui::plainText(text, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, this, true);
    layout->addWidget(text_);
}

QString NextStepBox::text() const
{
    return text_->text();
}

void NextStepBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::withAlpha(t().colors.primary, 0.35), 1));
    p.setBrush(theme::withAlpha(t().colors.primaryContainer, 0.45));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QWidget* rowValue(const QString& text, const QColor& color, std::function<void()> onClick, QWidget* parent)
{
    QLabel* label = ui::plainText(text, t().font(theme::TextRole::bodyMedium), color, nullptr);
    if (!onClick) {
        label->setParent(parent);
        return label;
    }
    return clickableValue(label, std::move(onClick), parent);
}

QWidget* clickableValue(QWidget* content, std::function<void()> onClick, QWidget* parent)
{
    return new Clickable(content, std::move(onClick), parent);
}

} // namespace qm::cards
