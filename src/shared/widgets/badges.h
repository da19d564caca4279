#pragma once

#include "shared/due_date_rule.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QLabel;

namespace qm::ui {
class IconView;
}

namespace qm {

// An official WhatsApp line: a green pill with a white seal and "Oficial".
class OfficialBadge : public QWidget {
    Q_OBJECT

public:
    explicit OfficialBadge(QWidget* parent = nullptr);
    QString text() const;
    static QColor background();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
};

// A line's connection status: a coloured dot and the status as given.
class StatusBadge : public QWidget {
    Q_OBJECT

public:
    explicit StatusBadge(const QString& status, QWidget* parent = nullptr);
    // Green for "connected", amber for "connecting" and "qr" (any case), else grey.
    static QColor dotColor(const QString& status);
    QString text() const;
    QColor dot() const { return dot_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor dot_;
    QLabel* text_;
};

// A card's due date: the date, red and "Overdue" once its day has passed,
// amber and "Due soon" while it is near, by the rule the board's tiles use
// (shared/due_date_rule.h).
class DueDateBadge : public QWidget {
    Q_OBJECT

public:
    using Status = DueState;

    // `today` is the board's today (dueToday); none: the device's local date.
    explicit DueDateBadge(const QDateTime& due, const std::optional<QDate>& today = std::nullopt, QWidget* parent = nullptr);

    static Status statusFor(const QDateTime& due, const QDate& today);
    static QString dateText(const QDateTime& due);  // "MMMM d, yyyy", English month names
    static QString statusText(Status status);       // "", "Due soon", "Overdue"
    static QColor colorFor(Status status);

    Status status() const { return status_; }
    QString text() const;   // the date and, when there is one, the status word
    QColor color() const { return colorFor(status_); }

private:
    Status status_;
    QLabel* date_;
    QLabel* word_ = nullptr;
};

// An estimation: a timer icon and the hours as minutes, hours or 7-hour days.
class EstimationBadge : public QWidget {
    Q_OBJECT

public:
    explicit EstimationBadge(double hours, QWidget* parent = nullptr);
    // 0.5 -> "30m", 1 -> "1h", 2.5 -> "2.5h", 7 -> "1d", 8 -> "1.1d".
    static QString format(double hours);
    QString text() const;

private:
    QLabel* text_;
};

} // namespace qm
