#pragma once

// The rich-text editor's controller: one document and its selection, with
// HTML in and out. The text lives in the editor's document; the controller
// converts to and from HTML at the edges (HTML → delta → document, and
// document → delta → e-mail preset HTML).

#include "framework/richtext/delta.h"

#include <QObject>
#include <QString>

namespace qm::richtext {

class RichTextDocument;

class RichTextEditorController : public QObject {
    Q_OBJECT
public:
    // Starts from `html`: blank or unreadable HTML gives an empty document.
    explicit RichTextEditorController(const QString& html = {}, QObject* parent = nullptr);
    ~RichTextEditorController() override;

    // Replaces the whole document and puts the cursor at its end; blank HTML
    // changes nothing, and a failed conversion keeps the document as it was.
    void setHtml(const QString& html);
    QString toHtml() const;
    Delta delta() const;
    // Whether the document's plain text, trimmed of white space, is empty.
    bool isEmpty() const;
    // Puts a picture at the cursor (held within the document) and the cursor after it.
    void insertImageUrl(const QString& url);
    // Empties the document.
    void clear();

    RichTextDocument* document() const { return document_; }

    // The selection (offsets in the document); the editor keeps it current.
    int selectionBase() const { return base_; }
    int selectionExtent() const { return extent_; }
    void setSelection(int base, int extent);
    // The largest offset a cursor may take (before the final line break).
    int endOffset() const;

signals:
    // Every edit and every move of the cursor.
    void changed();
    // The controller moved the selection itself (the editor follows).
    void selectionMoved();

private:
    void replaceWith(const Delta& delta);

    RichTextDocument* document_;
    int base_ = 0;
    int extent_ = 0;
};

} // namespace qm::richtext
