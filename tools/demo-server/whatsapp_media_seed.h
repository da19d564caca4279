#pragma once

// The demo's chats with every kind of message (pictures, stickers, a video,
// a document, voice notes, locations, contacts, templates and buttons,
// quotes, reactions, edits, deletions, a failed and a pending send), and the
// media files their addresses serve.

#include "state.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace qm::demo {

// Seeds the threads of the "acme-ventas" line's chats with Camila Martínez
// and the group "Equipo comercial".
void seedWhatsappMediaThreads(State& state, const QDateTime& now);

// The bytes of a demo medium served at "/whatsapp/media/<name>" and its
// content type; empty for an unknown name.
QByteArray demoMedia(const QString& name, QByteArray* contentType);

} // namespace qm::demo
