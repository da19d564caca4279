#pragma once

// The card's small WhatsApp pieces: the official line's 24-hour window
// badge, the switch of the card's chat to another line, and the card's
// broadcast lists with the add to a manual list. Changing the line or the
// lists is offered to editors only (the server decides as well).

#include "core/models/broadcast_records.h"
#include "core/models/card.h"
#include "framework/state/consumer_widget.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QListWidget;
class QToolButton;

namespace qm::ui {
class BusyIconButton;
}

namespace qm::cards {


// "Ventana abierta · 5h", "Ventana abierta" or "Ventana cerrada".
QString kapsoWindowText(const KapsoWindow& window);

class KapsoWindowBadge : public QWidget {
    Q_OBJECT
public:
    explicit KapsoWindowBadge(const KapsoWindow& window, QWidget* parent = nullptr);
    QString text() const { return text_; }
    QColor background() const { return background_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KapsoWindow window_;
    QString text_;
    QColor background_;
};

// The sheet of the lines the card's chat may move to.
class SwitchSessionSheet : public QWidget {
    Q_OBJECT
public:
    explicit SwitchSessionSheet(QList<SwitchableSession> sessions, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }

signals:
    void chosen(const SwitchableSession& session);

private:
    QList<SwitchableSession> sessions_;
    QListWidget* list_;
};

class SwitchSessionAction : public QWidget {
    Q_OBJECT
public:
    SwitchSessionAction(state::Container* container, Card card, QWidget* parent = nullptr);
    ui::BusyIconButton* button() const { return button_; }
    void openPicker();
    QCoro::Task<void> switchTo(SwitchableSession session);

private:
    state::Container* container_;
    QPointer<QObject> alive_;
    Card card_;
    ui::BusyIconButton* button_;
};

// "1 miembro", "0 miembros", "2 miembros".
QString membersCountText(qint64 count);

class BroadcastListsSection : public state::ConsumerWidget {
    Q_OBJECT
public:
    BroadcastListsSection(Card card, QWidget* parent = nullptr);
    // One row per list, in the provider's order; empty while none show.
    QList<QWidget*> rows() const { return rows_; }
    // The row's add button; null when the row offers none.
    QToolButton* addButton(const QString& listId) const;
    // The message shown instead of rows ("Sin listas" ...); empty with rows.
    QString messageText() const;
    std::optional<QString> adding() const { return adding_; }
    QCoro::Task<void> add(QString listId);

protected:
    void rebuild() override;

private:
    QWidget* row(const ChatList& list);

    Card card_;
    std::optional<QString> adding_;
    QWidget* body_ = nullptr;
    QLabel* message_ = nullptr;
    QList<QWidget*> rows_;
    QHash<QString, QToolButton*> addButtons_;
};

} // namespace qm::cards
