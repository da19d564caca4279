#pragma once

// The cards of the ad set and ad pages that show what Meta says of the
// object: budget facts, targeting, delivery issues, lead forms; an ad's
// creative, its previews and its tracking. Each maker gives null when its
// card has nothing to show, so the card takes no space.

#include "features/ads/state/ads_raw_readers.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace qm::ads {

// A label/value box (labels in a column 110 wide), under `title` when that is
// not empty; null for no rows.
QWidget* infoCard(const QString& title, const QList<InfoRow>& rows, const QString& objectName = QStringLiteral("adsInfoCard"));
QWidget* deliveryIssuesCard(const QList<DeliveryIssue>& issues);
QWidget* leadFormsCard(const QStringList& ids);

// "Creativo": the creative's picture (when it has an address) over its rows.
QWidget* creativeCard(const CreativeSummary& creative);
// "Vista previa del anuncio": one row per preview; opening one opens its
// address in the browser (see openPreviewAddress).
QWidget* previewsCard(const QList<QPair<QString, QString>>& previews);
// "Seguimiento": the tracking and conversion groups.
QWidget* trackingCard(const QList<TrackingGroup>& groups);

// Hands a preview's address to the desktop's browser when it is a web
// address (http or https with a host); anything else (javascript:, file:, an
// address that does not parse) is not opened. Whether it was handed on.
bool openPreviewAddress(const QString& address);

// A picture from the network, 120 high, scaled to cover its width and
// clipped to rounded corners. Only web addresses are fetched, and the bytes
// go through the shared picture decoder; a picture that cannot be had hides
// the widget.
class AdsNetworkPicture : public QWidget {
    Q_OBJECT
public:
    explicit AdsNetworkPicture(const QString& address, QWidget* parent = nullptr);
    const QImage& image() const { return image_; }
    // The fetch ended (with or without a picture).
    bool settled() const { return settled_; }

signals:
    void finished(bool loaded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void done(const QImage& image);

    QImage image_;
    bool settled_ = false;
};

} // namespace qm::ads
