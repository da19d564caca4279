#pragma once

// "/boards/<id>/propuestas": the server's quotation tool for the board, shown
// inside the app as the signed-in user (the session's cookies go to the page's
// host), with a reload, an open-in-browser button for the outside proposals
// site, and an error state where the web engine is not there.

#include "framework/state/consumer_widget.h"

#include <QUrl>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QToolButton;

namespace qm::ui {
class PageFrame;
}
namespace qm::web {
class WebPage;
}

namespace qm::boards {

// The outside proposals site (a setting: QM_PROPOSALS_SITE, else the built-in one).
QUrl proposalsSiteUrl();
// The progress bar for a load at `percent`: determinate between 1 and 99,
// else indeterminate (the range 0..0).
struct ProgressLook {
    bool determinate;
    int value;
};
ProgressLook progressLook(int percent);

class PropuestasScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit PropuestasScreen(QString boardId, QWidget* parent = nullptr);
    ~PropuestasScreen() override;

    ui::PageFrame* frame() const { return frame_; }
    QProgressBar* progressBar() const { return progress_; }
    QToolButton* reloadButton() const { return reload_; }
    QToolButton* browserButton() const { return browser_; }
    QWidget* webView() const;
    bool loading() const { return loading_; }
    const std::optional<QString>& error() const { return error_; }
    QUrl pageUrl() const;

    // Loads the page again (reload and retry).
    void reload();
    QCoro::Task<void> openExternal();
    // What the web view reports (also how tests drive the bar).
    void setProgress(int percent);

protected:
    void rebuild() override;
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void load(bool initial);
    void fail(const QString& cause);
    void showState();

    QString boardId_;
    ui::PageFrame* frame_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QToolButton* reload_ = nullptr;
    QToolButton* browser_ = nullptr;
    std::unique_ptr<web::WebPage> page_;
    bool started_ = false;
    bool loading_ = true;
    int percent_ = 0;
    std::optional<QString> error_;
};

} // namespace qm::boards
