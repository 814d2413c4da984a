#include "resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QtGlobal>
#include <cerrno>
#include <optional>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#else
#include <QTextCodec>
#endif

namespace resources {
namespace {

const QString kVersionFile = QStringLiteral("VERSION");
const QString kUnknownVersion = QStringLiteral("unknown");

// A version text is a line or two; a larger file is not a version file.
constexpr qint64 kMaxVersionFileBytes = 64 * 1024;
// The most pixels a picture may have to be read.
constexpr qint64 kMaxImagePixels = 4096 * 4096;
// The largest image file read: more than a picture of that many pixels takes as a PNG.
constexpr qint64 kMaxImageFileBytes = 64 * 1024 * 1024;

// The bytes of the file at `path` when it is a regular file of at most `largest` bytes, else
// nothing. Whatever else the name leads to (a FIFO, a device, a folder, a socket) is never waited
// on: the file is opened without waiting and looked at as opened, so it cannot be swapped for
// another kind of file in between. A file that grows past `largest` while read counts as too large.
std::optional<QByteArray> read_regular_file(const QString& path, qint64 largest) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    QByteArray bytes;
    struct stat status{};
    bool usable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= largest;
    while (usable) {
        char chunk[16384];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            usable = got == 0;
            break;
        }
        bytes.append(chunk, int(got));
        usable = bytes.size() <= largest;
    }
    ::close(fd);
    if (!usable) return std::nullopt;
    return bytes;
}

// The trimmed text of a version file, or an empty text when it cannot be used.
QString version_from(const QString& path) {
    const std::optional<QByteArray> read = read_regular_file(path, kMaxVersionFileBytes);
    if (!read) return {};
    const QByteArray& bytes = *read;

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Invalid or truncated UTF-8 makes the file unusable; a leading byte-order mark is dropped.
    // Stateless: a sequence cut off at the end is an error, not bytes held for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return {};
#else
    QTextCodec::ConverterState state;
    const QString text =
        QTextCodec::codecForMib(106 /* UTF-8 */)->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0) return {};
#endif
    // A file the system reports as empty (one under /proc) is read up to the limit all the same:
    // what it holds is seldom a version text, and when longer than one it is none.
    const QString trimmed = text.trimmed();
    return trimmed.size() <= kMaxVersionLength ? trimmed : QString();
}

}  // namespace

DataDirs data_dirs_for(const QString& program_dir) {
    DataDirs dirs;
    dirs.program = QDir(program_dir).absolutePath();
    const QString package =
        QDir::cleanPath(dirs.program + QLatin1Char('/') + QStringLiteral(VESKARO_DATA_FROM_PROGRAM));
    if (QFileInfo(package).isDir()) dirs.package_data = package;
    return dirs;
}

DataDirs data_dirs() { return data_dirs_for(QCoreApplication::applicationDirPath()); }

QString read_version(const DataDirs& dirs) {
    QStringList candidates;
    if (!dirs.package_data.isEmpty()) candidates << QDir(dirs.package_data).filePath(kVersionFile);
    candidates << QDir::cleanPath(dirs.program + QStringLiteral("/../") + kVersionFile)
               << QDir(dirs.program).filePath(kVersionFile);
    for (const QString& candidate : candidates) {
        const QString text = version_from(candidate);
        if (!text.isEmpty()) return text;
    }
    return kUnknownVersion;
}

QImage read_image(const QString& path, int largest) {
    std::optional<QByteArray> bytes = read_regular_file(path, kMaxImageFileBytes);
    if (!bytes) return {};
    QBuffer file(&*bytes);
    file.open(QIODevice::ReadOnly);
    // The format the file's suffix names is read by its own handler. With detection on, Qt would
    // first load every image plugin to ask it whether it takes that format, which costs more than
    // reading the window's icon. A name without a suffix leaves the format to detection.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    const QSize size = reader.size();  // from the file's header
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxImagePixels)
        return {};
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    reader.setAllocationLimit(int(kMaxImagePixels * 8 >> 20));  // MiB, for up to 64 bits a pixel
#endif
    if (size.width() > largest || size.height() > largest) {
        reader.setScaledSize(size.scaled(largest, largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

QString resource_path(const DataDirs& dirs, const QStringList& parts) {
    QString path = dirs.package_data.isEmpty() ? dirs.program : dirs.package_data;
    for (const QString& part : parts) path += QDir::separator() + part;
    return path;
}

}  // namespace resources
