#pragma once

// "Google Calendar" ("/settings/calendar"): whether the signed-in user has
// linked an outside calendar, and the removal of that link. The link itself
// is made on the web; nothing here creates one.

#include "core/models/calendar_records.h"
#include "framework/state/consumer_widget.h"
#include "shared/widgets/push_button.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
} // namespace qm::ui

namespace qm::calendar {

// "2025-03-10 14:05:09" in local time, or "—" for none.
QString connectedAtText(const std::optional<QDateTime>& at);

class CalendarConnectionScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    enum class Shown { nothing, loading, error, state };

    explicit CalendarConnectionScreen(QWidget* parent = nullptr);

    Shown shown() const { return shown_; }
    // The status title ("Conectado" / "Sin conectar"), the detail rows'
    // values, the explanation under a state without link, the failure's text.
    QString statusText() const;
    QStringList detailValues() const;
    QString noteText() const;
    QString errorText() const;
    ui::PushButton* disconnectButton() const { return disconnect_; }
    ui::PushButton* retryButton() const { return retry_; }
    bool busy() const { return busy_; }

    // Asks, then removes the link ("Desconectar").
    void disconnect();

protected:
    void rebuild() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followTheme();
    void setBody(QWidget* body, Shown shown);
    void showState(const CalendarConnectionState& state);
    void showError(const QString& message);
    void setBusy(bool busy);

    ui::PageFrame* frame_;
    ui::ProgressCircle* spinner_;
    QStackedWidget* stack_;
    QPointer<QWidget> body_;
    Shown shown_ = Shown::nothing;
    bool dirty_ = true;
    bool busy_ = false;      // a removal runs
    bool fetching_ = false;  // the state is fetched again
    bool themedDark_ = false;
    bool themePending_ = false;
    QPointer<QLabel> status_;
    QList<QPointer<QLabel>> details_;
    QPointer<QLabel> note_;
    QPointer<QLabel> error_;
    QPointer<ui::PushButton> disconnect_;
    QPointer<ui::PushButton> retry_;

    // The question and the removal; the page may go while either waits.
    static QCoro::Task<void> runDisconnect(QPointer<CalendarConnectionScreen> self, state::Container* container);
};

} // namespace qm::calendar
