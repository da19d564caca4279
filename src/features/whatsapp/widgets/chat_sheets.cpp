/*
 * Builds the rows, buttons and dialog with which a chat thread offers message actions, reactions,
 * attachment sources and past edits. Both sheets stack self-painted buttons in a vertical layout,
 * keep each one paired with the value it stands for, and turn its click into a signal carrying
 * that value. They neither act on the message nor close themselves; that is left to whoever
 * connects to the signals. The message is read only while a constructor runs, so an open sheet or
 * dialog does not follow later changes to it. Colours and fonts come from the current theme.
 */
#include "features/whatsapp/widgets/chat_sheets.h"

#include "shared/media/camera_presence.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qm {

namespace {

// The theme is asked for on every call, so the custom-painted widgets pick up a changed theme at
// their next repaint. The labels of the edit history dialog take their colours once, when built.
const theme::AppTheme& look()
{
    return theme::currentTheme();
}

// 8 pixels high with a thin line across the middle.
class SheetDivider : public QWidget {
public:
    explicit SheetDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() / 2, width(), 1), look().colors.outlineVariant);
    }
};

// Gives the fixed suffix of a row's object name, so reply becomes "message-action-reply". It is
// kept apart from the Spanish label, which can be reworded without changing the name. The switch
// has no default, which lets a compiler warn when a new action lacks a case.
QString actionName(MessageAction a)
{
    switch (a) {
    case MessageAction::reply:
        return QStringLiteral("reply");
    case MessageAction::copy:
        return QStringLiteral("copy");
    case MessageAction::edit:
        return QStringLiteral("edit");
    case MessageAction::editHistory:
        return QStringLiteral("edit-history");
    case MessageAction::deleteForEveryone:
        return QStringLiteral("delete-for-everyone");
    case MessageAction::deleteForMe:
        return QStringLiteral("delete-for-me");
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- row

SheetActionRow::SheetActionRow(ui::Icon icon, const QString& label, QWidget* parent) : QAbstractButton(parent), icon_(icon)
{
    // The text is stored in the button although paintEvent draws it by hand: entryLabels() reads
    // it back from there.
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SheetActionRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover and keyboard focus share a faint tint, and a press doubles it from 0.06 to 0.12. The
    // tint goes down first so that the icon and label stay on top.
    if (underMouse() || hasFocus() || isDown())
        p.fillRect(rect(), theme::withAlpha(look().colors.onSurface, isDown() ? 0.12 : 0.06));
    ui::paintIcon(p, icon_, QRectF(16, (height() - 24) / 2.0, 24, 24), look().colors.onSurfaceVariant);
    p.setPen(look().colors.onSurface);
    p.setFont(look().font(theme::TextRole::bodyLarge));
    // The label starts at 56: a 16 pixel margin, the 24 pixel icon and a 16 pixel gap. Changing
    // the icon's place or size means changing this too.
    p.drawText(rect().adjusted(56, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void SheetActionRow::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton handles Space but not Enter, so Enter is turned into click(), which emits
    // the same clicked signal as the mouse. The other keys must still reach the base class, or
    // Space and the arrow keys would stop working.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SheetActionRow::enterEvent(QEnterEvent* event)
{
    // paintEvent reads underMouse(), but a plain widget is not repainted when the pointer enters,
    // so the tint would not show without this call. leaveEvent does the same to clear it.
    update();
    QAbstractButton::enterEvent(event);
}

void SheetActionRow::leaveEvent(QEvent* event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

// ---------------------------------------------------------------- reaction

ReactionChoice::ReactionChoice(const QString& emoji, bool selected, QWidget* parent)
    : QAbstractButton(parent), emoji_(emoji), selected_(selected)
{
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(emoji);
    setToolTip(emoji);
}

void ReactionChoice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fill of the user's own reaction wins over the hover tint, so hovering over it changes
    // nothing. A theme without a valid primaryContainer falls back to primary, and an idle button
    // stays transparent.
    QColor fill = Qt::transparent;
    if (selected_)
        fill = look().colors.primaryContainer.isValid() ? look().colors.primaryContainer : look().colors.primary;
    else if (hovered_ || hasFocus() || isDown())
        fill = theme::withAlpha(look().colors.onSurface, 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // One pixel is taken off the right and bottom so that the smoothed edge of the circle is not
    // cut at the widget's border.
    p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPixelSize(26);
    p.setFont(f);
    p.setPen(look().colors.onSurface);
    p.drawText(rect(), Qt::AlignCenter, emoji_);
}

void ReactionChoice::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ReactionChoice::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---------------------------------------------------------------- sheet

MessageActionsSheet::MessageActionsSheet(const WhatsappMessage& message, const MessageActions& offered, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("message-actions-sheet"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(0);
    if (offered.reactions) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(12, 12, 12, 4);
        for (const QString& emoji : reactionChoices()) {
            // myReaction is optional, so it is tested before it is compared; with no reaction set,
            // every button starts unselected.
            auto* b = new ReactionChoice(emoji, message.myReaction && *message.myReaction == emoji, this);
            reactions_ << b;
            // A stretch before each button and one after the last share the spare width equally:
            // three buttons get four equal stretches.
            row->addStretch(1);
            row->addWidget(b);
            // The emoji is captured by copy because the loop's reference is gone by the time a
            // click arrives.
            connect(b, &QAbstractButton::clicked, this, [this, emoji] { emit reactionChosen(emoji); });
        }
        row->addStretch(1);
        v->addLayout(row);
        v->addWidget(new SheetDivider(this));
    }
    // Creates a row only when the action is offered, so entries_ holds just the visible rows, in
    // the order of the calls below. entryLabels(), entry() and the initial focus rely on that. The
    // outer lambda may capture by reference as it runs only inside the constructor, while the
    // click handler outlives it and copies the action.
    const auto add = [&](bool when, MessageAction action, ui::Icon icon, const QString& label) {
        if (!when)
            return;
        auto* row = new SheetActionRow(icon, label, this);
        row->setObjectName(QStringLiteral("message-action-") + actionName(action));
        entries_.append({action, row});
        v->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, action] { emit actionChosen(action); });
    };
    add(offered.reply, MessageAction::reply, ui::Icon::reply, QStringLiteral("Responder"));
    add(offered.copy, MessageAction::copy, ui::Icon::contentCopy, QStringLiteral("Copiar"));
    add(offered.edit, MessageAction::edit, ui::Icon::edit, QStringLiteral("Editar"));
    add(offered.editHistory, MessageAction::editHistory, ui::Icon::history, QStringLiteral("Ver ediciones"));
    add(offered.deleteForEveryone, MessageAction::deleteForEveryone, ui::Icon::deleteOutline,
        QStringLiteral("Eliminar para todos"));
    add(offered.deleteForMe, MessageAction::deleteForMe, ui::Icon::visibilityOff, QStringLiteral("Eliminar para mí"));
    // Focus given to the sheet goes to its first action, or to the first reaction when there are
    // no actions. With nothing offered no proxy is set, as first() must not be called on an empty
    // list.
    if (!entries_.isEmpty())
        setFocusProxy(entries_.first().second);
    else if (!reactions_.isEmpty())
        setFocusProxy(reactions_.first());
}

QAbstractButton* MessageActionsSheet::entry(MessageAction action) const
{
    for (const auto& [a, b] : entries_)
        if (a == action)
            return b;
    return nullptr;
}

QStringList MessageActionsSheet::entryLabels() const
{
    QStringList out;
    for (const auto& e : entries_)
        out << e.second->text();
    return out;
}

// ---------------------------------------------------------------- attach

AttachOptionsSheet::AttachOptionsSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("attach-options-sheet"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(0);
    const auto add = [&](AttachSource source, ui::Icon icon, const QString& label, const char* name) {
        auto* row = new SheetActionRow(icon, label, this);
        row->setObjectName(QString::fromLatin1(name));
        options_.append({source, row});
        v->addWidget(row);
        connect(row, &QAbstractButton::clicked, this, [this, source] { emit chosen(source); });
    };
    add(AttachSource::gallery, ui::Icon::photoLibrary, QStringLiteral("Galería"), "attach-gallery");
    // The camera is checked once, when the sheet is built. Without one the row does not exist and
    // option(AttachSource::camera) returns null, so callers must test the result.
    if (cameraPresent())  // offered only where there is a camera
        add(AttachSource::camera, ui::Icon::camera, QStringLiteral("Cámara"), "attach-camera");
    add(AttachSource::document, ui::Icon::insertDriveFile, QStringLiteral("Documento"), "attach-document");
    // first() is safe here because the gallery row is added unconditionally.
    setFocusProxy(options_.first().second);
}

QAbstractButton* AttachOptionsSheet::option(AttachSource source) const
{
    for (const auto& [s, b] : options_)
        if (s == source)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------- history

EditHistoryDialog::EditHistoryDialog(QWidget* parent, const WhatsappMessage& message)
    : ui::AppDialog(parent, QStringLiteral("Ediciones"))
{
    setObjectName(QStringLiteral("edit-history-dialog"));
    // Index 0 is the first text and later ones are numbered from 1: three stored texts give
    // "Original", "Edición 1" and "Edición 2", then "Actual". With an empty history only "Actual"
    // remains.
    for (int i = 0; i < message.editHistory.size(); ++i)
        rows_.append({message.editHistory[i], i == 0 ? QStringLiteral("Original") : QStringLiteral("Edición %1").arg(i)});
    rows_.append({messageText(message), QStringLiteral("Actual")});

    auto* list = new QWidget(this);
    auto* v = new QVBoxLayout(list);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    for (int i = 0; i < rows_.size(); ++i) {
        // The current text is appended last, so the last index identifies it, and it alone is set
        // in a heavier weight.
        const bool current = i == rows_.size() - 1;
        QFont titleFont = look().font(theme::TextRole::bodyLarge);
        if (current)
            titleFont.setWeight(QFont::DemiBold);
        auto* title = ui::plainText(rows_[i].first, titleFont, look().colors.onSurface, list, true);
        // Message text is shown literally; with automatic detection a label could render tags
        // typed in a message as formatting.
        title->setTextFormat(Qt::PlainText);
        title->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* subtitle = ui::plainText(rows_[i].second, look().font(theme::TextRole::bodySmall),
                                       look().colors.onSurfaceVariant, list);
        v->addWidget(title);
        v->addWidget(subtitle);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    // The list takes the width of the viewport, which suits the disabled horizontal bar; a long
    // history scrolls vertically once the area reaches 420 pixels.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(360);
    scroll->setMaximumHeight(420);
    contentLayout()->addWidget(scroll);
    auto* close = addAction(QStringLiteral("Cerrar"), theme::ButtonKind::text);
    close->setObjectName(QStringLiteral("edit-history-close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace qm
