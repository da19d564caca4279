#pragma once

// Lets the composer take a pasted picture: Control (or Meta) + V on the
// field first asks `onPaste`, which answers true when it used the paste;
// otherwise, or when it fails, the field's own text paste runs on what had the
// focus when the key was pressed. The scope never takes the focus itself.

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qm {

// A key-down of V with Control or Meta held and neither Shift nor Alt.
bool isPasteKey(const QKeyEvent& event);

using PasteHandler = std::function<QCoro::Task<bool>()>;

class PasteImageScope : public QObject {
    Q_OBJECT
public:
    // Watches `field` (a QPlainTextEdit, QTextEdit or QLineEdit) and lives as long as it.
    PasteImageScope(QWidget* field, PasteHandler onPaste);

    // The ordinary text paste of a text widget; false when `target` is none of those.
    static bool pasteText(QWidget* target);

signals:
    // Emitted when a paste handled by the scope has finished (either way).
    void pasteFinished(bool tookImage);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> run(QPointer<QWidget> focused);

    QPointer<QWidget> field_;
    PasteHandler onPaste_;
};

} // namespace qm
