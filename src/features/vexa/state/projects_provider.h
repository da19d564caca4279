#pragma once

// The workspace's client projects: a list read 25 at a time and searched by
// name or tax number, one project's record, and the chats linked to it.

#include "core/models/project_records.h"
#include "framework/state/providers.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace qm::vexa {

inline constexpr int kProjectsPageSize = 25;

class ProjectsNotifier : public state::AsyncNotifier<QList<VexaProject>> {
public:
    // The first page without a search term.
    QCoro::Task<QList<VexaProject>> build() override;
    // The next page appended, while the last one was full. One page load runs
    // at a time; a search or a rebuild meanwhile drops its answer, and a
    // failed page leaves the page number where it was.
    QCoro::Task<void> loadMore();
    // The first page for `term` (unchanged; empty: no search). An answer of an
    // older search never replaces a newer one.
    QCoro::Task<void> search(QString term);

    bool hasMore() const { return hasMore_; }
    int page() const { return page_; }
    const QString& term() const { return term_; }

private:
    QCoro::Task<QList<VexaProject>> fetch(int page, QString term);

    int page_ = 1;
    bool hasMore_ = true;
    QString term_;
    std::uint64_t generation_ = 0;  // a new search or build outdates every load under way
    bool loadingMore_ = false;
};

extern const state::AsyncNotifierProvider<ProjectsNotifier> projectsProvider;

QCoro::Task<VexaProject> fetchProject(state::Ref ref, QString projectId);
extern const state::FutureProviderFamily<VexaProject, QString> projectDetailProvider;

class ProjectChatsNotifier : public state::AsyncNotifier<QList<ProjectChat>> {
public:
    explicit ProjectChatsNotifier(QString projectId) : projectId_(std::move(projectId)) {}

    QCoro::Task<QList<ProjectChat>> build() override;
    // 201 only; a refusal fails with the server's "errors" (their text form) or
    // "Failed to link chat". The list is read again after a link.
    QCoro::Task<void> linkChat(QString sessionId, QString chatJid, QString chatName);
    // Takes the chat off the shown list at once; the list is read again after
    // any answer. A 2xx is success; a refusal fails with "Failed to unlink chat"
    // (the list read again brings the row back).
    QCoro::Task<void> unlinkChat(QString projectChatId);

private:
    QString projectId_;
};

extern const state::AsyncNotifierProviderFamily<ProjectChatsNotifier, QString> projectChatsProvider;

} // namespace qm::vexa
