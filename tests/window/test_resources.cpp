// Finding the version text and the images from the program's folder.
#include <QtTest>

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

#include "resources.h"
#include "version_files.h"

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void read_version_data();
    void read_version();
    void resource_path();
};

using namespace version_files;

void TestResources::read_version_data() {
    QTest::addColumn<QByteArray>("package");  // <top>/<data folder>/VERSION; absent: no such folder
    QTest::addColumn<QByteArray>("parent");   // <top>/VERSION
    QTest::addColumn<QByteArray>("program");  // <top>/bin/VERSION
    QTest::addColumn<QString>("version");

    QTest::newRow("no file anywhere") << kAbsent << kAbsent << kAbsent << "unknown";
    QTest::newRow("trimmed") << kAbsent << QByteArray(" \t1.2.3 \n") << kAbsent << "1.2.3";
    QTest::newRow("inner line break kept") << kAbsent << QByteArray("1.0\nbeta\n") << kAbsent << "1.0\nbeta";
    QTest::newRow("parent before program") << kAbsent << QByteArray("1.0") << QByteArray("2.0") << "1.0";
    QTest::newRow("whitespace only passed over") << kAbsent << QByteArray(" \n\t ") << QByteArray("2.0") << "2.0";
    QTest::newRow("empty passed over") << kAbsent << QByteArray() << QByteArray("2.0") << "2.0";
    QTest::newRow("invalid UTF-8 passed over") << kAbsent << QByteArray("1.\xff\xfe") << QByteArray("2.0") << "2.0";
    QTest::newRow("truncated UTF-8 passed over") << kAbsent << QByteArray("1.0\xc3") << QByteArray("2.0") << "2.0";
    QTest::newRow("directory passed over") << kAbsent << kDirectory << QByteArray("2.0") << "2.0";
    QTest::newRow("non-ASCII text") << kAbsent << QByteArray("2.0-\xce\xb2") << kAbsent << QString::fromUtf8("2.0-β");
    QTest::newRow("package folder first") << QByteArray("3.0") << QByteArray("1.0") << QByteArray("2.0") << "3.0";
    QTest::newRow("blank package file passed over") << QByteArray("  ") << QByteArray("1.0") << kAbsent << "1.0";
    QTest::newRow("program folder last") << kAbsent << kAbsent << QByteArray("2.0\n") << "2.0";
    QTest::newRow("every candidate unusable") << QByteArray("\n") << kDirectory << QByteArray("\xff") << "unknown";
    QTest::newRow("largest accepted file") << kAbsent << padded("1.0", kCap) << kAbsent << "1.0";
    QTest::newRow("one byte over the cap passed over")
        << kAbsent << padded("1.0", kCap + 1) << QByteArray("2.0") << "2.0";
    QTest::newRow("8 MiB file passed over") << kAbsent << padded("1.0", 8 << 20) << kAbsent << "unknown";
    QTest::newRow("FIFO passed over without blocking") << kAbsent << kFifo << QByteArray("2.0") << "2.0";
    QTest::newRow("link to a device passed over") << kAbsent << kDeviceLink << QByteArray("2.0") << "2.0";
    QTest::newRow("dangling link passed over") << kAbsent << kDanglingLink << QByteArray("2.0") << "2.0";
    QTest::newRow("unreadable file passed over") << kAbsent << kUnreadable << QByteArray("2.0") << "2.0";
}

void TestResources::read_version() {
    QFETCH(QByteArray, package);
    QFETCH(QByteArray, parent);
    QFETCH(QByteArray, program);
    QFETCH(QString, version);
    if (parent == kUnreadable && ::geteuid() == 0) QSKIP("root reads any file");

    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString bin = top.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    place(top.filePath(VESKARO_DATA_INSTALL_DIR), package);
    place(top.path(), parent);
    place(bin, program);
    if (QTest::currentTestFailed()) return;

    QCOMPARE(resources::read_version(resources::data_dirs_for(bin)), version);
}

void TestResources::resource_path() {
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString bin = top.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QStringList parts{"assets", "icon-512.png"};

    // Without an installed data folder the images are looked for beside the program.
    QCOMPARE(resources::resource_path(resources::data_dirs_for(bin), parts), bin + "/assets/icon-512.png");

    QVERIFY(QDir().mkpath(top.filePath(VESKARO_DATA_INSTALL_DIR)));
    QCOMPARE(resources::resource_path(resources::data_dirs_for(bin), parts),
             top.filePath(VESKARO_DATA_INSTALL_DIR "/assets/icon-512.png"));
}

QTEST_APPLESS_MAIN(TestResources)
#include "test_resources.moc"
