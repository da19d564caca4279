#pragma once

// The chat thread's composer bar (attach button, growing text field, round
// send button) and the banner above it while replying to or editing a message.

#include "core/models/whatsapp_message.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qm {

namespace ui {
class IconView;
class ProgressCircle;
}

// The composer's text: one to `maxLines` lines, then it scrolls. Enter
// sends, Shift+Enter starts a new line.
class ComposerField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ComposerField(QWidget* parent = nullptr, int maxLines = 5);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Puts `text` in and the caret after its last character, nothing selected.
    void setTextAtEnd(const QString& text);

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int heightForLines() const;
    int maxLines_;
};

// A round button in the primary colour while there is something to send
// (grey otherwise) with a send arrow, or a check mark while editing.
class ComposerSendButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ComposerSendButton(QWidget* parent = nullptr);
    void setHighlighted(bool on);
    void setEditing(bool on);
    bool highlighted() const { return highlighted_; }
    bool editing() const { return editing_; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlighted_ = false;
    bool editing_ = false;
};

class ChatComposerBar : public QWidget {
    Q_OBJECT
public:
    explicit ChatComposerBar(QWidget* parent = nullptr);

    ComposerField* field() const { return field_; }
    QToolButton* attachButton() const { return attach_; }
    ui::ProgressCircle* attachProgress() const { return progress_; }
    ComposerSendButton* sendButton() const { return send_; }

    QString text() const;
    // The composer holds something besides blanks.
    bool hasText() const { return hasText_; }
    void setEditing(bool on);
    // While an attachment is sent the attach button is a spinner and does nothing.
    void setSendingAttachment(bool on);
    bool sendingAttachment() const { return sending_; }

signals:
    void sendRequested();
    void attachRequested();
    void hasTextChanged(bool hasText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ComposerField* field_;
    QToolButton* attach_;
    ui::ProgressCircle* progress_;
    ComposerSendButton* send_;
    bool hasText_ = false;
    bool sending_ = false;
};

// The strip above the composer: "Editando mensaje" with the message's text,
// or the replied message's sender with its preview, and a close button.
class ComposerBanner : public QWidget {
    Q_OBJECT
public:
    explicit ComposerBanner(QWidget* parent = nullptr);

    void showEditing(const WhatsappMessage& message);
    // `chatName` names a received message's sender when it has no push name.
    void showReplying(const WhatsappMessage& message, const QString& chatName);

    QLabel* title() const { return title_; }
    QLabel* body() const { return body_; }
    QToolButton* closeButton() const { return close_; }
    bool editing() const { return editing_; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::IconView* replyIcon_;
    ui::IconView* editIcon_;
    QLabel* title_;
    QLabel* body_;
    QToolButton* close_;
    bool editing_ = false;
};

} // namespace qm
