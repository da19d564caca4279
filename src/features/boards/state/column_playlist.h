#pragma once

// A column's voice notes played one after another through the audio
// playback backend, with loop (the whole sequence again) and shuffle (a new
// random order at each start and each switch to on). The index it reports
// counts in column order even when shuffled, so the column can say which of
// its notes is playing.

#include "core/models/card.h"
#include "shared/audio/audio_source.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qm::audio {
class AudioPlayback;
}

namespace qm::boards {

// The addresses of the cards' voice notes, in the cards' order: the first
// audio element of each description (cards without one are skipped).
QStringList columnAudioUrls(const QList<Card>& cards);

// Where a column's voice note is played from: the inline player's rule
// (http(s) addresses, files in the application's own folders, anything else
// refused), with a server-relative address ("/uploads/…") put behind the
// server's address.
audio::AudioSource columnAudioSource(const QString& address);

class ColumnPlaylist : public QObject {
    Q_OBJECT

public:
    explicit ColumnPlaylist(QObject* parent = nullptr);
    ~ColumnPlaylist() override;

    // Plays `addresses` as one sequence, fixed until the next start; false
    // (logged, and finished emitted) when it cannot start.
    bool start(const QStringList& addresses);
    void stop();
    void setLoop(bool loop);
    // On: a new random order, the note playing now first.
    void setShuffle(bool shuffle);

    bool playing() const { return playing_; }
    bool loop() const { return loop_; }
    bool shuffle() const { return shuffle_; }
    // The note playing, in column order.
    int currentIndex() const;
    int count() const { return int(sources_.size()); }
    // The play order as column indexes.
    const QList<int>& order() const { return order_; }

    // How shuffling draws: a uniform integer in [0, bound). Tests fix it.
    using Random = std::function<int(int bound)>;
    void setRandom(Random random) { random_ = std::move(random); }

signals:
    void indexChanged(int index);
    // Playback is idle again: the end of the sequence with loop off, a
    // failure, or stop().
    void finished();

private:
    void reshuffle();
    void playStep();
    void next();
    void fail(const QString& why);

    std::unique_ptr<audio::AudioPlayback> player_;
    QList<audio::AudioSource> sources_;
    QList<int> order_;
    int step_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    bool shuffle_ = false;
    quint64 generation_ = 0;  // a fetch answered after a stop or a skip is dropped
    Random random_;
};

} // namespace qm::boards
