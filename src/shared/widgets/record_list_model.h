#pragma once

// The list model of a page of records: it holds the records shown, in order;
// a subclass tells what each role of a row reads.

#include <QAbstractListModel>
#include <QList>

namespace qm::ui {

template <class T>
class RecordListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(QList<T> records)
    {
        beginResetModel();
        records_ = std::move(records);
        endResetModel();
    }
    const QList<T>& records() const { return records_; }
    // The record of a row, or none outside the list.
    const T* at(const QModelIndex& index) const
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= records_.size())
            return nullptr;
        return &records_[index.row()];
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(records_.size()); }

private:
    QList<T> records_;
};

} // namespace qm::ui
