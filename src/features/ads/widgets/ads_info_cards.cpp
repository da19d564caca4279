/*
 * Builds the ads pages' information cards, turning already read data into labels, icons, chips and
 * rows. Each maker follows one path: it returns null for empty data, otherwise fills an
 * AdsCardFrame through a column layout and has adsTitledCard wrap that box with its title. The
 * boxes and the returned cards start without a parent; the box passes to its card, and the card is
 * left for the caller to place. AdsNetworkPicture is the one asynchronous part, and creativeCard
 * follows its settled state and its finished signal to drop the picture's space when nothing was
 * loaded.
 */
#include "features/ads/widgets/ads_info_cards.h"

#include "engine/launchable_url.h"
#include "features/ads/widgets/ads_widgets.h"
#include "shared/media/html_links.h"
#include "shared/media/media_fetch.h"
#include "shared/media/picture_decoder.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/tap_frame.h"
#include "shared/widgets/view_helpers.h"
#include "shared/widgets/wrap_layout.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::ads {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Installs the column on the box itself, so widgets added to it become the box's children. Spacing
// is 0 because the lines bring their own margins or dividers.
QVBoxLayout* boxColumn(QWidget* box, int inset = 12)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);
    return column;
}

// The label/value lines of a box: the label in a column 110 wide, the value
// in the rest, 2 above and below each line.
void addInfoLines(QVBoxLayout* column, QWidget* box, const QList<InfoRow>& rows)
{
    for (const InfoRow& row : rows) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(0);
        auto* label = ui::plainText(row.first, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, box);
        label->setObjectName(QStringLiteral("adsInfoLabel"));
        label->setFixedWidth(110);
        line->addWidget(label, 0, Qt::AlignTop);
        auto* value = ui::plainText(row.second, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, box, true);
        value->setObjectName(QStringLiteral("adsInfoValue"));
        // Stretch 1 gives the value all the width the fixed label column leaves; top alignment
        // keeps the label level with the first line of a taller value.
        line->addWidget(value, 1, Qt::AlignTop);
        column->addLayout(line);
    }
}

// A compact chip: its text in the small body style inside a rounded outline.
class OutlineChip : public QLabel {
public:
    OutlineChip(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("leadFormChip"));
        // Plain text shows an id literally even if it looks like markup, which QLabel would
        // otherwise detect and render.
        setTextFormat(Qt::PlainText);
        setFont(t().font(theme::TextRole::bodySmall));
        ui::setTextColor(this, t().colors.onSurface);
        // QLabel counts these margins in its size hint, and the fixed policy holds the chip to
        // that hint, so the outline painted at the edge keeps clear of the text.
        setContentsMargins(8, 4, 8, 4);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t().colors.outlineVariant, 1));
        p.setBrush(t().colors.surface);
        // The half-pixel inset centres the 1-wide pen on whole pixels; on the bare rectangle half
        // of the stroke would fall outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The painter must end before the base class paints the text, since QLabel opens its own
        // painter and a widget can have only one active at a time.
        p.end();
        QLabel::paintEvent(event);
    }
};

// A dense list row: an open-in-new icon and its text; a click, Enter or
// Space runs it. Hover and focus tint it.
class PreviewRow : public ui::TapFrame {
public:
    PreviewRow(const QString& text, std::function<void()> onTap, QWidget* parent) : ui::TapFrame(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("adsPreviewRow"));
        // Makes Qt send the hover events that event() below turns into repaints.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(16);
        row->addWidget(new ui::IconView(ui::Icon::openInNew, 18, t().colors.primary, this));
        row->addWidget(ui::plainText(text, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, this), 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // At rest nothing is painted, so the card's own colour shows through.
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        // Focus wins over hover: a row with both gets the 0.10 tint, a merely hovered one 0.06.
        p.fillRect(rect(), theme::withAlpha(t().colors.onSurface, hasFocus() ? 0.10 : 0.06));
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        // Hover events are passed on as well, so the base class still sees every event.
        return ui::TapFrame::event(event);
    }
};

} // namespace

QWidget* infoCard(const QString& title, const QList<InfoRow>& rows, const QString& objectName)
{
    if (rows.isEmpty())
        return nullptr;
    auto* box = new AdsCardFrame;
    // The labels are parented to the box straight away, while the box itself gets its parent only
    // when adsTitledCard adds it to the card.
    addInfoLines(boxColumn(box), box, rows);
    return adsTitledCard(title, box, objectName);
}

QWidget* deliveryIssuesCard(const QList<DeliveryIssue>& issues)
{
    if (issues.isEmpty())
        return nullptr;
    auto* box = new AdsCardFrame;
    QVBoxLayout* rows = boxColumn(box);
    for (qsizetype i = 0; i < issues.size(); ++i) {
        // A divider goes before each issue but the first, so three issues get two dividers and a
        // single one gets none.
        if (i > 0)
            rows->addWidget(new AdsDivider(16));
        const DeliveryIssue& issue = issues[i];
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // The severity colours are fixed rather than taken from the theme, so they are the same in
        // light and dark.
        auto* icon = new ui::IconView(issue.error ? ui::Icon::errorOutline : ui::Icon::warning, 18,
                                      issue.error ? QColor(0xFFF44336) : QColor(0xFFFF8F00), box);
        icon->setObjectName(issue.error ? QStringLiteral("issueError") : QStringLiteral("issueWarning"));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::plainText(issue.summary, t().font(theme::TextRole::bodyMedium), t().colors.onSurface, box, true));
        // A missing level and an empty one are treated alike: no second line, and no gap for it.
        if (issue.level && !issue.level->isEmpty())
            texts->addWidget(ui::plainText(*issue.level, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, box));
        row->addLayout(texts, 1);
        rows->addLayout(row);
    }
    return adsTitledCard(QStringLiteral("Problemas de entrega"), box, QStringLiteral("adsDeliveryIssues"));
}

QWidget* leadFormsCard(const QStringList& ids)
{
    if (ids.isEmpty())
        return nullptr;
    auto* box = new AdsCardFrame;
    auto* chips = new QWidget(box);
    auto* wrap = new ui::WrapLayout(chips, 8);
    // One chip per id in the given order; repeated ids are not merged.
    for (const QString& id : ids)
        wrap->addWidget(new OutlineChip(id, chips));
    boxColumn(box)->addWidget(chips);
    return adsTitledCard(QStringLiteral("Formularios de lead"), box, QStringLiteral("adsLeadForms"));
}

QWidget* creativeCard(const CreativeSummary& creative)
{
    if (creative.isEmpty())
        return nullptr;
    auto* box = new AdsCardFrame;
    QVBoxLayout* column = boxColumn(box);
    if (creative.imageUrl) {
        // The picture with the 8 below it; both go when it cannot be had.
        auto* holder = new QWidget(box);
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 8);
        auto* picture = new AdsNetworkPicture(*creative.imageUrl, holder);
        holderColumn->addWidget(picture);
        // The holder is the connection's context object, so the lambda cannot run after the holder
        // is destroyed.
        QObject::connect(picture, &AdsNetworkPicture::finished, holder, [holder](bool loaded) {
            if (!loaded)
                holder->hide();
        });
        // An address that is refused settles the picture inside its constructor, before the
        // connection above exists and without a signal. This check covers that case; later
        // failures arrive through finished.
        if (picture->settled() && picture->image().isNull())
            holder->hide();
        column->addWidget(holder);
    }
    addInfoLines(column, box, creative.rows);
    // Takes up spare height, so the picture and rows stay at the top when the card is stretched.
    column->addStretch(1);
    return adsTitledCard(QStringLiteral("Creativo"), box, QStringLiteral("adsCreative"));
}

bool openPreviewAddress(const QString& address)
{
    // Strict parsing leaves the URL invalid when the address is malformed, for example with a raw
    // space in it, where the tolerant mode would repair it and let it through.
    const QUrl url(address, QUrl::StrictMode);
    if (!engine::isWebUrl(url))
        return false;
    openHtmlUrl(url.toString());  // the outcome of opening is not reported
    return true;
}

QWidget* previewsCard(const QList<QPair<QString, QString>>& previews)
{
    if (previews.isEmpty())
        return nullptr;
    auto* box = new AdsCardFrame;
    // No inset here, so a row's hover and focus tint spans the card's full width; PreviewRow
    // brings its own side margins of 16.
    QVBoxLayout* column = boxColumn(box, 0);
    for (const auto& [format, address] : previews) {
        // The address is captured by copy because the row outlives this call and the list passed
        // to it.
        auto* row = new PreviewRow(QStringLiteral("Vista previa · ") + format, [address] { openPreviewAddress(address); }, box);
        row->setToolTip(ui::plainToolTip(address));
        column->addWidget(row);
    }
    return adsTitledCard(QStringLiteral("Vista previa del anuncio"), box, QStringLiteral("adsPreviews"));
}

QWidget* trackingCard(const QList<TrackingGroup>& groups)
{
    if (groups.isEmpty())
        return nullptr;
    auto* box = new AdsCardFrame;
    QVBoxLayout* column = boxColumn(box);
    for (const TrackingGroup& group : groups) {
        // The number comes from group.count and is not counted from the lines. A group without
        // lines still shows its heading.
        auto* heading = ui::plainText(QStringLiteral("%1 (%2)").arg(group.title).arg(group.count),
                                      t().font(theme::TextRole::bodyMedium), t().colors.onSurface, box);
        heading->setObjectName(QStringLiteral("adsSpecHeading"));
        heading->setContentsMargins(0, 4, 0, 2);
        column->addWidget(heading);
        for (const QString& line : group.lines)
            column->addWidget(ui::plainText(line, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, box, true));
    }
    return adsTitledCard(QStringLiteral("Seguimiento"), box, QStringLiteral("adsTracking"));
}

// ---- AdsNetworkPicture ----

AdsNetworkPicture::AdsNetworkPicture(const QString& address, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("adsCreativePicture"));
    setFixedHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QUrl url(address, QUrl::StrictMode);
    // Only web addresses: a file: or other address from the server is never read.
    if (!engine::isWebUrl(url)) {
        // Settled without emitting finished, since nothing can be connected while the constructor
        // runs; a creator has to look at settled() afterwards.
        settled_ = true;
        return;
    }
    // The request starts after the page's first frame: the picture comes later anyway.
    QTimer::singleShot(0, this, [this, url] {
        fetchMedia(url, this, [this](QByteArray data, QString error) {
            // An error becomes a null image, the same result as no picture, so done() has a single
            // failure case to handle.
            done(error.isEmpty() ? decodePicture(data, {QSize(1600, 1600), true}) : QImage());
        }, pictureAccept);
    });
}

// Ends the fetch. The image and the settled flag are stored before the signal goes out, so a slot
// that reads image() or settled() sees the final state.
void AdsNetworkPicture::done(const QImage& image)
{
    image_ = image;
    settled_ = true;
    update();
    emit finished(!image_.isNull());
}

void AdsNetworkPicture::paintEvent(QPaintEvent*)
{
    // While loading, and after a failure, the widget stays blank but keeps its height of 120.
    if (image_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    p.setClipPath(clip);
    // Scaled to cover: the picture fills the box, its overflow cut evenly.
    const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // Centres the scaled picture, with negative offsets where it overflows. A 400 x 400 picture in
    // a 300 x 120 widget scales to 300 x 300 and starts at y = (120 - 300) / 2 = -90; the clip
    // cuts off 90 above and 90 below.
    const QRectF target((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0, scaled.width(), scaled.height());
    p.drawImage(target, image_);
}

} // namespace qm::ads
