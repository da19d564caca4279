#pragma once

// The user's API tokens ("/settings/api-tokens"): the list, a new token
// (whose text is shown once, in a dialog, and copied only on request) and
// revoking one.

#include "features/settings/state/api_tokens.h"
#include "framework/state/consumer_widget.h"

#include "shared/widgets/record_list_model.h"

#include "shared/widgets/app_dialog.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QLineEdit;
class QPlainTextEdit;

namespace qm::ui {
class PageFrame;
class PushButton;
class RowListView;
} // namespace qm::ui

namespace qm {

// "Sin usar", "Último uso: 2024-05-02 14:03:07.000Z" or "Revocado".
QString apiTokenSubtitle(const ApiToken& token);

class ApiTokenListModel : public ui::RecordListModel<ApiToken> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, SubtitleRole, RevokedRole };
    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

class ApiTokenRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QRect revokeRect(const QRect& row);
};

// "Nuevo token": the name field, "Cancelar" and "Crear".
class NewTokenDialog : public ui::AppDialog {
    Q_OBJECT
public:
    explicit NewTokenDialog(QWidget* parent);
    QLineEdit* nameField() const { return name_; }
    ui::PushButton* createButton() const { return create_; }
    ui::PushButton* cancelButton() const { return cancel_; }
    // The trimmed name once "Crear" was pressed; none otherwise.
    std::optional<QString> result() const { return result_; }

private:
    QLineEdit* name_;
    ui::PushButton* cancel_;
    ui::PushButton* create_;
    std::optional<QString> result_;
};

// "Token creado": the token text, selectable, and "Copiar y cerrar", which
// puts it on the clipboard. The text lives only in this dialog.
class TokenCreatedDialog : public ui::AppDialog {
    Q_OBJECT
public:
    TokenCreatedDialog(const SecretText& token, QWidget* parent);
    ui::PushButton* copyButton() const { return copy_; }
    QPlainTextEdit* tokenView() const { return text_; }

private:
    QPlainTextEdit* text_;
    ui::PushButton* copy_;
};

class ApiTokensScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit ApiTokensScreen(QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    ui::RowListView* listView() const { return list_; }
    ApiTokenListModel* listModel() const { return model_; }
    QWidget* addButton() const { return add_; }
    bool busy() const { return busy_; }

    // The create and revoke flows (each asks first in a dialog).
    QCoro::Task<void> create();
    QCoro::Task<void> revoke(ApiToken token);
    void refresh();

protected:
    void rebuild() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBusy(bool busy);
    void placeAddButton();

    ui::PageFrame* frame_;
    ui::RowListView* list_;
    ApiTokenListModel* model_;
    QWidget* add_;
    bool busy_ = false;
};

} // namespace qm
