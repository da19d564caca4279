#pragma once

// The compact one-row player for an audio note inside other content: a round
// play button, a waveform seek bar, the time left and a speed chip. The speed
// chosen is remembered per source in the preferences store. The playback
// engine is made and the source opened on the first press only, so a board of
// voice notes builds no media pipeline until one is played; a machine that
// cannot play shows the failed look then.

#include "shared/audio/audio_source.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace qm::audio {

class AudioPlayback;

class InlineAudioPlayer : public QWidget {
    Q_OBJECT

public:
    explicit InlineAudioPlayer(QString source, QWidget* parent = nullptr);
    ~InlineAudioPlayer() override;

    static constexpr int rowHeight = 40;

    const QString& source() const { return source_; }
    bool isLoaded() const { return loaded_; }
    bool hasFailed() const { return failed_; }
    bool isPlaying() const { return playing_; }
    double speed() const { return speed_; }
    qint64 durationMs() const { return durationMs_; }
    qint64 positionMs() const { return positionMs_; }
    QString timeText() const;
    QString speedLabel() const;
    int playedBarCount() const;

    // Where the parts are, for painting and for a test's clicks.
    QRect buttonRect() const;
    QRect seekRect() const;
    QRect chipRect() const;

    // The two actions, as the button and the chip run them.
    void togglePlay();
    void cycleSpeed();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Any change of what the row shows.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restoreSpeed();
    // Makes the playback engine; false (and the failed look) when there is none.
    bool ensurePlayer();
    void load();
    void fail();
    void seekTo(int x);
    void refresh();
    QString timeWidthSample() const;

    QString source_;
    std::unique_ptr<AudioPlayback> player_;
    bool loaded_ = false;
    bool failed_ = false;
    bool fetching_ = false;
    bool playWhenFetched_ = false;
    bool seeking_ = false;
    qint64 durationMs_ = 0;
    qint64 positionMs_ = 0;
    bool playing_ = false;
    double speed_ = 1.0;
    QList<qreal> bars_;       // half lengths for the current height
    qreal barsHalfHeight_ = -1;
};

} // namespace qm::audio
