#pragma once

// The two long lists of the broadcast pages, each painted in one widget
// (a list's members or preview can run into the hundreds, a run's recipients
// to 200 rows): only the rows in view are drawn, no widget per row.

#include "features/broadcast/state/broadcast_rules.h"

#include <QList>
#include <QWidget>

namespace qm::broadcast {

// Contact rows: a person icon, the title, the muted subtitle under it and,
// for a removable row, a delete glyph at its end ("Eliminar"). A click on
// the glyph, or Delete on the current row, asks to remove it; Up and Down
// move the current row.
class ContactList : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 48;

    struct Entry {
        ContactTexts texts;
        bool removable = false;
    };
    explicit ContactList(QList<Entry> entries, QWidget* parent = nullptr);

    int count() const { return int(entries_.size()); }
    const Entry& entry(int row) const { return entries_.at(row); }
    int currentRow() const { return current_; }
    QRect rowRect(int row) const;
    QRect removeRect(int row) const;
    QSize sizeHint() const override;

signals:
    void removeRequested(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    int rowAt(const QPoint& pos) const;

    QList<Entry> entries_;
    int current_ = -1;
    int hoverRemove_ = -1;
};

// A run's recipients: the status icon, the shown name, the number under it,
// the detail line (the error in red, at most two lines, or the send time),
// and the status label at the end.
class RecipientList : public QWidget {
    Q_OBJECT
public:
    explicit RecipientList(QList<Recipient> recipients, QWidget* parent = nullptr);

    int count() const { return int(rows_.size()); }
    const Recipient& recipient(int row) const { return rows_.at(row).recipient; }
    // The detail line as shown: the error, else the send time, else nothing.
    QString detailLine(int row) const { return rows_.at(row).detail; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        Recipient recipient;
        QString detail;
        bool error = false;
        int top = 0;
        int height = 0;
    };
    // Lays the rows out for a width; returns the whole height.
    int layoutRows(int width, QList<Row>* rows) const;
    int textWidth(int width) const;

    QList<Row> rows_;
    int laidOutWidth_ = -1;
};

} // namespace qm::broadcast
