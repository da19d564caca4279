#pragma once

// A chat picture on a black page over the whole window: the caption as the
// title, a share button ("Compartir o guardar"), and the picture shown whole
// in a view that zooms up to 5 times (wheel, +/−, double click) and pans by
// dragging. Escape or the back arrow closes it.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;

namespace qm {
class ApiClient;
}

namespace qm::chat {

struct FullScreenImageArgs {
    QUrl url;
    std::optional<QString> caption;
    QString messageId;                 // names the shared file; may be empty
    std::optional<QString> mimetype;   // "image/jpeg" when none
};

// The zoomable picture.
class ZoomableImageView : public QWidget {
    Q_OBJECT

public:
    explicit ZoomableImageView(QWidget* parent = nullptr);

    enum class State { loading, loaded, failed };
    void setImage(const QImage& image);
    void setFailed();
    State state() const { return state_; }
    qreal zoom() const { return zoom_; }
    static constexpr qreal kMaxZoom = 5.0;
    // Zooms by `factor` about a point of the view (clamped to 1 … 5).
    void zoomBy(qreal factor, const QPointF& around);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF imageRect() const;
    void clampPan();

    QImage image_;
    State state_ = State::loading;
    qreal zoom_ = 1.0;
    QPointF pan_;
    QPoint last_;
    QTimer* spinner_;
    qreal turn_ = 0;
};

class FullScreenImage : public QWidget {
    Q_OBJECT

public:
    FullScreenImage(ApiClient* client, FullScreenImageArgs args, QWidget* window);

    ZoomableImageView* view() const { return view_; }
    QLabel* titleLabel() const { return title_; }
    QWidget* shareButton() const { return share_; }
    const FullScreenImageArgs& args() const { return args_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void share();

    QPointer<ApiClient> client_;
    FullScreenImageArgs args_;
    ZoomableImageView* view_;
    QLabel* title_;
    QWidget* share_;
};

// Opens the page over the window of `context`.
FullScreenImage* openFullScreenImage(QWidget* context, ApiClient* client, FullScreenImageArgs args);

} // namespace qm::chat
