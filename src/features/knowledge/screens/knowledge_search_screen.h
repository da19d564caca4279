#pragma once

// The retrieval test of a board's knowledge base, laid over the entries page
// (not a route; back or Escape closes it): a query, and the fragments and
// pictures the search finds, each with its score as a percentage, a preview
// of a picture and a way to open its file. It changes nothing.

#include "core/models/knowledge_records.h"
#include "framework/state/consumer_widget.h"

#include <QList>

#include <optional>

class QLineEdit;
class QScrollArea;

namespace qm {
class EmptyState;
}
namespace qm::ui {
class PageFrame;
}

namespace qm::knowledge {

class KnowledgeSearchScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit KnowledgeSearchScreen(QString boardId, QWidget* parent = nullptr);

    // Lays the page over `page` (filling it) and gives the query the focus.
    static KnowledgeSearchScreen* openOver(QWidget* page, QString boardId);

    ui::PageFrame* frame() const { return frame_; }
    QLineEdit* queryField() const { return query_; }
    bool loading() const { return loading_; }
    const std::optional<QString>& errorText() const { return error_; }
    // The cards as shown: "score | title".
    QStringList shownResults() const;
    // What the body shows now.
    QWidget* shownBody() const;
    // Searches the field's text (trimmed); nothing when it is blank or a
    // search runs.
    QCoro::Task<void> search();
    void close();

protected:
    void rebuild() override {}
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    QWidget* resultCard(const KnowledgeSearchResult& result, QWidget* parent);

    QString boardId_;
    ui::PageFrame* frame_;
    QLineEdit* query_;
    EmptyState* before_;
    EmptyState* none_;
    QScrollArea* list_;
    bool loading_ = false;
    bool searched_ = false;
    bool restylePending_ = false;
    std::optional<QString> error_;
    QList<KnowledgeSearchResult> results_;
};

// Opens an attachment's address outside the app, when it is http or https.
QCoro::Task<void> openAssetAddress(std::optional<QString> publicUrl);

} // namespace qm::knowledge
