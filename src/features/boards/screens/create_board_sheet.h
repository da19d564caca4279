#pragma once

// The sheet that creates a board: name, description, one of ten colours and
// the projects switch. It is the content of a bottom sheet over its window
// (see open()).

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qm::ui {
class BottomSheet;
class ProgressCircle;
class PushButton;
} // namespace qm::ui

namespace qm::boards {

struct NewBoard {
    QString name;                      // trimmed
    std::optional<QString> description; // trimmed; none when empty
    std::optional<QString> color;      // one of the swatches, or none
    bool enableVexaProjects = false;
};

// One round colour choice; the chosen one shows a check mark.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 36;
    ColorSwatch(const QString& color, QWidget* parent);
    const QString& colorText() const { return color_; }
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString color_;
};

class CreateBoardSheet : public QWidget {
    Q_OBJECT
public:
    // The swatches, in their order.
    static const QStringList& swatchColors();

    // `create` sends the new board; `afterCreated` runs once it was created.
    using Create = std::function<QCoro::Task<void>(NewBoard)>;
    CreateBoardSheet(Create create, std::function<void()> afterCreated);

    // Shows a new sheet over `anchor`'s window, allowed its full height; it
    // goes when the sheet closes (backdrop, Escape, or a created board).
    static CreateBoardSheet* open(QWidget* anchor, Create create, std::function<void()> afterCreated);
    // Closes the sheet that holds it.
    void close();

    QLineEdit* nameField() const { return name_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    QCheckBox* projectsSwitch() const { return projects_; }
    ui::PushButton* createButton() const { return createButton_; }
    QLabel* nameError() const { return nameError_; }
    const std::vector<ColorSwatch*>& swatches() const { return swatches_; }
    std::optional<QString> chosenColor() const { return chosen_; }
    bool busy() const { return busy_; }

    // The button's action: checks the form, then creates the board.
    void submit();
    void setBusy(bool busy);

private:
    void choose(ColorSwatch* swatch);

    Create create_;
    std::function<void()> afterCreated_;
    QPointer<ui::BottomSheet> frame_;
    QLineEdit* name_;
    QLabel* nameError_;
    QPlainTextEdit* description_;
    QCheckBox* projects_;
    ui::PushButton* createButton_;
    ui::ProgressCircle* spinner_;
    std::vector<ColorSwatch*> swatches_;
    std::optional<QString> chosen_;
    bool busy_ = false;
};

} // namespace qm::boards
