#pragma once

// "Enviar plantilla": while the official line's 24-hour window is closed,
// an approved template is the way to write to the customer from the card.
// The button fetches the card's templates, a sheet picks one, and a form
// fills its variables, previews the message and sends it.

#include "core/models/card.h"
#include "core/models/card_page_records.h"
#include "shared/widgets/busy_icon_button.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListWidget;

namespace qm::state {
class Container;
}

namespace qm::ui {
class PushButton;
class ProgressCircle;
}

namespace qm::cards {

class KapsoTemplatePickerSheet : public QWidget {
    Q_OBJECT
public:
    explicit KapsoTemplatePickerSheet(QList<KapsoTemplate> templates, QWidget* parent = nullptr);
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }

signals:
    void chosen(const KapsoTemplate& kapsoTemplate);

private:
    void fill();

    QList<KapsoTemplate> templates_;
    QList<KapsoTemplate> shown_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
};

class KapsoTemplateFormSheet : public QWidget {
    Q_OBJECT
public:
    KapsoTemplateFormSheet(state::Container* container, QString cardId, QString cardTitle, KapsoTemplate kapsoTemplate,
                           QWidget* parent = nullptr);
    QString titleText() const;
    // The fields, in the template's variable order.
    QList<QLineEdit*> fields() const;
    QLabel* previewBody() const { return preview_; }
    ui::PushButton* sendButton() const { return send_; }
    bool sending() const { return sending_; }
    // The typed values by variable name, as typed.
    QList<QPair<QString, QString>> values() const;
    QCoro::Task<void> send();

signals:
    // The template was sent: the sheet closes.
    void sent();

private:
    void updatePreview();
    void setSending(bool sending);

    state::Container* container_;
    QPointer<QObject> alive_;
    QString cardId_;
    KapsoTemplate template_;
    QLabel* title_;
    QList<QPair<QString, QLineEdit*>> fields_;
    QLabel* preview_;
    ui::BusyIconButton* send_;
    ui::ProgressCircle* spinner_;
    bool sending_ = false;
};

// The button; filled while the window is closed, outlined otherwise.
class KapsoTemplateAction : public QWidget {
    Q_OBJECT
public:
    KapsoTemplateAction(state::Container* container, Card card, QWidget* parent = nullptr);
    ui::PushButton* button() const { return button_; }
    bool loading() const { return loading_; }
    QCoro::Task<void> openPicker();

private:
    void setLoading(bool loading);

    state::Container* container_;
    QPointer<QObject> alive_;
    Card card_;
    ui::BusyIconButton* button_;
    ui::ProgressCircle* spinner_;
    bool loading_ = false;
};

// The card's window is present and closed.
bool kapsoWindowClosed(const Card& card);

} // namespace qm::cards
