#pragma once

// "/boards/<id>/duplicate": a new board with the structure of this one (its
// columns with their settings and agents, lead attributes, segments and the
// chosen labels); the user becomes its administrator.

#include "framework/state/consumer_widget.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qm {
class MutationButton;
struct ApiResponse;
}

namespace qm::ui {
class PageFrame;
}

namespace qm::boards {

// What a failed duplication shows: the answer's "errors" joined by line
// breaks, the 404 text, or the general text (no answer: the general text).
QString duplicationFailureText(const ApiResponse* response);

class BoardDuplicateScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    // `go` replaces the location (the new board's page after a success).
    BoardDuplicateScreen(QString boardId, std::function<void(const QString&)> go, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLabel* errorLabel() const { return error_; }
    MutationButton* createButton() const { return create_; }
    const std::optional<QStringList>& labelIds() const { return labelIds_; }
    QList<QCheckBox*> labelBoxes() const;
    QLabel* labelsNote() const { return labelsNote_; }

    QCoro::Task<void> createCopy();

protected:
    void rebuild() override;

private:
    void fail(const QString& text);

    QString boardId_;
    std::function<void(const QString&)> go_;
    std::optional<QStringList> labelIds_;  // chosen ids in the order chosen
    QString labelsShown_;  // the ids the rows were built for
    ui::PageFrame* frame_ = nullptr;
    QLineEdit* name_ = nullptr;
    QWidget* labelsBox_ = nullptr;
    QVBoxLayout* labelRows_ = nullptr;
    QLabel* labelsNote_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* error_ = nullptr;
    MutationButton* create_ = nullptr;
};

} // namespace qm::boards
