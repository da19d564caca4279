#pragma once

// The thread's sheets: the one a long press (or a right click) on a message
// opens (the reaction row on linked lines, then reply, copy, edit, the edit
// history and the two deletions, as the message and the line allow), the
// attach options, and the edit history dialog.

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/message_actions.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/icons.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace qm {

// A full-width row of a sheet: an icon and a label; Enter and Space run it.
class SheetActionRow : public QAbstractButton {
    Q_OBJECT
public:
    SheetActionRow(ui::Icon icon, const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {280, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ui::Icon icon_;
};

// One round reaction button; filled while it is the user's reaction.
class ReactionChoice : public QAbstractButton {
    Q_OBJECT
public:
    ReactionChoice(const QString& emoji, bool selected, QWidget* parent = nullptr);
    const QString& emoji() const { return emoji_; }
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString emoji_;
    bool selected_;
    bool hovered_ = false;
};

enum class MessageAction { reply, copy, edit, editHistory, deleteForEveryone, deleteForMe };

class MessageActionsSheet : public QWidget {
    Q_OBJECT
public:
    MessageActionsSheet(const WhatsappMessage& message, const MessageActions& offered, QWidget* parent = nullptr);

    const QList<ReactionChoice*>& reactionButtons() const { return reactions_; }
    // The entry's row, or null when the sheet does not offer it.
    QAbstractButton* entry(MessageAction action) const;
    // The labels of the rows, top to bottom.
    QStringList entryLabels() const;

signals:
    void reactionChosen(const QString& emoji);
    void actionChosen(qm::MessageAction action);

private:
    QList<ReactionChoice*> reactions_;
    QList<QPair<MessageAction, QAbstractButton*>> entries_;
};

enum class AttachSource { gallery, camera, document };

// "Galería", "Cámara" and "Documento".
class AttachOptionsSheet : public QWidget {
    Q_OBJECT
public:
    explicit AttachOptionsSheet(QWidget* parent = nullptr);
    QAbstractButton* option(AttachSource source) const;

signals:
    void chosen(qm::AttachSource source);

private:
    QList<QPair<AttachSource, QAbstractButton*>> options_;
};

// "Ediciones": each earlier text ("Original", "Edición 1", ...) and the
// current one ("Actual"), with "Cerrar".
class EditHistoryDialog : public ui::AppDialog {
    Q_OBJECT
public:
    EditHistoryDialog(QWidget* parent, const WhatsappMessage& message);
    // Title and subtitle of every row, top to bottom.
    QList<QPair<QString, QString>> rows() const { return rows_; }

private:
    QList<QPair<QString, QString>> rows_;
};

} // namespace qm
