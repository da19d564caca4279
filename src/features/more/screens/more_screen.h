#pragma once

// The "Más" tab: the signed-in user, the way into every page that has no tab
// of its own, the workspace switch (with more than one workspace) and
// log-out.

#include "features/tenants/workspaces_provider.h"
#include "framework/state/consumer_widget.h"

#include "shared/widgets/bottom_sheet.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <functional>

class QVBoxLayout;

namespace qm {

class MenuRow;

class MoreScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    // `openLocation` pushes a location onto the current branch; `canOpen`, when
    // given, tells whether the app has a page for a location, and entries
    // without one are left out (a section left empty goes too).
    explicit MoreScreen(std::function<void(const QString&)> openLocation,
                        std::function<bool(const QString&)> canOpen = {}, QWidget* parent = nullptr);
    ~MoreScreen() override;

    // The rows shown now, top to bottom (the user tile excepted).
    QList<MenuRow*> rows() const;
    MenuRow* row(const QString& title) const;
    // The user tile while a user is signed in.
    QWidget* userTile() const { return userTile_; }
    QLabel* avatarLabel() const { return avatar_; }
    QStringList sectionTitles() const;

    // Opens the workspace sheet (nothing without a workspace list).
    void showWorkspacePicker();
    ui::BottomSheet* workspaceSheet() const { return sheet_; }
    // What a row of the sheet does: applies the choice (the switch).
    void chooseWorkspace(const Workspace& workspace);

protected:
    void rebuild() override;

private:
    void clearMenu();
    void addSection(const QString& title);
    MenuRow* addRow(MenuRow* row);

    std::function<void(const QString&)> openLocation_;
    std::function<bool(const QString&)> canOpen_;
    QWidget* menu_;
    QVBoxLayout* menuLayout_;
    QPointer<QWidget> userTile_;
    QPointer<QLabel> avatar_;
    QList<QPointer<MenuRow>> rows_;
    QList<QPointer<QLabel>> sections_;
    QPointer<ui::BottomSheet> sheet_;
};

} // namespace qm
