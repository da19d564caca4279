/*
 * Builds the formatting toolbar and the text area and turns each button into an edit of the
 * controller's document. A button's step reads the format at the cursor, changes the selected text
 * or the blocks it touches, and ends in most cases with updateTools, which sets the buttons from
 * the document again. The document is thus the one source of truth, and a button's checked state
 * is only a view of it. Cursor moves travel from the text area to the controller through
 * setSelection, and back through selectionMoved when the controller moves the cursor itself.
 */
#include "framework/richtext/rich_text_editor.h"

#include "framework/richtext/document_delta.h"
#include "framework/richtext/html_delta.h"
#include "framework/richtext/rich_text_document.h"
#include "framework/richtext/rich_text_editor_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qm::richtext {

namespace {

// One prompt serves all editors. It is an empty function until setLinkPrompt fills it, which
// askForLink tests before calling it.
RichTextEditor::LinkPrompt& linkPrompt()
{
    static RichTextEditor::LinkPrompt prompt;
    return prompt;
}

// The rule is tied to the object name that framed() sets, so the border and the fill do not spread
// to the widgets inside the frame.
QString frameStyle(const QPalette& palette, bool surface)
{
    QColor border = palette.color(QPalette::Mid);
    const QColor fill = surface ? palette.color(QPalette::Window) : palette.color(QPalette::Base);
    return QStringLiteral("#richTextFrame { border: 1px solid %1; border-radius: 8px; background: %2; }")
        .arg(border.name(), fill.name());
}

// The layout moves `inner` under the new frame, which then owns it. `parent` must not be null, as
// its palette gives the colours; the caller still has to place the frame in a layout.
QFrame* framed(QWidget* inner, bool surface, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("richTextFrame"));
    frame->setStyleSheet(frameStyle(parent->palette(), surface));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(inner);
    return frame;
}

// The current list kind of a block: "ordered", "bullet", "check" or empty.
QString listKindOf(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return {};
    // The marker is tested before the style because toggleList builds check lists with the disc
    // style as well; by style alone they would pass for bullets.
    if (block.blockFormat().marker() != QTextBlockFormat::MarkerType::NoMarker)
        return QStringLiteral("check");
    return list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("ordered") : QStringLiteral("bullet");
}

// The blocks a cursor's selection touches.
QList<QTextBlock> selectedBlocks(const QTextCursor& cursor)
{
    // The selection's start and end are in document order whichever way it was dragged, and
    // without a selection they are equal, which gives the cursor's own block. A block touched only
    // at its first position counts too: in "ab" and "cd" on two lines, a selection from 0 to 3
    // ends just before "c" and yields both blocks.
    QList<QTextBlock> blocks;
    const QTextDocument* doc = cursor.document();
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    while (block.isValid()) {
        blocks << block;
        if (block == last)
            break;
        block = block.next();
    }
    return blocks;
}

// Makes a block a plain paragraph again. The format is read after the block has left its list,
// since leaving changes the block's format; the indent, the tie to the list and the check marker
// are then reset together. A block outside a list goes through the same reset, so callers need not
// test for one.
void removeFromList(QTextCursor& cursor, const QTextBlock& block)
{
    if (QTextList* list = block.textList())
        list->remove(block);
    QTextCursor at(block);
    QTextBlockFormat format = block.blockFormat();
    format.setIndent(0);
    format.setObjectIndex(-1);
    format.setMarker(QTextBlockFormat::MarkerType::NoMarker);
    at.setBlockFormat(format);
    Q_UNUSED(cursor);
}

} // namespace

// ---- RichTextEdit ----

RichTextEdit::RichTextEdit(RichTextEditorController* controller, QWidget* parent)
    : QTextEdit(parent), controller_(controller)
{
    setDocument(controller->document());
    // The editor may outlive its controller (owners go in any order): it then
    // lets go of the document before the document goes.
    connect(controller, &QObject::destroyed, this, [this] { setDocument(new QTextDocument(this)); });
    setAcceptRichText(true);
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::IBeamCursor);
    // A controller may already hold a selection when the text area is made. The anchor is set
    // first and the position second with KeepAnchor, so a selection made backwards keeps its
    // direction.
    QTextCursor start(document());
    start.setPosition(std::clamp(controller->selectionBase(), 0, controller->endOffset()));
    start.setPosition(std::clamp(controller->selectionExtent(), 0, controller->endOffset()), QTextCursor::KeepAnchor);
    setTextCursor(start);
    // Both signals below can fire for one move; the controller drops a report equal to what it
    // holds. That also ends the round trip in which selectionMoved sets the cursor here and the
    // cursor reports back.
    auto report = [this] {
        if (!controller_)
            return;
        const QTextCursor c = textCursor();
        controller_->setSelection(c.anchor(), c.position());
    };
    connect(this, &QTextEdit::cursorPositionChanged, this, report);
    connect(this, &QTextEdit::selectionChanged, this, report);
    connect(controller, &RichTextEditorController::selectionMoved, this, [this] {
        QTextCursor c(document());
        c.setPosition(std::clamp(controller_->selectionBase(), 0, controller_->endOffset()));
        c.setPosition(std::clamp(controller_->selectionExtent(), 0, controller_->endOffset()), QTextCursor::KeepAnchor);
        setTextCursor(c);
    });
}

int RichTextEdit::contentHeight() const
{
    // The height is rounded up so that a fraction of a pixel does not call up a scroll bar: with
    // no frame or margins, a document 60.2 high asks for 61 + 4 = 65.
    return int(std::ceil(document()->size().height())) + 2 * frameWidth() + contentsMargins().top()
         + contentsMargins().bottom() + 4;
}

void RichTextEdit::insertFromMimeData(const QMimeData* source)
{
    // HTML is tried before text because a clipboard often carries both, and the text alone would
    // lose the formatting. textCursor() returns a copy, so the cursor used for the insertion has
    // to be set back for the caret to follow it.
    if (source->hasHtml()) {
        QTextCursor cursor = textCursor();
        insertDelta(cursor, htmlToDelta(source->html()));
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    if (source->hasText()) {
        textCursor().insertText(source->text());
        ensureCursorVisible();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void RichTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter on an empty list item ends the list, as in every word processor.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter goes on to QTextEdit, which breaks the line inside the same block, so an empty
    // item stays in its list.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        QTextCursor cursor = textCursor();
        const QTextBlock block = cursor.block();
        if (block.textList() && block.text().isEmpty()) {
            removeFromList(cursor, block);
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextEdit::mousePressEvent(QMouseEvent* event)
{
    // A click left of a check item's text toggles its box.
    if (event->button() == Qt::LeftButton) {
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        QTextBlock block = at.block();
        const auto marker = block.blockFormat().marker();
        if (block.textList() && marker != QTextBlockFormat::MarkerType::NoMarker) {
            // The left edge of the text is measured from a cursor at the start of the block. Only
            // a click left of it and within the height of the first line counts, so clicks beside
            // the wrapped lines of a long item fall through to QTextEdit. A toggling click ends
            // here and does not move the caret.
            QTextCursor start(block);
            const QRect textStart = cursorRect(start);
            if (event->position().x() < textStart.left() && event->position().y() >= textStart.top()
                && event->position().y() <= textStart.bottom()) {
                QTextBlockFormat format = block.blockFormat();
                format.setMarker(marker == QTextBlockFormat::MarkerType::Checked ? QTextBlockFormat::MarkerType::Unchecked
                                                                                 : QTextBlockFormat::MarkerType::Checked);
                start.setBlockFormat(format);
                return;
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

// ---- RichTextEditor ----

void RichTextEditor::setLinkPrompt(LinkPrompt prompt)
{
    linkPrompt() = std::move(prompt);
}

RichTextEditor::RichTextEditor(RichTextEditorController* controller, Options options, QWidget* parent)
    : QWidget(parent), controller_(controller), options_(std::move(options))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    toolbar_ = new QToolBar(this);
    toolbar_->setFixedHeight(42);
    toolbar_->setIconSize(QSize(18, 18));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button carries its Tool as the action's data, which is how action() finds it later.
    // `triggered` fires for clicks and shortcuts but not for setChecked, so updateTools can set
    // the buttons without running their steps.
    auto add = [this](Tool tool, const QString& text, const QString& tip, bool checkable, auto run) {
        QAction* a = toolbar_->addAction(text);
        a->setToolTip(tip);
        a->setCheckable(checkable);
        a->setData(int(tool));
        connect(a, &QAction::triggered, this, run);
        actions_ << a;
        return a;
    };
    edit_ = new RichTextEdit(controller, this);
    QTextDocument* doc = controller->document();
    QAction* undo = add(Tool::undo, QStringLiteral("\u21B6"), QStringLiteral("Undo"), false, [this] { edit_->undo(); });
    QAction* redo = add(Tool::redo, QStringLiteral("\u21B7"), QStringLiteral("Redo"), false, [this] { edit_->redo(); });
    // The document's signals tell only of later changes, so the state at the start is copied by
    // hand; a controller may come with undo steps already made.
    undo->setEnabled(doc->isUndoAvailable());
    redo->setEnabled(doc->isRedoAvailable());
    connect(doc, &QTextDocument::undoAvailable, undo, &QAction::setEnabled);
    connect(doc, &QTextDocument::redoAvailable, redo, &QAction::setEnabled);
    toolbar_->addSeparator();
    add(Tool::bold, QStringLiteral("B"), QStringLiteral("Bold"), true, [this] { toggleInline(Tool::bold); });
    add(Tool::italic, QStringLiteral("I"), QStringLiteral("Italic"), true, [this] { toggleInline(Tool::italic); });
    add(Tool::underline, QStringLiteral("U"), QStringLiteral("Underline"), true, [this] { toggleInline(Tool::underline); });
    heading_ = new QComboBox(toolbar_);
    heading_->setToolTip(QStringLiteral("Heading style"));
    heading_->addItem(QStringLiteral("Normal"), 0);
    for (int level = 1; level <= 3; ++level)
        heading_->addItem(QStringLiteral("Heading %1").arg(level), level);
    // `activated` fires only when the user picks an entry, so showing the cursor's heading level
    // in the box does not restyle the text.
    connect(heading_, &QComboBox::activated, this, [this](int index) { setHeading(heading_->itemData(index).toInt()); });
    toolbar_->addWidget(heading_);
    add(Tool::numbered, QStringLiteral("1."), QStringLiteral("Numbered list"), true, [this] { toggleList(Tool::numbered); });
    add(Tool::bulleted, QStringLiteral("\u2022"), QStringLiteral("Bulleted list"), true, [this] { toggleList(Tool::bulleted); });
    add(Tool::checklist, QStringLiteral("\u2611"), QStringLiteral("Check list"), true, [this] { toggleList(Tool::checklist); });
    add(Tool::quote, QStringLiteral("\u275D"), QStringLiteral("Quote"), true, [this] { toggleQuote(); });
    add(Tool::link, QStringLiteral("Link"), QStringLiteral("Link"), false, [this] { askForLink(); });
    for (QAction* a : actions_)
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The format buttons show their format.
    for (Tool tool : {Tool::bold, Tool::italic, Tool::underline}) {
        // widgetForAction finds the button that the toolbar made for the action, so this must come
        // after the actions are added.
        QWidget* button = toolbar_->widgetForAction(action(tool));
        QFont font = button->font();
        font.setBold(tool == Tool::bold);
        font.setItalic(tool == Tool::italic);
        font.setUnderline(tool == Tool::underline);
        button->setFont(font);
    }
    action(Tool::bold)->setShortcut(QKeySequence::Bold);
    action(Tool::italic)->setShortcut(QKeySequence::Italic);
    action(Tool::underline)->setShortcut(QKeySequence::Underline);
    // With WidgetWithChildrenShortcut a shortcut works while the focus is in a widget that holds
    // the action or in one of its children. The toolbar alone would not cover the text area, so
    // the editor holds these three too. Two editors in one window do not compete for the same
    // keys.
    addActions({action(Tool::bold), action(Tool::italic), action(Tool::underline)});
    column->addWidget(framed(toolbar_, true, this));

    edit_->setPlaceholderText(options_.placeholder);
    QFrame* editorFrame = framed(edit_, false, this);
    column->addWidget(editorFrame, options_.expand ? 1 : 0);
    if (options_.expand) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The editor grows and shrinks with its text: each new document size runs updateHeight.
        // The first call is made by hand, since the signal reports changes only.
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, &RichTextEditor::updateHeight);
        updateHeight();
    }
    connect(edit_, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::updateTools);
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::updateTools);
    // updateTools uses the result of action() without a null test, so it must not run, nor be
    // connected, before every tool it shows has been added.
    updateTools();
    if (options_.autofocus)
        edit_->setFocus();
}

QAction* RichTextEditor::action(Tool tool) const
{
    for (QAction* a : actions_)
        if (a->data().toInt() == int(tool))
            return a;
    return nullptr;
}

void RichTextEditor::updateHeight()
{
    if (options_.expand)
        return;
    // The upper limit is applied last and so wins over the lower one. With a minimum of 80 and a
    // maximum of 150, content of 40 gives 80, 100 stays 100 and 200 gives 150, where the text
    // scrolls.
    int height = std::max(options_.minHeight, edit_->contentHeight());
    if (options_.maxHeight)
        height = std::min(height, *options_.maxHeight);
    edit_->setFixedHeight(height);
    updateGeometry();
}

QSize RichTextEditor::sizeHint() const
{
    return QWidget::sizeHint();
}

QSize RichTextEditor::minimumSizeHint() const
{
    return QWidget::minimumSizeHint();
}

void RichTextEditor::updateTools()
{
    const QTextCharFormat chars = edit_->currentCharFormat();
    const QTextCursor cursor = edit_->textCursor();
    const QTextBlock block = cursor.block();
    const bool header = block.blockFormat().headingLevel() > 0;
    // Heading text has a weight of its own, so the limit for bold depends on whether the block is
    // a heading.
    action(Tool::bold)->setChecked(chars.fontWeight() >= boldWeight(header));
    action(Tool::italic)->setChecked(chars.fontItalic());
    // setLink underlines its links, so underlined link text does not light the button.
    action(Tool::underline)->setChecked(chars.fontUnderline() && !chars.isAnchor());
    const QString kind = listKindOf(block);
    action(Tool::numbered)->setChecked(kind == QLatin1String("ordered"));
    action(Tool::bulleted)->setChecked(kind == QLatin1String("bullet"));
    action(Tool::checklist)->setChecked(kind == QLatin1String("check"));
    action(Tool::quote)->setChecked(block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0);
    const int level = block.blockFormat().headingLevel();
    const QSignalBlocker blocker(heading_);
    // findData gives -1 for a level the box does not list, such as 4, and the box then shows its
    // first entry, "Normal".
    heading_->setCurrentIndex(std::max(0, heading_->findData(level)));
}

void RichTextEditor::toggleInline(Tool tool)
{
    // The format holds just the one property being switched, so merging it leaves the others
    // alone. The new value comes from the format at the cursor and goes to the whole selection,
    // which makes a mixed selection uniform.
    QTextCharFormat format;
    const QTextCharFormat current = edit_->currentCharFormat();
    switch (tool) {
    case Tool::bold: {
        const bool header = edit_->textCursor().block().blockFormat().headingLevel() > 0;
        // Taking bold off inside a heading returns to the heading's weight, not to the normal one,
        // so the text still matches the rest of the heading.
        const int plain = header ? headingWeight() : int(QFont::Normal);
        format.setFontWeight(current.fontWeight() >= boldWeight(header) ? plain : int(QFont::Bold));
        break;
    }
    case Tool::italic:
        format.setFontItalic(!current.fontItalic());
        break;
    case Tool::underline:
        format.setFontUnderline(!current.fontUnderline());
        break;
    default:
        return;
    }
    edit_->mergeCurrentCharFormat(format);
    edit_->setFocus();
    updateTools();
}

void RichTextEditor::setHeading(int level)
{
    QTextCursor cursor = edit_->textCursor();
    // The edit block groups the changes of all the cursors below into one undo step.
    cursor.beginEditBlock();
    for (const QTextBlock& block : selectedBlocks(cursor)) {
        QTextCursor at(block);
        QTextBlockFormat format = block.blockFormat();
        format.setHeadingLevel(level);
        at.setBlockFormat(format);
        at.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat chars;
        // Levels 1, 2 and 3 give size steps of 3, 2 and 1, and level 0 goes back to 0. The weight
        // replaces any bold set by hand in the block; italics and links stay, as the merge does
        // not name them.
        chars.setProperty(QTextFormat::FontSizeAdjustment, level > 0 ? std::clamp(4 - level, -2, 3) : 0);
        chars.setFontWeight(level > 0 ? headingWeight() : int(QFont::Normal));
        at.mergeCharFormat(chars);
        // An empty block has no characters to format. Its block character format carries the
        // style, so text typed there later starts out right.
        at.mergeBlockCharFormat(chars);
    }
    cursor.endEditBlock();
    edit_->setFocus();
    updateTools();
}

void RichTextEditor::toggleList(Tool tool)
{
    const QString wanted = tool == Tool::numbered ? QStringLiteral("ordered")
                         : tool == Tool::bulleted ? QStringLiteral("bullet")
                                                  : QStringLiteral("check");
    QTextCursor cursor = edit_->textCursor();
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    // The list is taken away only if every touched block already has the wanted kind. With two
    // bulleted blocks and one plain one, the bullet button makes all three bulleted, and a second
    // press clears them.
    const bool allWanted = std::all_of(blocks.begin(), blocks.end(), [&](const QTextBlock& b) { return listKindOf(b) == wanted; });
    cursor.beginEditBlock();
    // Every block leaves its old list first, which also clears check markers, so a change from
    // check list to bullets leaves no boxes behind.
    for (const QTextBlock& block : blocks)
        removeFromList(cursor, block);
    if (!allWanted) {
        QTextListFormat listFormat;
        listFormat.setStyle(wanted == QLatin1String("ordered") ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        QTextList* list = nullptr;
        for (const QTextBlock& block : blocks) {
            QTextCursor at(block);
            if (wanted == QLatin1String("check")) {
                QTextBlockFormat format = block.blockFormat();
                format.setMarker(QTextBlockFormat::MarkerType::Unchecked);
                at.setBlockFormat(format);
            }
            // The first block creates the list and the others join it, so a numbered selection
            // counts 1, 2, 3 instead of starting at 1 in each block.
            if (list)
                list->add(at.block());
            else
                list = at.createList(listFormat);
        }
    }
    cursor.endEditBlock();
    edit_->setFocus();
    updateTools();
}

void RichTextEditor::toggleQuote()
{
    QTextCursor cursor = edit_->textCursor();
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    // As with lists, a partly quoted selection becomes quoted as a whole, and only a fully quoted
    // one is released. A block without the property reads as level 0.
    const bool quoted = std::all_of(blocks.begin(), blocks.end(), [](const QTextBlock& b) {
        return b.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0;
    });
    cursor.beginEditBlock();
    for (const QTextBlock& block : blocks) {
        QTextCursor at(block);
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(QTextFormat::BlockQuoteLevel, quoted ? 0 : 1);
        format.setLeftMargin(quoted ? 0 : 16);
        at.setBlockFormat(format);
    }
    cursor.endEditBlock();
    edit_->setFocus();
    updateTools();
}

void RichTextEditor::setLink(const QString& href)
{
    QTextCursor cursor = edit_->textCursor();
    // The word is selected on a copy of the cursor, so the selection the user sees does not
    // change.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    const QString address = href.trimmed();
    if (!cursor.hasSelection()) {
        if (address.isEmpty())
            return;
        // Nothing to format: the address is put in as its own text.
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(address);
        format.setForeground(QColor(0x1a, 0x73, 0xe8));
        format.setFontUnderline(true);
        cursor.insertText(address, format);
        // Resets the format for what is typed next; otherwise the following text would continue
        // the link.
        cursor.setCharFormat(QTextCharFormat());
        edit_->setTextCursor(cursor);
        return;
    }
    QTextCharFormat format;
    if (address.isEmpty()) {
        // A merge only overwrites the properties it names and removes none, so each mark of a link
        // is set back to its plain value here.
        format.setAnchor(false);
        format.setAnchorHref(QString());
        format.setFontUnderline(false);
        format.setForeground(palette().color(QPalette::Text));
    } else {
        format.setAnchor(true);
        format.setAnchorHref(address);
        format.setForeground(QColor(0x1a, 0x73, 0xe8));
        format.setFontUnderline(true);
    }
    cursor.mergeCharFormat(format);
    edit_->setFocus();
}

void RichTextEditor::askForLink()
{
    const QString current = edit_->currentCharFormat().anchorHref();
    QPointer<RichTextEditor> self(this);
    // An installed prompt may answer long after this method has returned, when the editor may be
    // gone, hence the guarded pointer. No value means cancelled and changes nothing, while an
    // empty address reaches setLink and removes the link. The link goes to the selection as it is
    // when the answer comes.
    auto done = [self](std::optional<QString> href) {
        if (self && href)
            self->setLink(*href);
    };
    if (linkPrompt()) {
        linkPrompt()(this, current, done);
        return;
    }
    bool ok = false;
    const QString href = QInputDialog::getText(this, QStringLiteral("Link"), QStringLiteral("Address"),
                                               QLineEdit::Normal, current, &ok);
    done(ok ? std::optional<QString>(href) : std::nullopt);
}

} // namespace qm::richtext
