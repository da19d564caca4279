#pragma once

// The lead's attributes on the card page: the completeness box and the
// panel that shows every attribute by section and lets editors fill them in.
//
// The page builds its blocks again whenever the card or its board changes,
// so what the user has typed lives in a LeadAttributesModel kept on the page
// for as long as the page shows the card; each new panel is a view over it,
// and new card data reaches only the fields that still show the server's
// value.

#include "core/models/board.h"
#include "core/models/card.h"
#include "features/cards/screens/card_header_editors.h"
#include "features/cards/state/lead_attributes.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace qm::ui {
class PushButton;
}

namespace qm::cards {

// The stored values of a card (its agent's collected data) by key.
QHash<QString, QString> storedAttributeValues(const Card& card);

class LeadAttributesModel : public QObject {
    Q_OBJECT
public:
    // The model of `page`, made on first use; it goes with the page. Changes
    // not saved when it goes stay as the card's draft (until log-out), and
    // the next page of the card starts from them where the server's value is
    // still the one they were made over.
    static LeadAttributesModel* of(QWidget* page);
    ~LeadAttributesModel() override;
    // Some field started from the card's draft.
    bool draftRestored() const { return draftRestored_; }

    // Seeds the baseline and the values the first time; later, follows the
    // new data without touching the values being edited.
    void update(const Card& card, const QList<CardProperty>& properties);

    QString baseline(const QString& key) const { return initial_.value(key); }
    QString current(const CardProperty& property) const;
    QString text(const QString& key) const { return texts_.value(key); }
    std::optional<QString> choice(const QString& key) const { return choices_.value(key); }
    QStringList chosen(const QString& key) const { return sets_.value(key); }
    void setText(const QString& key, const QString& text);
    void setChoice(const QString& key, const std::optional<QString>& value);
    void toggle(const QString& key, const QString& value);

    const QMap<QString, QString>& errors() const { return errors_; }
    bool saving() const { return saving_; }
    // Some of `submittable` differs from its baseline.
    bool dirty(const QList<CardProperty>& submittable) const;

    // Sends the changed ones of `submittable`; a second save while one runs does nothing.
    QCoro::Task<void> save(CardEditorScope scope, QList<CardProperty> submittable);

    // The field that had the keyboard when the panel was last built again.
    QString focusedKey;
    int focusedCursor = 0;

signals:
    // Saving, the errors or the baseline changed: the panel draws again.
    void changed();

private:
    explicit LeadAttributesModel(QObject* parent) : QObject(parent) {}
    void seedOne(const CardProperty& property, const QString& value);
    void restoreDraft(const QString& cardId);

    bool seeded_ = false;
    std::optional<Card> last_;          // the card data last followed
    QHash<QString, QString> initial_;
    QHash<QString, QString> texts_;
    QHash<QString, std::optional<QString>> choices_;
    QHash<QString, QStringList> sets_;
    QHash<QString, QString> kinds_;
    QHash<QString, QStringList> options_;
    QMap<QString, QString> errors_;
    bool saving_ = false;
    bool draftRestored_ = false;
};

// "Qué tan completa está la ficha": nothing when no key is counted.
class CompletenessBox : public QWidget {
    Q_OBJECT
public:
    explicit CompletenessBox(const Completeness& completeness, QWidget* parent = nullptr);
    QProgressBar* bar() const { return bar_; }
    QString lineText() const;

private:
    QProgressBar* bar_ = nullptr;
    QLabel* line_ = nullptr;
};

class LeadAttributesPanel : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        Card card;
        QList<CardProperty> properties;
        bool editor = false;
        bool layoutFlag = false;
        QList<ClientDataGroup> groups;
        QStringList readOnlyKeys;
    };
    LeadAttributesPanel(CardEditorScope scope, LeadAttributesModel* model, Setup setup, QWidget* parent = nullptr);

    LeadAttributesModel* model() const { return model_; }
    // The sections shown now, and the properties a save may send.
    QList<AttributeSection> sections() const;
    QList<CardProperty> submittable() const;
    // The control of a key (a line edit, combo box or chip row); null when
    // the key is not shown as an editable control.
    QWidget* control(const QString& key) const { return controls_.value(key); }
    ui::PushButton* saveButton() const { return save_; }
    QLabel* generalError() const { return generalError_; }
    QLabel* fieldError(const QString& key) const { return fieldErrors_.value(key); }
    // The texts of the section captions, in order.
    QStringList sectionTitles() const;
    // Opens the picker of a date attribute (what a click on the field does).
    void pickDate(const QString& key);

private:
    void build();
    void refreshButton();
    bool readOnlyKey(const QString& key) const;
    std::optional<QString> segment() const;
    QWidget* field(const CardProperty& p, QWidget* parent);
    QWidget* valueRow(const CardProperty& p, bool aiHint, QWidget* parent);
    QWidget* label(const CardProperty& p, QWidget* parent);
    QLabel* errorLabel(const QString& key, QWidget* parent);
    QCoro::Task<void> runPickDate(QString key);

    CardEditorScope scope_;
    QPointer<LeadAttributesModel> model_;
    Setup setup_;
    std::optional<CardProperty> driver_;
    QStringList shownKeys_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* body_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QLabel*> fieldErrors_;
    QStringList titles_;
    QLabel* generalError_ = nullptr;
    ui::PushButton* save_ = nullptr;
};

} // namespace qm::cards
