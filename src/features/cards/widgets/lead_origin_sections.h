#pragma once

// The card's read-mostly sections about the lead: the support ticket it
// stands for, the ad that brought it, and its AI agent, which an editor can
// hand the conversation back to.

#include "core/models/card_parts.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace qm::state {
class Container;
}

namespace qm::ui {
class BusyIconButton;
}

namespace qm::cards {


class TicketSection : public QWidget {
    Q_OBJECT
public:
    explicit TicketSection(const TicketInfo& ticket, QWidget* parent = nullptr);
    QString statusText() const;
    // The reporter line; empty when there is none.
    QString reporterText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* status_;
    QLabel* reporter_ = nullptr;
};

class MetaSourceSection : public QWidget {
    Q_OBJECT
public:
    explicit MetaSourceSection(const MetaSource& source, QWidget* parent = nullptr);
    // The chip's text; empty without a chip.
    QString chipText() const { return chip_; }
    // The labels of the rows shown, in order.
    QStringList rowLabels() const { return rows_; }
    // Opens the source address (what a click on it does); false when refused.
    bool openSource() const;

private:
    void addRow(QVBoxLayout* layout, int icon, const QString& label, const std::optional<QString>& value);

    MetaSource source_;
    QString chip_;
    QStringList rows_;
};

class AgentStateSection : public QWidget {
    Q_OBJECT
public:
    AgentStateSection(state::Container* container, QString cardId, AgentState agent, bool editor,
                      QWidget* parent = nullptr);
    QString badgeText() const;
    QStringList rowLabels() const { return rows_; }
    // "Devolver al agente"; null when not offered.
    ui::BusyIconButton* resumeButton() const { return resume_; }
    QCoro::Task<void> resume();

private:
    state::Container* container_;
    QPointer<QObject> alive_;
    QString cardId_;
    QLabel* badge_;
    QStringList rows_;
    ui::BusyIconButton* resume_ = nullptr;
};

} // namespace qm::cards
