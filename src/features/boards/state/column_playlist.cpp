#include "features/boards/state/column_playlist.h"

#include "core/models/json_reader.h"
#include "features/boards/widgets/card_tile_texts.h"
#include "framework/log/log.h"
#include "shared/audio/audio_playback.h"

#include <QRandomGenerator>

namespace qm::boards {

namespace {

const QString kTag = QStringLiteral("column-audio");

} // namespace

QStringList columnAudioUrls(const QList<Card>& cards)
{
    QStringList urls;
    for (const Card& card : cards)
        if (const auto url = audioUrlFromHtml(card->description); url && !url->isEmpty())
            urls << *url;
    return urls;
}

audio::AudioSource columnAudioSource(const QString& address)
{
    // "/uploads/…" names a file of the server, not of this machine.
    if (address.startsWith(QLatin1Char('/')) && !address.startsWith(QLatin1String("//")))
        return audio::resolveAudioSource(absoluteMediaUrl(address).value_or(address));
    return audio::resolveAudioSource(address);
}

ColumnPlaylist::ColumnPlaylist(QObject* parent) : QObject(parent)
{
    random_ = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

ColumnPlaylist::~ColumnPlaylist() = default;

int ColumnPlaylist::currentIndex() const
{
    if (order_.isEmpty())
        return 0;
    return order_.at(std::clamp(step_, 0, int(order_.size()) - 1));
}

bool ColumnPlaylist::start(const QStringList& addresses)
{
    stop();
    if (addresses.isEmpty())
        return false;
    QList<audio::AudioSource> sources;
    for (const QString& address : addresses) {
        const audio::AudioSource source = columnAudioSource(address);
        if (source.kind == audio::AudioSource::Kind::refused) {
            fail(QStringLiteral("the address cannot be played: ") + address);
            return false;
        }
        sources.append(source);
    }
    if (!player_) {
        player_ = audio::AudioPlayback::create();
        if (!player_) {
            fail(QStringLiteral("no audio player on this machine"));
            return false;
        }
        connect(player_.get(), &audio::AudioPlayback::reachedEnd, this, &ColumnPlaylist::next);
        connect(player_.get(), &audio::AudioPlayback::failed, this, &ColumnPlaylist::fail);
    }
    sources_ = sources;
    order_.clear();
    for (int i = 0; i < sources_.size(); ++i)
        order_.append(i);
    step_ = 0;
    if (shuffle_)
        reshuffle();
    playing_ = true;
    playStep();
    return playing_;
}

void ColumnPlaylist::stop()
{
    ++generation_;
    const bool was = playing_;
    playing_ = false;
    if (player_)
        player_->pause();
    if (was)
        emit finished();
}

void ColumnPlaylist::setLoop(bool loop)
{
    loop_ = loop;
}

void ColumnPlaylist::setShuffle(bool shuffle)
{
    shuffle_ = shuffle;
    if (order_.isEmpty())
        return;
    const int current = currentIndex();
    if (shuffle) {
        reshuffle();
        // The note playing now stays the one playing: it becomes the first.
        const qsizetype at = order_.indexOf(current);
        order_.move(at, 0);
        step_ = 0;
    } else {
        for (int i = 0; i < order_.size(); ++i)
            order_[i] = i;
        step_ = current;
    }
}

void ColumnPlaylist::reshuffle()
{
    // Fisher–Yates over the column's indexes.
    for (int i = int(order_.size()) - 1; i > 0; --i)
        order_.swapItemsAt(i, random_(i + 1));
}

void ColumnPlaylist::playStep()
{
    if (!playing_ || !player_)
        return;
    emit indexChanged(currentIndex());
    const audio::AudioSource& source = sources_.at(currentIndex());
    const quint64 generation = ++generation_;
    if (source.kind == audio::AudioSource::Kind::file) {
        player_->setSourceFile(source.path);
        player_->play();
        return;
    }
    audio::fetchAudio(source.url, this, [this, generation, url = source.url](QByteArray data, QString error) {
        if (generation != generation_ || !playing_)
            return;
        if (!error.isEmpty() || data.isEmpty()) {
            fail(error.isEmpty() ? QStringLiteral("nothing to play at ") + url.toString() : error);
            return;
        }
        player_->setSourceData(data, url);
        player_->play();
    });
}

void ColumnPlaylist::next()
{
    if (!playing_)
        return;
    if (step_ + 1 < order_.size()) {
        ++step_;
        playStep();
        return;
    }
    if (!loop_) {
        stop();
        return;
    }
    step_ = 0;
    playStep();
}

void ColumnPlaylist::fail(const QString& why)
{
    log::debug(kTag, QStringLiteral("playback failed: ") + why);
    const bool was = playing_;
    stop();
    if (!was)
        emit finished();
}

} // namespace qm::boards
