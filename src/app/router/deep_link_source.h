#pragma once

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

// Where links come from: the link that launched the program and the links
// that arrive while it runs. The launching link is the deep-link plugin's
// answer on its channel; where no plugin answers, the first launch argument
// that looks like an address and is not an option or the value of "--server".
// Arriving links are the plugin's events: each later start of the program
// hands its link to the running one.
class DeepLinkSource : public QObject {
    Q_OBJECT

public:
    static constexpr auto channelName = "quelmar/deep_links";
    static constexpr auto linksEventChannel = "quelmar/deep_links/links";

    explicit DeepLinkSource(QStringList launchArguments = {}, QObject* parent = nullptr);

    QCoro::Task<std::optional<QString>> initialLink() const;
    // Asks the plugin, once, to take the links of later starts from now on
    // (it sets up its side of the hand-over then, out of the first screen's
    // way). Not answered where no plugin is.
    void listenForLaterStarts();
    // Passes on a link that arrived while the program runs.
    void deliver(const QString& link) { emit linkArrived(link); }

signals:
    void linkArrived(const QString& link);

private:
    QStringList arguments_;
    bool listening_ = false;
};

} // namespace qm
