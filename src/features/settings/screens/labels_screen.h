#pragma once

// One board's labels ("/boards/<id>/labels") and the sheet that creates or
// edits a label.

#include "core/models/basic_records.h"
#include "framework/state/consumer_widget.h"

#include "shared/widgets/record_list_model.h"

#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qm::ui {
class BottomSheet;
class PageFrame;
class RowListView;
} // namespace qm::ui

namespace qm {

class MutationButton;

// The ten colours a label can take, in the sheet's order.
const QStringList& labelColorChoices();

class LabelListModel : public ui::RecordListModel<Label> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ColorRole };
    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// A row: the colour dot, the name, an edit (pencil) and a delete (bin) button.
class LabelRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QRect editRect(const QRect& row);
    static QRect deleteRect(const QRect& row);
};

// The create / edit form shown in a bottom sheet.
class LabelFormSheet : public QWidget {
    Q_OBJECT
public:
    LabelFormSheet(QString boardId, std::optional<Label> label, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLabel* nameError() const { return nameError_; }
    QLabel* title() const { return title_; }
    MutationButton* saveButton() const { return save_; }
    QString selectedColor() const { return selected_; }
    void selectColor(const QString& color);
    // The preview chip while shown, else none.
    QWidget* preview() const;
    QList<QAbstractButton*> colorButtons() const { return swatches_; }

    QCoro::Task<void> save();

signals:
    void done();

private:
    void refreshPreview();

    QString boardId_;
    std::optional<Label> label_;
    QString selected_;
    QLabel* title_;
    QLineEdit* name_;
    QLabel* nameError_;
    QWidget* previewRow_;
    QVBoxLayout* previewLayout_;
    QList<QAbstractButton*> swatches_;
    MutationButton* save_;
};

class LabelsScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit LabelsScreen(QString boardId, QWidget* parent = nullptr);
    ~LabelsScreen() override;

    ui::PageFrame* frame() const { return frame_; }
    ui::RowListView* listView() const { return list_; }
    LabelListModel* listModel() const { return model_; }
    QWidget* addButton() const { return add_; }
    LabelFormSheet* sheet() const;

    // Opens the sheet for `label`, or for a new label without one.
    void showLabelSheet(std::optional<Label> label = std::nullopt);
    // Asks "Delete Label?"; confirmed, the row goes at once, "Label deleted"
    // shows, and the deletion is sent (a refusal brings the row back and says so).
    void deleteRow(int row);
    // Brings back a row whose deletion the server refused.
    void restoreRow(const QString& labelId);
    void refresh();

protected:
    void rebuild() override;

private:
    friend QCoro::Task<void> confirmDeletion(QPointer<LabelsScreen>, Label);
    void applyList();

    QString boardId_;
    ui::PageFrame* frame_;
    QWidget* add_;
    ui::RowListView* list_;
    LabelListModel* model_;
    QList<Label> held_;
    QSet<QString> deleting_;  // removed from view while their deletion runs
    QPointer<ui::BottomSheet> sheet_;
};

} // namespace qm
