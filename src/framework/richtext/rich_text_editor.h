#pragma once

// The rich-text editor: a formatting toolbar over a text area, both bound
// to one RichTextEditorController. The toolbar is the same in every editor:
// undo, redo; bold, italic, underline; the heading style; numbered list,
// bulleted list, check list; quote; link. It scrolls its overflow behind an
// arrow when it does not fit.

#include "framework/richtext/rich_text_editor_controller.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QToolBar;

namespace qm::richtext {

// The text area: a QTextEdit on the controller's document that keeps the
// controller's selection current, pastes HTML through the delta (so pasted
// markup takes the editor's formats only) and toggles a check item when its
// box is clicked.
class RichTextEdit : public QTextEdit {
    Q_OBJECT
public:
    RichTextEdit(RichTextEditorController* controller, QWidget* parent = nullptr);

    RichTextEditorController* controller() const { return controller_.data(); }
    // The height the content asks for (the document and the frame).
    int contentHeight() const;
    // Pastes and drops: HTML through the delta, else plain text.
    void insertFromMimeData(const QMimeData* source) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<RichTextEditorController> controller_;
};

class RichTextEditor : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString placeholder;
        int minHeight = 80;
        std::optional<int> maxHeight;   // none: unbounded
        bool autofocus = false;
        bool expand = false;            // fill the height given, ignoring both heights
    };

    enum class Tool { undo, redo, bold, italic, underline, numbered, bulleted, checklist, quote, link };

    RichTextEditor(RichTextEditorController* controller, Options options, QWidget* parent = nullptr);

    RichTextEdit* textEdit() const { return edit_; }
    QToolBar* toolbar() const { return toolbar_; }
    QComboBox* headingBox() const { return heading_; }
    QAction* action(Tool tool) const;

    // Asks for a link's address (the current one given); none when cancelled.
    // The application installs its own dialog; a plain input dialog otherwise.
    using LinkPrompt = std::function<void(QWidget* parent, QString current, std::function<void(std::optional<QString>)> done)>;
    static void setLinkPrompt(LinkPrompt prompt);

    // The formatting steps the toolbar runs, on the text area's selection.
    void toggleInline(Tool tool);
    void setHeading(int level);
    void toggleList(Tool tool);
    void toggleQuote();
    void setLink(const QString& href);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void updateTools();
    void updateHeight();
    void askForLink();

    RichTextEditorController* controller_;
    Options options_;
    QToolBar* toolbar_;
    QComboBox* heading_;
    RichTextEdit* edit_;
    QList<QAction*> actions_;
};

} // namespace qm::richtext
