#pragma once

// "/vexa/projects": the workspace's projects, searched by name or tax number
// and read 25 at a time as the list nears its end; "/vexa/projects/<id>": one
// project with its linked WhatsApp chats, opened, unlinked after a question,
// and linked from a sheet that searches the chosen line's chats.

#include "core/models/project_records.h"
#include "framework/routing/route.h"
#include "framework/state/consumer_widget.h"

#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
}

namespace qm::vexa {

// "Medellín | 900123-4": the city and the tax number present, in this order.
QString projectSubtitle(const VexaProject& project);

class ProjectsScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit ProjectsScreen(QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    // Each row as "name | subtitle".
    QStringList shownRows() const;

protected:
    void rebuild() override;

private:
    void nearEnd();

    ui::PageFrame* frame_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QList<VexaProject> shown_;
};

class ProjectDetailScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit ProjectDetailScreen(QString projectId, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    // The linked chats as shown: "title | session".
    QStringList shownChats() const;
    // Asks ("Unlink Chat?"), then unlinks.
    QCoro::Task<void> unlink(ProjectChat chat);
    // The link sheet (a BottomSheet's content).
    QWidget* showLinkSheet();

protected:
    void rebuild() override;

private:
    void showProject(const VexaProject& project);
    void showChats();

    QString projectId_;
    ui::PageFrame* frame_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* chatsLayout_ = nullptr;
    QWidget* chatsBox_ = nullptr;
    QString shownProjectKey_;
    QString shownChatsKey_;
    QStringList chatRows_;
    bool canManage_ = false;
};

// The two pages at their routes.
std::vector<routing::Route> projectRoutes();

} // namespace qm::vexa
