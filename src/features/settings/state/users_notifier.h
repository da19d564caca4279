#pragma once

// The workspace's user directory (paged, searchable) and the administrators'
// user list with role changes.

#include "core/models/basic_records.h"
#include "framework/state/providers.h"

#include <QList>
#include <QString>

namespace qm {

// The directory, 25 users a page as the server sends them. `build` loads page
// 1 without a search. Page loads never overlap (a call while one is under way
// does nothing), so every page is appended once and in order; the latest
// search wins (an answer to an older search, or a page of an older list, is
// dropped).
class UsersNotifier : public state::AsyncNotifier<QList<User>> {
public:
    static constexpr int kPageSize = 25;

    QCoro::Task<QList<User>> build() override;

    // Starts again at page 1 with `text` as typed ("" lists everyone); the
    // state is loading until this search's page arrives.
    QCoro::Task<void> search(QString text);
    // Appends the next page, unless the last one was short or a load runs.
    QCoro::Task<void> loadMore();

    int page() const { return page_; }
    bool hasMore() const { return hasMore_; }
    const QString& searchText() const { return search_; }
    bool loadingMore() const { return loadingMore_; }

private:
    QCoro::Task<QList<User>> fetchPage(int page, QString search);

    int page_ = 1;
    bool hasMore_ = true;
    QString search_;
    bool loadingMore_ = false;
    // Counts searches and rebuilds: an answer for an older one is dropped.
    quint64 generation_ = 0;
};

extern const state::AsyncNotifierProvider<UsersNotifier> usersProvider;

class AdminUsersNotifier : public state::AsyncNotifier<QList<User>> {
public:
    QCoro::Task<QList<User>> build() override;
    // Sends the role; fetches the list again once the server has accepted it.
    QCoro::Task<void> updateRole(QString userId, QString role);
};

extern const state::AsyncNotifierProvider<AdminUsersNotifier> adminUsersProvider;

// The signed-in user's display name.
class ProfileNotifier {
public:
    explicit ProfileNotifier(state::Ref ref) : ref_(std::move(ref)) {}
    // Succeeds only when the server accepts the name (2xx).
    QCoro::Task<void> updateName(QString userId, QString name);

private:
    state::Ref ref_;
};

extern const state::Provider<std::shared_ptr<ProfileNotifier>> profileProvider;

} // namespace qm
