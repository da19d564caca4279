/*
 * Feeds a list view with mail threads and paints every row by hand. The model keeps the threads,
 * the optional footer and what the painting reads: names, labels, mailbox tags, the chosen set and
 * the running fades. `setRows` resets the view, while `setContext` only stores its values, so they
 * show at the next repaint. `setChosen` starts avatar fades that a timer carries on by announcing
 * changed rows until the last one ends. The delegate casts `index.model()` straight to
 * `ThreadListModel`, so it must be used on that model directly, without a proxy in between.
 */
#include "features/email/widgets/thread_list.h"

#include "core/models/email_text.h"
#include "features/email/widgets/attachment_card.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_palette.h"
#include "shared/widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace qm {

// A full reset makes the view drop its current index and selection. The chosen set and the fades
// are keyed by thread id, not by row, so they carry over to the new rows.
void ThreadListModel::setRows(QList<EmailThreadSummary> rows, bool footer)
{
    beginResetModel();
    rows_ = std::move(rows);
    footer_ = footer;
    endResetModel();
}

// Null for a row out of range, which includes the footer: with 3 threads and a footer, row 3
// exists for the view but gives null here. The pointer goes into `rows_`, so it must not be kept
// across `setRows`.
const EmailThreadSummary* ThreadListModel::rowAt(int row) const
{
    return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

QStringList ThreadListModel::ids() const
{
    QStringList out;
    for (const auto& r : rows_)
        out << r.id;
    return out;
}

void ThreadListModel::setContext(QString myName, QString myAddress, bool sentFolder, QHash<QString, EmailLabel> labels)
{
    myName_ = std::move(myName);
    myAddress_ = std::move(myAddress);
    sent_ = sentFolder;
    labels_ = std::move(labels);
}

// `ids` is the whole new choice, not a change to the old one. Ids that no row shows are accepted
// too.
void ThreadListModel::setChosen(QSet<QString> ids)
{
    if (!clock_.isValid())
        clock_.start();
    const qint64 now = clock_.elapsed();
    // The union of the old and new sets is walked so that ids leaving the choice fade as well as
    // those joining it; ids in both sets are skipped.
    QSet<QString> changed = chosen_;
    changed.unite(ids);
    for (const QString& id : std::as_const(changed)) {
        if (chosen_.contains(id) == ids.contains(id))
            continue;
        // A fade turned round midway starts from where it was, so nothing jumps.
        const auto running = fadeStart_.constFind(id);
        const qint64 done = running == fadeStart_.cend() ? mail::avatarFadeMs
                                                         : qMin<qint64>(mail::avatarFadeMs, now - *running);
        // The start is set back by the part already covered. If a fade took 200 ms and were
        // reversed after 50, `done` is 50 and the start becomes now - 150: the amount was 50/200 =
        // 0.25 and is now 1 - 150/200 = 0.25. With no fade running, `done` is the full time and
        // the start is simply now.
        fadeStart_.insert(id, now - (mail::avatarFadeMs - done));
    }
    // Replaced only after the loop, which needs the old set to see which ids changed.
    chosen_ = std::move(ids);
    if (!fadeStart_.isEmpty()) {
        if (!fadeTick_) {
            fadeTick_ = new QTimer(this);
            fadeTick_->setInterval(16);
            connect(fadeTick_, &QTimer::timeout, this, &ThreadListModel::tickFades);
        }
        fadeTick_->start();
    }
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1));
}

// A row without a fade entry is settled at 0 or 1. The bound matters because an entry can outlive
// its fade until the next tick removes it.
qreal ThreadListModel::chosenAmount(const QString& id) const
{
    const bool on = chosen(id);
    const auto fade = fadeStart_.constFind(id);
    if (fade == fadeStart_.cend())
        return on ? 1 : 0;
    const qreal t = qBound<qreal>(0, qreal(clock_.elapsed() - *fade) / mail::avatarFadeMs, 1);
    return on ? t : 1 - t;
}

void ThreadListModel::tickFades()
{
    const qint64 now = clock_.elapsed();
    for (auto it = fadeStart_.begin(); it != fadeStart_.end();)
        it = now - *it >= mail::avatarFadeMs ? fadeStart_.erase(it) : std::next(it);
    if (fadeStart_.isEmpty())
        fadeTick_->stop();
    // Sent after the finished fades are erased, also on the last tick, so that the rows are
    // painted once more in their settled state.
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1));
}

int ThreadListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size()) + (footer_ ? 1 : 0);
}

QVariant ThreadListModel::data(const QModelIndex& index, int role) const
{
    const EmailThreadSummary* t = rowAt(index.row());
    // Answered before the null check, because the footer is just the row that has no thread.
    if (role == FooterRole)
        return t == nullptr;
    if (!t)
        return {};
    switch (role) {
    case ThreadIdRole: return t->id;
    case Qt::DisplayRole: return t->senderLine() + QStringLiteral(" — ") + t->subject;
    case Qt::ToolTipRole: return t->subject;
    default: return {};
    }
}

void ThreadRowDelegate::paintFileChips(QPainter& p, const EmailThreadSummary& t, const QRect& line, const QFont& font)
{
    if (t.attachments.isEmpty())
        return;
    // The first two names; each keeps its natural width when they fit, and
    // they share the line when not. "+N" follows for the rest.
    const QString more = t.attachmentCount > 2 ? QStringLiteral("+") + QString::number(t.attachmentCount - 2) : QString();
    QFont moreFont = font;
    moreFont.setPixelSize(13);
    // The 8 pixels are the 6 after the last chip plus the 2 before the text. When the chips fill
    // their room, "+N" therefore ends exactly at the right edge of the line.
    const int moreWidth = more.isEmpty() ? 0 : QFontMetrics(moreFont).horizontalAdvance(more) + 8;
    const int n = int(qMin<qsizetype>(2, t.attachments.size()));
    const int room = qMax(0, line.width() - moreWidth - (n - 1) * 6);
    QList<int> widths;
    for (int i = 0; i < n; ++i)
        widths << fileChipWidth(t.attachments[i], font);
    // Space a short name leaves goes to the long one. With a room of 200, widths 60 and 180 become
    // 60 and 140, while 150 and 180 become 100 and 100. An odd pixel goes to the second chip.
    if (n == 2 && widths[0] + widths[1] > room) {
        const int half = room / 2;
        if (widths[0] <= half)
            widths[1] = room - widths[0];
        else if (widths[1] <= half)
            widths[0] = room - widths[1];
        else
            widths = {half, room - half};
    } else if (n == 1) {
        widths[0] = qMin(widths[0], room);
    }
    int cx = line.left();
    for (int i = 0; i < n; ++i) {
        paintFileChip(p, QRectF(cx, line.top(), widths[i], line.height()), t.attachments[i], font);
        cx += widths[i] + 6;
    }
    if (!more.isEmpty()) {
        p.setFont(moreFont);
        p.setPen(mail::muted());
        p.drawText(QRect(cx + 2, line.top(), moreWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter, more);
    }
}

QSize ThreadRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option);
    // As wide as the view gives (no horizontal scrolling); a row with named
    // attachments has one line more for their chips.
    if (index.data(ThreadListModel::FooterRole).toBool())
        return {1, footerHeight};
    const auto* model = static_cast<const ThreadListModel*>(index.model());
    const EmailThreadSummary* t = model->rowAt(index.row());
    return {1, t && !t->attachments.isEmpty() ? rowWithFilesHeight : rowHeight};
}

QRect ThreadRowDelegate::avatarRect(const QRect& row)
{
    return QRect(row.left() + 16, row.top() + 14, 40, 40);
}

QRect ThreadRowDelegate::starRect(const QRect& row)
{
    return QRect(row.right() - 48, row.top() + 44, 40, 28);
}

// The painter's state is saved here and restored on both ways out, the footer's early return
// included, since the view uses the same painter for the next row.
void ThreadRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const ThreadListModel*>(index.model());
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const EmailThreadSummary* t = model->rowAt(index.row());
    const bool chosen = t && model->chosen(t->id);
    p->fillRect(r, chosen ? mail::selectedFill() : mail::surface());
    if (option.state & QStyle::State_HasFocus)
        p->fillRect(QRect(r.left(), r.top(), 3, r.height()), mail::blue());
    if (!t) {
        p->setPen(mail::muted());
        p->drawText(r, Qt::AlignCenter, QStringLiteral("Cargando…"));
        p->restore();
        return;
    }
    // Who the avatar shows.
    QString name, address;
    if (model->sentFolder() && t->toLine() && !t->sentTo.isEmpty()) {
        name = displayNameOf(t->sentTo.front());
        address = emailOf(t->sentTo.front());
    } else if (t->onlyMe()) {
        name = model->myName();
        address = model->myAddress();
    } else {
        name = t->fromName.value_or(t->fromEmail.value_or(t->senderLine()));
        // Without an address the name stands in, so the avatar colour still has a text to be
        // derived from.
        address = t->fromEmail.value_or(name);
    }
    // The row's fill changes at once with `chosen`, but the avatar follows `chosenAmount` and so
    // turns gradually.
    mail::paintSenderAvatar(*p, QRectF(avatarRect(r)), avatarInitial(name), QColor::fromRgba(avatarColor(address)),
                            model->chosenAmount(t->id), option.font);

    const int x = r.left() + 72;
    const int right = r.right() - 12;
    const bool bold = t->unread;
    // First line and time.
    QFont timeFont = option.font;
    timeFont.setPixelSize(12);
    timeFont.setBold(bold);
    const QString time = mailListTime(t->lastMessageAt);
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time);
    QFont first = option.font;
    first.setPixelSize(16);
    first.setBold(bold);
    QString who = model->sentFolder() && t->toLine() ? *t->toLine() : t->senderLine();
    QString count = t->messageCount > 1 ? QStringLiteral("  %1").arg(t->messageCount) : QString();
    const int firstWidth = right - timeWidth - 8 - x;
    p->setFont(first);
    p->setPen(mail::ink());
    const QFontMetrics fm(first);
    // Room for the count is taken off before eliding, so a long sender line is shortened and the
    // count stays visible right behind it.
    const QString whoShown = fm.elidedText(who, Qt::ElideRight, qMax(20, firstWidth - fm.horizontalAdvance(count)));
    p->drawText(QRect(x, r.top() + 10, firstWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, whoShown);
    if (!count.isEmpty()) {
        QFont cf = first;
        cf.setBold(false);
        p->setFont(cf);
        p->setPen(mail::muted());
        p->drawText(QRect(x + fm.horizontalAdvance(whoShown), r.top() + 10, firstWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, count);
    }
    p->setFont(timeFont);
    p->setPen(bold ? mail::ink() : mail::muted());
    p->drawText(QRect(right - timeWidth, r.top() + 10, timeWidth, 22), Qt::AlignRight | Qt::AlignVCenter, time);

    // Subject line with its marks.
    QFont subj = option.font;
    subj.setPixelSize(14);
    subj.setBold(bold);
    QStringList marks;
    // This loop only collects names to measure. It must pick the same labels as the painting loop
    // below, the first two that the model knows, or the subject is cut at the wrong width.
    for (int i = 0, shown = 0; i < t->labelIds.size() && shown < 2; ++i)
        if (model->labels().contains(t->labelIds[i])) {
            marks << model->labels().value(t->labelIds[i]).name;
            ++shown;
        }
    int sx = x;
    const int subjectRight = right - 48;
    QFont chipFont = option.font;
    chipFont.setPixelSize(11);
    const QString mailboxTag = model->mailboxTag(t->id);
    if (!mailboxTag.isEmpty())
        marks.prepend(mailboxTag);
    // A chip reserves 16 pixels beyond its text: 12 of padding and the gap of 4 that `chip` adds
    // after it.
    int chipsWidth = 0;
    for (const QString& m : marks)
        chipsWidth += QFontMetrics(chipFont).horizontalAdvance(m) + 16;
    if (t->hasDraft)
        chipsWidth += QFontMetrics(chipFont).horizontalAdvance(QStringLiteral("Borrador")) + 10;
    if (t->undelivered)
        chipsWidth += QFontMetrics(chipFont).horizontalAdvance(QStringLiteral("No entregado")) + 16;
    p->setFont(subj);
    p->setPen(bold ? mail::ink() : mail::ink2());
    const QFontMetrics sm(subj);
    const QString subject = sm.elidedText(t->subject, Qt::ElideRight, qMax(40, subjectRight - x - chipsWidth));
    p->drawText(QRect(sx, r.top() + 34, subjectRight - sx, 20), Qt::AlignLeft | Qt::AlignVCenter, subject);
    sx += sm.horizontalAdvance(subject) + 8;
    p->setFont(chipFont);
    // Paints one chip at `sx` and moves `sx` past it. A chip that would run into the star's column
    // is left out without moving `sx`, so a shorter one after it may still fit.
    const auto chip = [&](const QString& text, const QColor& ink, const QColor& fill) {
        const int w = QFontMetrics(chipFont).horizontalAdvance(text) + 12;
        if (sx + w > subjectRight)
            return;
        const QRectF cr(sx, r.top() + 36, w, 16);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(cr, 4, 4);
        p->setPen(ink);
        p->drawText(cr, Qt::AlignCenter, text);
        sx += w + 4;
    };
    if (!mailboxTag.isEmpty())
        chip(mailboxTag, mail::muted(), mail::chipFill());
    for (int i = 0, shown = 0; i < t->labelIds.size() && shown < 2; ++i) {
        if (!model->labels().contains(t->labelIds[i]))
            continue;
        const EmailLabel l = model->labels().value(t->labelIds[i]);
        QColor fill = QColor::fromRgba(l.swatch());
        fill.setAlphaF(0.14f);
        chip(l.name, QColor::fromRgba(l.swatch()), fill);
        ++shown;
    }
    if (t->hasDraft) {
        p->setPen(mail::draft());
        p->drawText(QRect(sx, r.top() + 34, subjectRight - sx, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Borrador"));
        sx += QFontMetrics(chipFont).horizontalAdvance(QStringLiteral("Borrador")) + 8;
    }
    if (t->undelivered)
        chip(QStringLiteral("No entregado"), mail::red(), mail::redFill());

    // Snippet and star.
    QFont snip = option.font;
    snip.setPixelSize(14);
    p->setFont(snip);
    p->setPen(mail::muted());
    // Folds line breaks and runs of spaces into single spaces, since the snippet has one line
    // only.
    const QString snippet = t->snippet.simplified();
    p->drawText(QRect(x, r.top() + 56, subjectRight - x, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(snip).elidedText(snippet, Qt::ElideRight, subjectRight - x));
    QFont starFont = option.font;
    starFont.setPixelSize(22);
    p->setFont(starFont);
    p->setPen(t->starred ? mail::star() : mail::muted());
    p->drawText(starRect(r), Qt::AlignCenter, t->starred ? QStringLiteral("★") : QStringLiteral("☆"));
    paintFileChips(*p, *t, QRect(x, r.top() + 80, right - x, fileChipHeight), option.font);
    p->setPen(QPen(mail::divider(), 1));
    p->drawLine(QPoint(x, r.bottom()), QPoint(r.right(), r.bottom()));
    p->restore();
}

} // namespace qm
