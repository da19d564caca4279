#pragma once

// The player of one chat voice note (or audio file), made when its bubble's
// button is first pressed: it downloads the medium through the shared media
// download, plays it at the speed every chat audio shares ("wa_voice_speed"),
// seeks, returns to the start when the note ends, and on a failure shows the
// reason with a red button that downloads again.

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/widgets/voice_note_look.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

namespace qm {
class ApiClient;
}
namespace qm::audio {
class AudioPlayback;
}

namespace qm::chat {

class VoiceNotePlayer : public QWidget {
    Q_OBJECT

public:
    VoiceNotePlayer(ApiClient* client, const WhatsappMessage& message, QUrl url, bool dark, QWidget* parent = nullptr);
    ~VoiceNotePlayer() override;

    const VoiceNoteLook& look() const { return look_; }
    AudioNotePhase phase() const { return look_.phase; }
    QString statusText() const { return voiceNoteStatusText(look_); }
    double speed() const { return look_.speed; }
    // The name the downloaded file is kept under: the message id, else the
    // unsigned 32-bit hash of the address.
    QString nameKey() const;

    // The round button: play or pause when ready, download when idle or failed.
    void press();
    void cycleSpeed();
    // Seeks to a fraction (0 … 1) of the length.
    void seekTo(double fraction);

    QSize sizeHint() const override { return voiceNoteSize(look_); }

signals:
    // The player's size changed (an error text came or went).
    void sizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    static QCoro::Task<void> download(QPointer<VoiceNotePlayer> self);
    void fail(const QString& text, const QString& error);
    void setLook(const VoiceNoteLook& look);
    void connectEngine();

    QPointer<ApiClient> client_;
    QUrl url_;
    QString id_;
    std::optional<QString> mimetype_;
    std::unique_ptr<audio::AudioPlayback> engine_;
    bool engineMade_ = false;
    VoiceNoteLook look_;
    bool seeking_ = false;
    QTimer spinner_;
};

} // namespace qm::chat
