#pragma once

// The column header's voice-note controls, shown while the column's shown
// cards carry voice notes: a shuffle toggle, a loop toggle and the button
// that plays every note in a row ("3", or "2/3" while the second of three
// plays). The column's player is made on the first play and goes with the
// column.

#include "shared/widgets/icons.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace qm::boards {

class ColumnPlaylist;

class ColumnAudioControls : public QWidget {
    Q_OBJECT

public:
    explicit ColumnAudioControls(QWidget* parent = nullptr);
    ~ColumnAudioControls() override;

    // The column's addresses as they are now (the sequence that plays is the
    // one taken when playback started).
    void setAddresses(QStringList addresses);
    void setDark(bool dark);
    const QStringList& addresses() const { return addresses_; }

    bool playing() const { return playing_; }
    bool loop() const { return loop_; }
    bool shuffle() const { return shuffle_; }
    int playIndex() const { return playIndex_; }
    int playCount() const { return playCount_; }
    ColumnPlaylist* playlist() const { return playlist_; }

    // What the play button shows and says.
    QString playText() const;
    QString playTooltip() const;
    QString toggleTooltip(bool loopToggle) const;

    void toggleColumnAudio();
    void stopColumnAudio();
    void toggleLoop();
    void toggleShuffle();

    QRect shuffleRect() const;
    QRect loopRect() const;
    QRect playRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int playWidth() const;
    void paintToggle(QPainter& p, const QRect& box, ui::Icon icon, bool on) const;

    QStringList addresses_;
    bool dark_ = false;
    bool playing_ = false;
    bool loop_ = false;
    bool shuffle_ = false;
    int playIndex_ = 0;
    int playCount_ = 0;
    QPointer<ColumnPlaylist> playlist_;
};

} // namespace qm::boards
