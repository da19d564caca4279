#pragma once

// The mail drawer, sliding in from the left over a dimmed window: the inbox
// entry, "Sistema", the folders (with the drafts count, local drafts
// included), the labels, the mailboxes grouped by domain (ranked by unread
// mail and traffic, the ones without mail folded away) and "Configuración".
// A choice closes it and hands the choice to the inbox. And the accounts
// sheet: who the user is, the other mailboxes with their unread counts, and
// the ways to the settings.

#include "core/models/email_values.h"
#include "features/email/state/mail_navigation.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace qm {

struct MailDrawerChoices {
    std::function<void(EmailFolder)> folder;
    std::function<void(QString)> mailbox; // an address id or "__system__"
    std::function<void()> allInboxes;
    std::function<void(QString)> label;
    std::function<void()> settings;
};

class MailDrawer : public state::ConsumerWidget {
    Q_OBJECT
public:
    // Shown at once over `anchor`'s window; deletes itself when closed.
    static MailDrawer* open(QWidget* anchor, EmailListQuery current, MailDrawerChoices choices);

    // The entries shown, by their text, and one entry's count ("" for none).
    QStringList entryTexts() const;
    QString countOf(const QString& entryText) const;
    bool isSelected(const QString& entryText) const;
    // Runs the entry with this text, as a click would.
    bool choose(const QString& entryText);
    void close();

protected:
    void rebuild() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MailDrawer(QWidget* window, EmailListQuery current, MailDrawerChoices choices);
    void place();
    void toggle(QSet<QString>& set, const QString& key);

    EmailListQuery current_;
    MailDrawerChoices choices_;
    QSet<QString> collapsed_;
    QSet<QString> openFolds_;
    QWidget* panel_ = nullptr;
    QVBoxLayout* entries_ = nullptr;
    bool closing_ = false;
};

struct AccountsSheetChoices {
    std::function<void()> allInboxes;
    std::function<void(QString)> mailbox;
    std::function<void()> settings;
};

// The accounts sheet, read once when it opens.
void openAccountsSheet(QWidget* anchor, state::Container& container, const std::optional<QString>& currentMailbox,
                       AccountsSheetChoices choices);

} // namespace qm
