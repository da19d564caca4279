#pragma once

// One demo as a row: its time, length, host, card, stage and labels, its
// meeting and calendar links, and the cancel action when one is given.

#include "core/models/demo.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace qm::demos {

// The row's title: the start as the server words it, else the demo's title,
// else "Demo".
QString demoTitle(const Demo& demo);
// "45 min · Comercial: Ana Torres · agendada fuera de Quelmar", the parts
// that apply; empty when none does.
QString demoMetaLine(const Demo& demo);

class DemoTile : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QColor> accent;          // none: the theme's primary colour
        bool showCard = false;                 // the card's title, and a click opens the card
        std::function<void()> onCancel;        // "Cancelar" when given
        std::function<void(const QString& location)> push;  // opens the card's page
        std::function<bool(const QString& link)> openLink;  // none: the desktop's browser
    };
    DemoTile(Demo demo, Options options, QWidget* parent = nullptr);

    const Demo& demo() const { return demo_; }
    QString titleText() const;
    QString metaText() const;
    // The link and cancel buttons, in order; empty for a cancelled demo.
    QList<QPushButton*> buttons() const { return buttons_; }
    QPushButton* cancelButton() const { return cancel_; }
    QColor barColor() const { return bar_; }
    bool cardShown() const { return cardLine_ != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void open(const QString& link);

    Demo demo_;
    Options options_;
    QColor bar_;
    QLabel* title_;
    QLabel* meta_ = nullptr;
    QLabel* cardLine_ = nullptr;
    QList<QPushButton*> buttons_;
    QPushButton* cancel_ = nullptr;
};

} // namespace qm::demos
