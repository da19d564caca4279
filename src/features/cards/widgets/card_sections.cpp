#include "features/cards/widgets/card_sections.h"

#include <QHash>

namespace qm::cards {

namespace {

QHash<int, CardSectionBuilder>& builders()
{
    static QHash<int, CardSectionBuilder> table;
    return table;
}

QHash<int, CardSectionAction>& actions()
{
    static QHash<int, CardSectionAction> table;
    return table;
}

// Rows built in one turn after the first ones.
constexpr int kRowsPerTurn = 8;

} // namespace

StagedRows::StagedRows(QObject* owner, int count, int now, std::function<void(int index)> build)
    : QObject(owner), count_(count), build_(std::move(build)), timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, [this] { step(kRowsPerTurn); });
    step(now);
}

void StagedRows::step(int rows)
{
    const int end = std::min(count_, next_ + rows);
    while (next_ < end)
        build_(next_++);
    if (next_ < count_)
        timer_->start();
}

void StagedRows::finish()
{
    timer_->stop();
    step(count_);
}

CardSectionAction cardSectionAction(CardBlock block)
{
    return actions().value(int(block));
}

void setCardSectionAction(CardBlock block, CardSectionAction action)
{
    if (action)
        actions().insert(int(block), std::move(action));
    else
        actions().remove(int(block));
}

CardSectionBuilder cardSectionBuilder(CardBlock block)
{
    return builders().value(int(block));
}

void setCardSectionBuilder(CardBlock block, CardSectionBuilder builder)
{
    if (builder)
        builders().insert(int(block), std::move(builder));
    else
        builders().remove(int(block));
}

} // namespace qm::cards
