#include "resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtGlobal>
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

// The trimmed text of a version file, or an empty text when it cannot be used.
QString version_from(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxVersionFileBytes) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(kMaxVersionFileBytes + 1);
    if (bytes.size() > kMaxVersionFileBytes) return {};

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
    QImageReader reader(path);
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
