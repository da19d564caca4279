#pragma once

// The views of the inbox's search, driven by the inbox: the suggestions
// while a search is typed (the typed text, up to four people and up to six
// threads of the rows already loaded; the server is asked nothing), and the
// recent searches when search mode opens. They keep no state of their own
// and report the user's choice through callbacks.

#include "core/models/email_records.h"
#include "features/email/state/inbox_list.h"

#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <functional>

namespace qm {

class MailSearchSuggestions : public QListWidget {
    Q_OBJECT
public:
    MailSearchSuggestions(const QString& typed, const QList<EmailThreadSummary>& threads, const QSet<QString>& ownAddresses,
                          std::function<void(QString)> runSearch, std::function<void(EmailThreadSummary)> openThread,
                          QWidget* parent = nullptr);

    // What each row does: "search:<text>" or "thread:<id>", in order.
    QStringList rowActions() const;
    void activate(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList actions_;
    QList<EmailThreadSummary> threads_;
    std::function<void(QString)> run_;
    std::function<void(EmailThreadSummary)> open_;
};

// The last searches, newest first; "Busca por remitente, asunto o texto del
// correo." when there are none.
class MailRecentSearches : public QWidget {
    Q_OBJECT
public:
    MailRecentSearches(const QStringList& searches, std::function<void(QString)> runSearch, QWidget* parent = nullptr);
    QStringList entries() const { return entries_; }
    QListWidget* list() const { return list_; }

private:
    QStringList entries_;
    QListWidget* list_ = nullptr;
};

// The filter chips under the search once it has run: the mailbox (with more
// than one), "De", "Para", "Archivo adjunto", the date range, "No leídos"
// and "Destacados". A chip with choices opens a picker sheet; closing it
// without a choice changes nothing.
struct MailSearchChipsInput {
    QList<EmailAddress> addresses;
    std::optional<QString> mailbox;
    QList<QPair<QString, QString>> senders;
    QList<QPair<QString, QString>> recipients;
    InboxFilters filters;
    bool operator==(const MailSearchChipsInput&) const = default;
};

struct MailSearchChipsChoices {
    std::function<void(std::optional<QString>)> mailbox;
    std::function<void(InboxFilters)> filters;
};

class MailSearchChips : public QWidget {
    Q_OBJECT
public:
    MailSearchChips(MailSearchChipsInput input, MailSearchChipsChoices choices, QWidget* parent = nullptr);

    // The chips' labels, in order, and which are selected.
    QStringList labels() const;
    bool isSelected(const QString& label) const;
    // What a tap on the chip does (a toggle, or the picker).
    void tap(const QString& label);
    // A choice from the open picker: the option's label.
    bool pick(const QString& optionLabel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Chip {
        QString label;
        bool selected;
        std::function<void()> tap;
        bool dropdown = true; // opens a picker
    };
    void openPicker(const QString& title, QList<QPair<std::optional<QString>, QString>> options,
                    std::function<void(std::optional<QString>)> chosen);

    MailSearchChipsInput in_;
    MailSearchChipsChoices choices_;
    QList<Chip> chips_;
    QList<QPair<std::optional<QString>, QString>> pickerOptions_;
    std::function<void(std::optional<QString>)> pickerChosen_;
    QPointer<QWidget> picker_;
    QScrollArea* area_ = nullptr;
};

} // namespace qm
