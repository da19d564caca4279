#include "shared/media/media_files.h"

#include "core/api_client.h"
#include "framework/paths/app_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>

namespace qm {

namespace {

QString extensionFor(const std::optional<QString>& mimeType)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("application/pdf"), QStringLiteral("pdf")},
        {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
        {QStringLiteral("image/png"), QStringLiteral("png")},
        {QStringLiteral("image/webp"), QStringLiteral("webp")},
        {QStringLiteral("image/gif"), QStringLiteral("gif")},
        {QStringLiteral("video/mp4"), QStringLiteral("mp4")},
        {QStringLiteral("video/quicktime"), QStringLiteral("mov")},
        {QStringLiteral("video/3gpp"), QStringLiteral("3gp")},
        {QStringLiteral("audio/ogg"), QStringLiteral("ogg")},
        {QStringLiteral("audio/mpeg"), QStringLiteral("mp3")},
        {QStringLiteral("audio/mp4"), QStringLiteral("m4a")},
        {QStringLiteral("application/msword"), QStringLiteral("doc")},
        {QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"), QStringLiteral("docx")},
        {QStringLiteral("application/vnd.ms-excel"), QStringLiteral("xls")},
        {QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"), QStringLiteral("xlsx")},
        {QStringLiteral("application/vnd.ms-powerpoint"), QStringLiteral("ppt")},
        {QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"), QStringLiteral("pptx")},
        {QStringLiteral("text/plain"), QStringLiteral("txt")},
        {QStringLiteral("text/csv"), QStringLiteral("csv")},
        {QStringLiteral("application/zip"), QStringLiteral("zip")},
    };
    const QString mime = mimeType.value_or(QString()).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (const auto it = table.constFind(mime); it != table.constEnd())
        return *it;
    const qsizetype slash = mime.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    QString sub = mime.mid(slash + 1);
    sub.removeIf([](QChar c) { return !((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))); });
    return sub;
}

// A plain file name that cannot leave its folder nor be a device.
QString safeName(QString name)
{
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])($|\\.)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(name).hasMatch())
        name.prepend(QLatin1Char('_'));
    if (name.size() > kMaxMediaFileNameLength) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString suffix = dot > 0 && name.size() - dot <= 6 ? name.mid(dot) : QString();
        QString stem = name.left(kMaxMediaFileNameLength - suffix.size());
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
        name = stem + suffix;
    }
    return name;
}

bool hasOwnExtension(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("\\.[A-Za-z0-9]{2,5}\\z"));
    return re.match(name).hasMatch();
}

QString replaceReserved(QString name)
{
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|\n\r").contains(c))
            c = QLatin1Char('_');
    return name;
}

} // namespace

namespace {

// The folder private to the user inside the shared temporary folder: one
// the user owns, that is no link, and that only the user can read.
QString privateTemporaryFolder()
{
#ifdef Q_OS_UNIX
    return QDir(paths::temporary()).filePath(QStringLiteral("quelmar-%1").arg(::geteuid()));
#else
    return QDir(paths::temporary()).filePath(QStringLiteral("quelmar"));
#endif
}

// Makes `path` (its parent must exist) or takes the one there when the user
// owns it: a folder, not a link, readable by the user alone afterwards.
// Refuses anything else, so another user who made the folder first can
// neither read nor swap what is downloaded into it.
bool ensurePrivateFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
#else
    return paths::ensureFolder(path);
#endif
}

} // namespace

QString mediaFolder()
{
    return QDir(privateTemporaryFolder()).filePath(QStringLiteral("wa-media"));
}

bool ensureMediaFolder()
{
    return paths::ensureFolder(paths::temporary()) && ensurePrivateFolder(privateTemporaryFolder()) &&
           ensurePrivateFolder(mediaFolder());
}

QString mediaFileName(const std::optional<QString>& fileName, const QString& fallbackId,
                      const std::optional<QString>& mimeType)
{
    const QString extension = extensionFor(mimeType);
    QString base = replaceReserved(fileName.value_or(QString()).trimmed());
    // Only a given name brings an extension of its own: a message id's dots
    // ("wamid.HBgM…") are not one.
    bool ownExtension = hasOwnExtension(base);
    if (safeName(base).isEmpty()) {
        base = QStringLiteral("whatsapp-")
               + (fallbackId.isEmpty() ? QString::number(QDateTime::currentMSecsSinceEpoch()) : fallbackId);
        ownExtension = false;
    }
    QString name = ownExtension || extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
    name = safeName(name);
    return name.isEmpty() ? QStringLiteral("whatsapp-%1").arg(QDateTime::currentMSecsSinceEpoch()) : name;
}

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The answer for `url`, following up to five redirects by hand: the client
// follows only those within the server, so that its session headers never
// leave it; a hop to another host is sent there without them.
QCoro::Task<ApiResponse> fetchFollowing(ApiClient* client, QUrl url, MediaProgress onProgress, QIODevice* file)
{
    for (int hop = 0;; ++hop) {
        ApiRequest request;
        request.method = QByteArrayLiteral("GET");
        request.url = url;
        request.setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("*/*"));
        std::optional<ApiResponse> response;
        std::exception_ptr failure;
        try {
            response = co_await client->send(std::move(request), onProgress, file);
        } catch (const ApiFailure& f) {
            if (f.response() && isRedirect(f.response()->status))
                response = f.response();
            else
                failure = std::current_exception();
        }
        if (failure)
            std::rethrow_exception(failure);
        const QByteArray location = response->header(QByteArrayLiteral("Location"));
        if (!isRedirect(response->status) || location.isEmpty() || hop >= 5)
            co_return *response;
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        if (next.scheme() != QLatin1String("https") && next.scheme() != QLatin1String("http"))
            co_return *response;
        url = next;
    }
}

} // namespace

QCoro::Task<QString> downloadMedia(ApiClient* client, QString url, QString fallbackId,
                                   std::optional<QString> mimeType, std::optional<QString> fileName,
                                   MediaProgress onProgress)
{
    if (!ensureMediaFolder())
        throw std::runtime_error("No se pudo crear la carpeta de descargas.");
    // Each download gets a folder of its own (made anew, readable by the user
    // alone), so two files of one name never overwrite each other and the
    // file keeps the name the user knows.
    QTemporaryDir unique(QDir(mediaFolder()).filePath(QStringLiteral("XXXXXX")));
    if (!unique.isValid())
        throw std::runtime_error("No se pudo crear la carpeta de descargas.");
    unique.setAutoRemove(false);
    const QString folder = unique.path();
    // Whatever fails below leaves no folder behind (a written file is
    // removed before this runs).
    bool kept = false;
    const auto dropFolder = qScopeGuard([&] {
        if (!kept)
            QDir().rmdir(folder);
    });
    const QString target = QDir(folder).filePath(mediaFileName(fileName, fallbackId, mimeType));
    // The name is a plain one; make sure of it before anything is written.
    if (QFileInfo(target).absolutePath() != QFileInfo(folder).absoluteFilePath())
        throw std::runtime_error("No se pudo descargar el archivo (nombre no válido)");

    // The body goes straight to the file as it arrives (a media file is never
    // held in memory whole); the file appears only once it is complete.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("No se pudo guardar el archivo: " + file.errorString()).toStdString());
    const ApiResponse response =
        co_await fetchFollowing(client, QUrl(url, QUrl::TolerantMode), std::move(onProgress), &file);
    const QString contentType = QString::fromLatin1(response.header(QByteArrayLiteral("Content-Type")));
    const bool html = contentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive);
    if (response.status == 200 && !html) {
        if (!file.commit())
            throw std::runtime_error(("No se pudo guardar el archivo: " + file.errorString()).toStdString());
        kept = true;
        co_return target;
    }
    file.cancelWriting();
    QFile::remove(target);
    if (html)
        throw std::runtime_error("La sesión expiró. Vuelve a entrar para abrir el archivo.");
    throw std::runtime_error(QStringLiteral("No se pudo descargar el archivo (%1)").arg(response.status).toStdString());
}

QString plainFailureText(std::exception_ptr error)
{
    QString text;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppException& e) {
        text = e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (const QString& s) {
        text = s;
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

QString mediaErrorText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiFailure& f) {
        const int status = f.response() ? f.response()->status : 0;
        if (status == 401 || status == 403)
            return QStringLiteral("La sesión expiró. Vuelve a entrar.");
        if (status == 404 || status == 410)
            return QStringLiteral("WhatsApp ya no tiene este archivo.");
        if (status >= 500)
            return QStringLiteral("WhatsApp no entregó el archivo (%1). Toca para reintentar.").arg(status);
        using Kind = ApiFailure::Kind;
        if (f.kind() == Kind::ConnectionTimeout || f.kind() == Kind::SendTimeout || f.kind() == Kind::ReceiveTimeout
            || f.kind() == Kind::ConnectionError)
            return QStringLiteral("Sin conexión. Toca para reintentar.");
    } catch (...) {
    }
    QString text = plainFailureText(error);
    if (text.size() > 120)
        text = text.left(120) + QStringLiteral("…");
    return text;
}

} // namespace qm
