#pragma once

// The card's demos: each booked demo as a tile, "Agendar demo" for editors
// (the booking form's page), and the cancel of a demo after a confirmation.

#include "core/models/card.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPushButton;

#include <functional>
#include <optional>

namespace qm::state {
class Container;
}

namespace qm::demos {
class DemoTile;
}

namespace qm::cards {

// "… del calendario de ana@demo.test." or "… de el anfitrión."
QString cancelDemoQuestion(const Demo& demo);

class DemosSection : public QWidget {
    Q_OBJECT
public:
    DemosSection(state::Container* container, Card card, bool editor, std::function<void(const QString&)> push,
                 QWidget* parent = nullptr);
    QList<demos::DemoTile*> tiles() const { return tiles_; }
    QPushButton* bookButton() const { return book_; }
    std::optional<QString> cancelling() const { return cancelling_; }
    QCoro::Task<void> cancel(Demo demo);

private:
    void fill();

    state::Container* container_;
    QPointer<QObject> alive_;
    Card card_;
    bool editor_;
    std::function<void(const QString&)> push_;
    QWidget* list_;
    QList<demos::DemoTile*> tiles_;
    QPushButton* book_ = nullptr;
    std::optional<QString> cancelling_;
};

} // namespace qm::cards
