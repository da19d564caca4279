#pragma once

// The composer's small pieces: the recipient chip, the read-only pill of a
// server draft's attachment, the card of an attached local file, and the
// paper-clip and picture icons of the attach actions.

#include "core/models/email_drafts.h"

#include <QFrame>
#include <QIcon>

#include <functional>

class QLabel;
class QToolButton;

namespace qm::mail {

QIcon attachIcon(const QColor& color);
QIcon photoIcon(const QColor& color);

// An outlined, stadium-shaped chip: a 24-px avatar and the name, or the
// address while it is open; only the open chip has a close button.
class RecipientChip : public QFrame {
    Q_OBJECT
public:
    RecipientChip(QString key, QString address, QString name, bool open, bool enabled, QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    const QString& address() const { return address_; }
    bool isOpen() const { return open_; }
    QString shownText() const;
    QToolButton* removeButton() const { return remove_; }

    std::function<void()> onTap;
    std::function<void()> onRemove;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString key_, address_;
    bool open_, enabled_;
    QLabel* text_ = nullptr;
    QToolButton* remove_ = nullptr;
};

// A server draft's attachment: a 30-px pill with the kind's glyph and the
// name; no action.
class ServerFileChip : public QWidget {
    Q_OBJECT
public:
    explicit ServerFileChip(QString name, QWidget* parent = nullptr);
    const QString& name() const { return name_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

// An attached local file: the kind's glyph, the name over the size, and a
// "Quitar <name>" button.
class AttachedFileCard : public QFrame {
    Q_OBJECT
public:
    AttachedFileCard(const EmailOutgoingFile& file, bool enabled, QWidget* parent = nullptr);
    QToolButton* removeButton() const { return remove_; }
    std::function<void()> onRemove;

private:
    QToolButton* remove_ = nullptr;
};

} // namespace qm::mail
