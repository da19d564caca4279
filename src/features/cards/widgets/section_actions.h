#pragma once

// What the card's own sections (subtasks, comments) share: the editor scope
// a section is built with, and the delete that shows at once.

#include "features/cards/screens/card_header_editors.h"
#include "features/cards/widgets/card_sections.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qm::cards {

class CardDetailNotifier;

// The scope of the page a section is built on.
CardEditorScope sectionScope(const CardSectionContext& context);

// A delete that answers at once: hides `row` and says `doneText` over
// `host`, then sends `request`. A refusal shows `row` again, says why in
// red and has the card fetched again, so the page shows the truth.
QCoro::Task<void> deleteAtOnce(CardEditorScope scope, QPointer<QWidget> row, QPointer<QWidget> host, QString doneText,
                               std::function<QCoro::Task<void>(CardDetailNotifier&)> request);

} // namespace qm::cards
