#pragma once

// The drafts folder ("Borradores"): the server's drafts first, then the ones
// kept on this device, newest first. A row reopens its draft in the composer;
// the list reads the local drafts again whenever it is shown. F5 (or the
// refresh button) asks the server again.

#include "features/email/state/email_local_drafts.h"
#include "framework/state/consumer_widget.h"

#include <QList>

class QVBoxLayout;

namespace qm {

class EmailDraftsList : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit EmailDraftsList(QWidget* parent = nullptr);

    // What the list shows now.
    const QList<EmailServerDraft>& serverDrafts() const { return server_; }
    const QList<EmailDraft>& localDrafts() const { return local_; }
    QString emptyText() const;

    void refresh();
    void openServerDraft(const EmailServerDraft& draft);
    void openLocalDraft(const EmailDraft& draft);

protected:
    void rebuild() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openCompose(const QVariant& args);

    QList<EmailServerDraft> server_;
    QList<EmailDraft> local_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
};

} // namespace qm
