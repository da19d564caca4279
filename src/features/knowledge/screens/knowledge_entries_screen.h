#pragma once

// "/boards/<id>/knowledge": a board's knowledge base. Its entries as rows
// (title, tags, fragments and indexing date) that open the entry's sheet,
// re-index, and delete after a question (the row's button, the Delete key or
// its context menu); Down and Up move through the rows; the "+" button writes a new entry; the search button
// lays the retrieval test over the page. The entry sheet edits the title,
// the Markdown body and the tags and, for an entry that exists, its
// pictures: picked from the desktop, described in a small dialog, shown as
// thumbnails with their sizes, described again or deleted.

#include "core/models/knowledge_records.h"
#include "framework/routing/route.h"
#include "framework/state/consumer_widget.h"

#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
class PushButton;
} // namespace qm::ui

namespace qm::knowledge {

class KnowledgeSearchScreen;

// Asks for an attachment's description ("Descripción"): the text trimmed on
// "Guardar" (possibly empty), none on "Omitir" or when the dialog goes.
QCoro::Task<std::optional<QString>> promptCaption(QWidget* parent, QString initial = {});

// An entry's pictures inside its sheet; it follows the board's list, and
// shows the entry it was given while there is none (or the entry left it).
class AssetsSection : public state::ConsumerWidget {
    Q_OBJECT
public:
    AssetsSection(QString boardId, KnowledgeEntry entry, QWidget* parent = nullptr);

    ui::PushButton* attachButton() const { return attach_; }
    bool uploading() const { return uploading_; }
    // Each attachment as shown: "description | kind · size".
    QStringList shownAssets() const { return shownRows_; }

    // Pick a picture, ask its description, upload it.
    QCoro::Task<void> attach();
    QCoro::Task<void> editCaption(KnowledgeAsset asset);
    QCoro::Task<void> removeAsset(KnowledgeAsset asset);

protected:
    void rebuild() override;

private:
    void showAssets(const QList<KnowledgeAsset>& assets);
    void setUploading(bool on);

    QString boardId_;
    KnowledgeEntry entry_;
    ui::PushButton* attach_;
    ui::ProgressCircle* attachRing_;
    QVBoxLayout* rows_;
    QStringList shownRows_;
    QString shownKey_;
    bool uploading_ = false;
};

// The sheet that writes a new entry (none given) or changes one.
class EntrySheet : public state::ConsumerWidget {
    Q_OBJECT
public:
    EntrySheet(QString boardId, std::optional<KnowledgeEntry> entry, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* bodyField() const { return body_; }
    QLineEdit* tagsField() const { return tags_; }
    ui::PushButton* saveButton() const { return save_; }
    AssetsSection* assets() const { return assets_; }
    bool saving() const { return saving_; }
    // The messages under the fields ("" when none).
    QString titleError() const;
    QString bodyError() const;

    QCoro::Task<void> save();

protected:
    void rebuild() override {}

private:
    void updateSave();

    QString boardId_;
    std::optional<KnowledgeEntry> entry_;
    QLineEdit* title_;
    QLabel* titleError_;
    QPlainTextEdit* body_;
    QLabel* bodyError_;
    QLineEdit* tags_;
    AssetsSection* assets_ = nullptr;
    ui::PushButton* save_;
    ui::ProgressCircle* saveRing_;
    bool saving_ = false;
};

class KnowledgeEntriesScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit KnowledgeEntriesScreen(QString boardId, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QWidget* addButton() const { return add_; }
    // Each row as "title | tag, tag | index line".
    QStringList shownRows() const { return shownRows_; }
    // The row of an entry (none when it is not shown).
    QWidget* rowOf(const QString& entryId) const;

    // The sheet for a new entry (none) or for one to change.
    EntrySheet* openEntrySheet(std::optional<KnowledgeEntry> entry);
    // Asks, then takes the entry off at once with "Entrada eliminada"; a
    // refusal is shown and the entry comes back.
    QCoro::Task<void> deleteEntry(KnowledgeEntry entry);
    QCoro::Task<void> reindex(QString entryId);
    // The retrieval test, laid over this page.
    KnowledgeSearchScreen* openSearch();

protected:
    void rebuild() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeRow(const KnowledgeEntry& entry, QWidget* parent);
    void showRowMenu(const KnowledgeEntry& entry, const QPoint& globalPos);

    QString boardId_;
    ui::PageFrame* frame_;
    QScrollArea* scroll_;
    QWidget* add_;
    QString shownKey_;
    QStringList shownRows_;
    bool restylePending_ = false;
};

// The page at the board's "knowledge" route.
routing::Route knowledgeRoute();

} // namespace qm::knowledge
