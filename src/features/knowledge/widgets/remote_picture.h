#pragma once

// A picture of the knowledge base loaded from its address (an attachment's
// thumbnail, a search hit's preview): fetched through fetchMedia, decoded by
// the shared picture decoder only, painted cropped to cover its box with
// rounded corners; a broken-picture icon when it cannot be had.

#include "shared/widgets/icons.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

namespace qm::knowledge {

class RemotePicture : public QWidget {
    Q_OBJECT

public:
    enum class State { loading, loaded, failed };

    // `iconSize`: the broken-picture icon's size; `framed`: a plain box
    // behind the icon when the picture fails.
    RemotePicture(const QUrl& url, int radius, int iconSize, bool framed, QWidget* parent = nullptr);

    State state() const { return state_; }
    const QUrl& url() const { return url_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl url_;
    int radius_;
    int iconSize_;
    bool framed_;
    State state_ = State::loading;
    QImage image_;
};

} // namespace qm::knowledge
