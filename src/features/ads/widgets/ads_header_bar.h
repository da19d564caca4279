#pragma once

// The bar at the top of every ads page: the connection switcher (taking the
// free width), the date preset selector and the refresh button, over a thin
// line in the divider colour.

#include "core/models/ads_records.h"

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;

namespace qm::ads {

// A compact drop-down of the seven presets; choosing one runs the action
// with its code. A current code outside the seven selects nothing.
class PresetSelector : public QComboBox {
    Q_OBJECT
public:
    PresetSelector(const QString& current, std::function<void(const QString&)> onChosen, QWidget* parent = nullptr);
};

// Nothing without connections; the one connection's label; or, with two or
// more, a menu button showing the active connection (or "Connections").
class ConnectionSwitcher : public QWidget {
    Q_OBJECT
public:
    ConnectionSwitcher(const AdsConnectionState& state, std::function<void(const QString&)> onChosen,
                       QWidget* parent = nullptr);
    // The face's text ("" when nothing is shown).
    QString faceText() const;
    QToolButton* menuButton() const { return button_; }  // none below two connections
    QMenu* menu() const { return menu_; }

private:
    QLabel* label_ = nullptr;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
};

class AdsHeaderBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& code)> presetChosen;
        std::function<void(const QString& connectionId)> connectionChosen;
        std::function<void()> refresh;
    };

    // `updated`: the "Updated {time}" text's time part, or none for pages
    // without a header time (the button's tip is then "Refresh").
    AdsHeaderBar(const AdsConnectionState& connection, const QString& preset, std::optional<QString> updated,
                 Actions actions, QWidget* parent = nullptr);

    ConnectionSwitcher* switcher() const { return switcher_; }
    PresetSelector* presetSelector() const { return preset_; }
    QToolButton* refreshButton() const { return refresh_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ConnectionSwitcher* switcher_;
    PresetSelector* preset_;
    QToolButton* refresh_;
};

} // namespace qm::ads
