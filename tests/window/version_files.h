#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QtTest>

// VERSION files of every kind the data lookup meets, placed in scratch folders.
namespace version_files {

// Stand-ins for a VERSION that is not a plain small file; any other value is the file's content.
const QByteArray kAbsent = "<absent>";
const QByteArray kDirectory = "<directory>";
const QByteArray kFifo = "<fifo>";
const QByteArray kDeviceLink = "<link to /dev/zero>";
const QByteArray kDanglingLink = "<dangling link>";
const QByteArray kUnreadable = "<unreadable>";
const QByteArray kProcLink = "<link to /proc/self/maps>";  // a file the system reports as empty

// Version files are capped at 64 KiB; anything larger is not a version file.
constexpr int kCap = 64 * 1024;

// `text` followed by spaces up to `size` bytes.
inline QByteArray padded(const QByteArray& text, int size) {
    return text + QByteArray(size - text.size(), ' ');
}

// Puts a VERSION of the given kind into `dir`, making the folder when needed.
inline void place(const QString& dir, const QByteArray& kind) {
    if (kind == kAbsent) return;
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/VERSION");
    if (kind == kDirectory) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == kFifo) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == kDeviceLink) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == kProcLink) {
        QVERIFY(QFile::link(QStringLiteral("/proc/self/maps"), path));
    } else if (kind == kDanglingLink) {
        QVERIFY(QFile::link(dir + QStringLiteral("/no-such-file"), path));
    } else {
        const QByteArray content = kind == kUnreadable ? QByteArray("1.0") : kind;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();
        if (kind == kUnreadable) QVERIFY(file.setPermissions({}));
    }
}

}  // namespace version_files
