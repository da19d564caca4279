/*
 * Shows the provider's archived matches as a foldable list of tiles, or a spinner or failure line
 * in their place. rebuild() watches the provider and either passes a settled value to show(),
 * which replaces the tiles, or sets the loading or failed phase. An empty result hides the whole
 * section. The tiles hold an index into result_ and open their card through openMatch(), so tiles
 * and result_ have to change together.
 */
#include "features/boards/widgets/archived_matches_section.h"

#include "features/boards/state/card_filter_lookups.h"
#include "features/boards/widgets/card_tile_texts.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::boards {

namespace {

// Exactly four tiles of 52 px with three gaps of 4 px; from the fifth on the list scrolls.
constexpr int kMaxListHeight = 220;
constexpr int kMaxDots = 5;

// One archived match: its title, its column, up to five label dots and the
// chat channel it came through.
class MatchTile : public QWidget {
public:
    // An empty `open` makes a tile that only displays: it keeps the normal cursor and ignores
    // clicks.
    MatchTile(ArchivedMatch match, std::function<void()> open, QWidget* parent)
        : QWidget(parent), match_(std::move(match)), open_(std::move(open))
    {
        setFixedHeight(52);
        setAccessibleName(match_.title);
        if (open_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = theme::currentTheme().dark();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(Qt::white));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // The free right edge. The channel icon and the dots move it left in turn, and the text
        // gets what remains. In a 300 px tile with a channel and three labels it goes from 290 to
        // 266 and then to 227, leaving 209 px for the text.
        qreal right = width() - 10;
        if (match_.whatsappJid) {
            // The ending of the id picks the colour: blue for "@messenger", green for anything
            // else.
            const bool messenger = match_.whatsappJid->endsWith(QLatin1String("@messenger"));
            right -= 16;
            ui::paintIcon(p, ui::Icon::chatBubble, QRectF(right, (height() - 16) / 2.0, 16, 16),
                          messenger ? QColor(0x00, 0x84, 0xFF) : QColor(0x25, 0xD3, 0x66));
            right -= 8;
        }
        const int dots = int(std::min<qsizetype>(match_.labels.size(), kMaxDots));
        // The dots are laid from right to left, so counting down leaves the first label leftmost.
        // With more than five labels the first five are drawn.
        for (int i = dots - 1; i >= 0; --i) {
            right -= 10;
            p.setBrush(parseLabelColor(match_.labels.at(i).color));
            p.drawEllipse(QRectF(right, (height() - 10) / 2.0, 10, 10));
            right -= 3;
        }
        // The fixed height of 52 leaves a text box from y 8 to 44. The title has its top 20 px,
        // and the column line runs from y 30 to 46.
        const QRectF text(10, 8, right - 10 - 8, height() - 16);
        QFont title = theme::AppTheme::font(13, QFont::Medium);
        p.setFont(title);
        p.setPen(dark ? QColor(Qt::white) : QColor(0, 0, 0, 222));
        p.drawText(text.adjusted(0, 0, 0, -16), Qt::AlignLeft | Qt::AlignTop,
                   QFontMetrics(title).elidedText(match_.title, Qt::ElideRight, int(text.width())));
        const QColor grey = dark ? QColor(255, 255, 255, 153) : QColor(0x75, 0x75, 0x75);
        ui::paintIcon(p, ui::Icon::inbox, QRectF(text.left(), text.bottom() - 12, 12, 12), grey);
        QFont small = theme::AppTheme::font(11, QFont::Normal);
        p.setFont(small);
        p.setPen(grey);
        p.drawText(QRectF(text.left() + 16, text.bottom() - 14, text.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(match_.columnName, Qt::ElideRight, int(text.width() - 16)));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap counts on release and only with the pointer still inside, so sliding off the tile
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_)
            open_();
    }

private:
    ArchivedMatch match_;
    std::function<void()> open_;
};

} // namespace

ArchivedMatchesSection::ArchivedMatchesSection(QString boardId, std::function<void(const QString&)> openCard,
                                               QWidget* parent)
    : ConsumerWidget(parent), boardId_(std::move(boardId)), openCard_(std::move(openCard))
{
    setObjectName(QStringLiteral("archivedMatches"));
    // A QWidget subclass paints the background of a style sheet only with this attribute; the
    // sheet set in setColors() depends on it.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 6);
    layout->setSpacing(0);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(theme::AppTheme::font(11, QFont::Normal));
    status_->setMinimumHeight(28);
    layout->addWidget(status_);
    spinner_ = new ui::ProgressCircle(14, 2, QColor(), this);
    spinner_->hide();
    layout->addWidget(spinner_);
    header_ = new QToolButton(this);
    header_->setObjectName(QStringLiteral("archivedMatchesHeader"));
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setFixedHeight(32);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setFont(theme::AppTheme::font(12, QFont::DemiBold));
    connect(header_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    layout->addWidget(header_);
    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the rows stay unfilled, so the section's own colour shows between the
    // tiles.
    list_->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget(list_);
    rows_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(4);
    // The layout is already on rows_ here, as QScrollArea requires of a widget handed to it.
    list_->setWidget(rows_);
    layout->addWidget(list_);
}

void ArchivedMatchesSection::setColors(QColor background, QColor foreground)
{
    background_ = background;
    foreground_ = foreground;
    QColor soft = foreground;
    soft.setAlphaF(0.7f);
    setStyleSheet(QStringLiteral("#archivedMatches { background: %1; } #archivedMatches QToolButton, "
                                 "#archivedMatches QLabel { color: %2; background: transparent; border: none; }")
                      .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb)));
    // The label's own sheet wins over the section's QLabel rule, which gives the status line the
    // 70% colour while the header keeps the full one.
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(soft.name(QColor::HexArgb)));
    spinner_->setColor(soft);
    header_->setIcon(ui::makeIcon(ui::Icon::inbox, foreground));
}

void ArchivedMatchesSection::rebuild()
{
    const auto matches = watch(archivedMatchesProvider(boardId_));
    // During a reload the old matches are not shown; the section goes back to the spinner until
    // the new answer is there.
    if (matches.hasValue() && !matches.isReloading()) {
        show(matches.value());
        return;
    }
    header_->hide();
    list_->hide();
    // An error counts only once nothing is loading, so a retry shows the spinner and not the old
    // failure.
    const bool failed = matches.hasError() && !matches.isLoading();
    phase_ = failed ? QStringLiteral("failed") : QStringLiteral("loading");
    status_->setText(QStringLiteral("Couldn't load archived matches"));
    status_->setVisible(failed);
    spinner_->setVisible(!failed);
    // Brings the section back after an empty result has hidden it.
    setVisible(true);
}

// This overload hides QWidget::show() within the class, which is why the widget itself is shown
// through setVisible().
void ArchivedMatchesSection::show(const ArchivedMatchResult& result)
{
    // Stored first, because headerText(), matchTitles() and openMatch() all read result_.
    result_ = result;
    status_->hide();
    spinner_->hide();
    if (result_.cards.isEmpty()) {
        phase_ = QStringLiteral("empty");
        setVisible(false);
        return;
    }
    phase_ = QStringLiteral("matches");
    // takeAt() hands over the layout item, and deleting an item does not delete its widget, so
    // both are freed here.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < result_.cards.size(); ++i) {
        // The guarded pointer lets a tile's callback do nothing once the section is gone. The
        // captured index fits because the tiles are made anew from each result that has cards.
        const QPointer<ArchivedMatchesSection> self(this);
        std::function<void()> open;
        if (openCard_)
            open = [self, i] {
                if (self)
                    self->openMatch(int(i));
            };
        rowsLayout_->addWidget(new MatchTile(result_.cards.at(i), open, rows_));
    }
    // A tile counts as 56 px with its gap: two matches give 112, while four give 224 and are cut
    // to 220.
    const int full = int(result_.cards.size()) * (52 + 4);
    list_->setFixedHeight(std::min(full, kMaxListHeight));
    header_->setText(headerText());
    header_->show();
    list_->setVisible(expanded_);
    setVisible(true);
}

// Three matches in an open list read "Archived matches (3)  ▴"; the triangle points down when the
// list is folded.
QString ArchivedMatchesSection::headerText() const
{
    QString text = QStringLiteral("Archived matches (%1)").arg(result_.cards.size());
    if (result_.truncated)
        text += QStringLiteral("  (showing first 100)");
    return text + (expanded_ ? QStringLiteral("  ▴") : QStringLiteral("  ▾"));
}

void ArchivedMatchesSection::setExpanded(bool expanded)
{
    expanded_ = expanded;
    header_->setText(headerText());
    // The choice is kept in every phase but shows the list only when there are matches; show()
    // applies it to a later result.
    list_->setVisible(expanded_ && phase_ == QLatin1String("matches"));
}

QStringList ArchivedMatchesSection::matchTitles() const
{
    QStringList titles;
    for (const ArchivedMatch& m : result_.cards)
        titles << m.title;
    return titles;
}

void ArchivedMatchesSection::openMatch(int index)
{
    // An index outside the current result, or a missing openCard_, makes this do nothing.
    if (index >= 0 && index < result_.cards.size() && openCard_)
        openCard_(result_.cards.at(index).id);
}

} // namespace qm::boards
