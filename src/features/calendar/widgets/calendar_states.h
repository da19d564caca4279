#pragma once

// The calendar pages' own loading and failure bodies: a page of their own
// with the content centred in it, and the failure's text above an outlined
// "Reintentar".

#include <QString>
#include <Qt>

#include <functional>

class QLabel;
class QObject;
class QWidget;

namespace qm::ui {
class PushButton;
}

namespace qm::calendar {

// A page holding `content` across its width, below `topGap` (0: centred
// from top to bottom), so that a wrapped text gets the width and then the
// height it needs; content of a fixed size (a spinner) is placed by `align`.
QWidget* centredStatePage(QWidget* content, int topGap = 0, Qt::Alignment align = {});

struct ErrorBody {
    QWidget* page = nullptr;
    QLabel* message = nullptr;
    ui::PushButton* retry = nullptr;
};
// The failure's text, centred and selectable, above "Reintentar", which runs
// `retry`; `context` ends the button's connection.
ErrorBody makeErrorBody(const QString& message, QObject* context, std::function<void()> retry);

} // namespace qm::calendar
