#pragma once

// "/chat_lists/:id/runs/:runId": the progress of one bulk send, fetched
// again every 5 seconds until the run has ended or the page closes: its
// state, its progress bar, five counts, its times, its first 200 recipients,
// and "Cancelar envío" while it runs.

#include "core/models/broadcast_records.h"
#include "features/broadcast/api/broadcast_api.h"
#include "features/broadcast/screens/broadcast_page.h"

#include <QPointer>

#include <QPushButton>
class QScrollArea;
class QTimer;

namespace qm::ui {
class PageFrame;
}

namespace qm::broadcast {

class CountCard;
class RecipientList;

// The bar under the run's state: 10 px high with rounded ends, filled to the
// progress (a full bar above 1).
class RunProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RunProgressBar(double progress, QWidget* parent = nullptr);
    double progress() const { return progress_; }
    // The filled share, from 0 to 1.
    double filled() const;
    QSize sizeHint() const override { return {200, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double progress_;
};

class BulkSendRunScreen : public BroadcastPage {
    Q_OBJECT
public:
    static constexpr int pollMs = 5000;
    static constexpr int recipientLimit = 200;

    BulkSendRunScreen(QString listId, QString runId, QWidget* parent = nullptr);

    const BulkSendRunKey& key() const { return key_; }
    bool polling() const;
    QTimer* pollTimer() const { return poll_; }
    QString percentText() const { return percent_; }
    RunProgressBar* progressBar() const { return bar_; }
    QList<CountCard*> countCards() const;
    // The recipients shown (the first 200); none without recipients.
    RecipientList* recipients() const;
    QString recipientsHeading() const { return heading_; }
    QString moreLine() const { return more_; }
    QPushButton* cancelButton() const { return cancel_; }

    // One tick: fetches the run again, unless a fetch is still running.
    void poll();
    QCoro::Task<void> cancel();

protected:
    void rebuild() override;
    // The refresh button and F5: a poll now.
    void refresh() override { poll(); }

private:
    QWidget* buildBody(const BulkSendRunDetail& detail, bool cancellable);
    void stopTimer();

    BulkSendRunKey key_;
    QTimer* poll_;
    QPointer<RunProgressBar> bar_;
    QPointer<QPushButton> cancel_;
    QString percent_, heading_, more_;
};

} // namespace qm::broadcast
