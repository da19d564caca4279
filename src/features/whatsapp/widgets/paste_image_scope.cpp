/*
 * The paste key is swallowed at once, the handler is awaited, and the text paste runs afterwards
 * if the handler declined or threw. One signal then reports the outcome.
 */
#include "features/whatsapp/widgets/paste_image_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace qm {

bool isPasteKey(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_V)
        return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    return (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & (Qt::ShiftModifier | Qt::AltModifier));
}

PasteImageScope::PasteImageScope(QWidget* field, PasteHandler onPaste)
    : QObject(field), field_(field), onPaste_(std::move(onPaste))
{
    field->installEventFilter(this);
}

bool PasteImageScope::pasteText(QWidget* target)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        plain->paste();
    else if (auto* rich = qobject_cast<QTextEdit*>(target))
        rich->paste();
    else if (auto* line = qobject_cast<QLineEdit*>(target))
        line->paste();
    else
        return false;
    return true;
}

bool PasteImageScope::eventFilter(QObject* watched, QEvent* event)
{
    // The key is consumed before the handler has answered, because an event filter cannot wait.
    // Passing it on would paste the text even when the handler takes the picture.
    if (watched == field_ && event->type() == QEvent::KeyPress && isPasteKey(*static_cast<QKeyEvent*>(event))) {
        QWidget* focused = QApplication::focusWidget();
        run(focused ? focused : field_.data());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QCoro::Task<void> PasteImageScope::run(QPointer<QWidget> focused)
{
    // The scope can be deleted while the handler is awaited. The guarded pointer covers the final
    // signal, and the local copy keeps the callable and its captures alive until its task ends.
    QPointer<PasteImageScope> self(this);
    const PasteHandler handler = onPaste_;
    bool took = false;
    try {
        if (handler)
            took = co_await handler();
    } catch (...) {
        took = false;
    }
    if (!took && focused)
        pasteText(focused);
    if (self)
        emit self->pasteFinished(took);
}

} // namespace qm
