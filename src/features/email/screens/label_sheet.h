#pragma once

// "Etiquetar como": the labels the thread's mailbox offers, each with a
// check box, a field to create a new one, and "Cancelar" / "Aplicar".

#include "core/models/email_thread.h"
#include "framework/state/consumer_widget.h"

#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qm {

class LabelSheet : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit LabelSheet(EmailThread thread, QWidget* parent = nullptr);

    // The ids checked now, in the order they were checked.
    const QStringList& checked() const { return on_; }
    const QList<EmailLabel>& labels() const { return labels_; }
    QLineEdit* nameField() const { return name_; }
    QString errorText() const;
    bool busy() const { return busy_; }

    void setChecked(const QString& labelId, bool on);
    // Creates a label from the name field (nothing for a blank name).
    void create();
    // Closes with the checked ids (Aplicar) or with nothing (Cancelar).
    void apply();
    void cancel();

    // Opens the sheet over the window of `anchor`; `done` gets the chosen ids,
    // or nothing when the sheet was cancelled or dismissed.
    static LabelSheet* open(QWidget* anchor, const EmailThread& thread,
                            std::function<void(std::optional<QStringList>)> done);

signals:
    void finished(std::optional<QStringList> ids);

protected:
    void rebuild() override {}

private:
    void fillRows();
    static QCoro::Task<void> createStep(QPointer<LabelSheet> self, QString addressId, QString name);

    EmailThread thread_;
    QStringList on_;
    QList<EmailLabel> labels_;
    bool busy_ = false;
    QVBoxLayout* rows_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* error_ = nullptr;
    QToolButton* createButton_ = nullptr;
    QWidget* busyIndicator_ = nullptr;
    bool done_ = false;
};

} // namespace qm
