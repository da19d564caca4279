#pragma once

// The workspace's WhatsApp lines ("/whatsapp/sessions"): one row per line
// with its push toggle and status, creating a line in a sheet, and deleting
// one after a confirmation.

#include "core/models/whatsapp_records.h"
#include "framework/state/consumer_widget.h"

#include <QCoro/QCoroTask>

#include <QFrame>
#include <QSet>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace qm::ui {
class BottomSheet;
class PageFrame;
class PushButton;
} // namespace qm::ui

namespace qm {

class MutationButton;

// One line: phone icon, the session id (and the official badge), the phone
// number or "No phone", the push toggle, the status badge and a delete
// button. A click or Enter opens the line; Delete asks to delete it.
class SessionRow : public QFrame {
    Q_OBJECT

public:
    SessionRow(const WhatsappSession& line, bool subscribed, QWidget* parent = nullptr);

    const WhatsappSession& line() const { return line_; }
    QToolButton* pushToggle() const { return push_; }
    QToolButton* deleteButton() const { return delete_; }
    QString subtitle() const;

signals:
    void opened();
    void deleteRequested();
    void pushToggled();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WhatsappSession line_;
    QLabel* subtitle_;
    QToolButton* push_;
    QToolButton* delete_;
};

// The sheet that creates a line: "Session ID" and "Create Session".
class CreateSessionSheet : public QWidget {
    Q_OBJECT

public:
    // Opens over `anchor`'s window.
    static CreateSessionSheet* open(QWidget* anchor);

    QLineEdit* field() const { return field_; }
    QLabel* fieldError() const { return error_; }
    MutationButton* createButton() const { return button_; }

private:
    CreateSessionSheet();
    QCoro::Task<void> submit();
    static QCoro::Task<void> create(QPointer<CreateSessionSheet> self, QString sessionId);

    ui::BottomSheet* frame_ = nullptr;
    QLineEdit* field_;
    QLabel* error_;
    MutationButton* button_;
};

class SessionsScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    // `openLocation` pushes a location (a line's detail).
    explicit SessionsScreen(std::function<void(const QString&)> openLocation, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    ui::PushButton* newButton() const { return new_; }
    QList<SessionRow*> rows() const;

    void refresh();
    void openCreateSheet();
    // Asks "Delete Session?"; on confirmation the row leaves at once, "Session
    // deleted" shows and the deletion runs. A refusal shows the server's
    // reason and the row comes back.
    void askDelete(const WhatsappSession& line);

protected:
    void rebuild() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<void> confirmDelete(QPointer<SessionsScreen> self, WhatsappSession line);
    static QCoro::Task<void> runDelete(QPointer<SessionsScreen> self, QString id);
    void placeNewButton();

    std::function<void(const QString&)> open_;
    ui::PageFrame* frame_;
    QWidget* list_;
    QVBoxLayout* rows_;
    ui::PushButton* new_;
    QSet<QString> deleting_;
};

// "/whatsapp/sessions/" and the line's id as one path segment.
QString sessionLocation(const QString& id);

} // namespace qm
