// Finding the version text and the images from the program's folder, and reading the images.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "resources.h"
#include "version_files.h"

// Lays out temporary folder trees shaped like an installation, with a data folder, its parent and
// bin, and checks which version text, image path and picture come back. Both lookups take the
// folder list that data_dirs_for derives from bin, so the tree must exist before that call. Each
// slot ending in _data fills a table, and Qt Test runs the slot of the matching name once for each
// row. Every run builds its own temporary folder, so rows share no state and may be reordered or
// extended freely.
class TestResources : public QObject {
    Q_OBJECT

  private slots:
    void read_version_data();
    void read_version();
    void resource_path();
    void read_image_data();
    void read_image();
};

using namespace version_files;

// The first three columns stand in the order in which the folders are searched. A row that expects
// a candidate to be passed over usually puts "2.0" in the program folder, so falling through to
// the next candidate is told apart from giving up with "unknown".
void TestResources::read_version_data() {
    QTest::addColumn<QByteArray>("package");  // <top>/<data folder>/VERSION; absent: no such folder
    QTest::addColumn<QByteArray>("parent");   // <top>/VERSION
    QTest::addColumn<QByteArray>("program");  // <top>/bin/VERSION
    QTest::addColumn<QString>("version");

    QTest::newRow("no file anywhere") << kAbsent << kAbsent << kAbsent << "unknown";
    QTest::newRow("trimmed") << kAbsent << QByteArray(" \t1.2.3 \n") << kAbsent << "1.2.3";
    QTest::newRow("inner line break kept") << kAbsent << QByteArray("1.0\nbeta\n") << kAbsent << "1.0\nbeta";
    QTest::newRow("parent before program") << kAbsent << QByteArray("1.0") << QByteArray("2.0") << "1.0";
    QTest::newRow("whitespace only passed over")
        << kAbsent << QByteArray(" \n\t ") << QByteArray("2.0") << "2.0";
    QTest::newRow("empty passed over") << kAbsent << QByteArray() << QByteArray("2.0") << "2.0";
    QTest::newRow("invalid UTF-8 passed over")
        << kAbsent << QByteArray("1.\xff\xfe") << QByteArray("2.0") << "2.0";
    QTest::newRow("truncated UTF-8 passed over")
        << kAbsent << QByteArray("1.0\xc3") << QByteArray("2.0") << "2.0";
    QTest::newRow("directory passed over") << kAbsent << kDirectory << QByteArray("2.0") << "2.0";
    QTest::newRow("non-ASCII text") << kAbsent << QByteArray("2.0-\xce\xb2") << kAbsent
                                    << QString::fromUtf8("2.0-β");
    QTest::newRow("package folder first")
        << QByteArray("3.0") << QByteArray("1.0") << QByteArray("2.0") << "3.0";
    QTest::newRow("blank package file passed over")
        << QByteArray("  ") << QByteArray("1.0") << kAbsent << "1.0";
    QTest::newRow("program folder last") << kAbsent << kAbsent << QByteArray("2.0\n") << "2.0";
    QTest::newRow("every candidate unusable")
        << QByteArray("\n") << kDirectory << QByteArray("\xff") << "unknown";
    // The cap is inclusive and concerns the file's size, not its text: at kCap bytes the padding
    // is trimmed away and "1.0" remains, while one byte more rejects the whole file.
    QTest::newRow("largest accepted file") << kAbsent << padded("1.0", kCap) << kAbsent << "1.0";
    QTest::newRow("one byte over the cap passed over")
        << kAbsent << padded("1.0", kCap + 1) << QByteArray("2.0") << "2.0";
    QTest::newRow("8 MiB file passed over") << kAbsent << padded("1.0", 8 << 20) << kAbsent << "unknown";
    QTest::newRow("FIFO passed over without blocking") << kAbsent << kFifo << QByteArray("2.0") << "2.0";
    QTest::newRow("link to a device passed over") << kAbsent << kDeviceLink << QByteArray("2.0") << "2.0";
    QTest::newRow("dangling link passed over") << kAbsent << kDanglingLink << QByteArray("2.0") << "2.0";
    QTest::newRow("unreadable file passed over") << kAbsent << kUnreadable << QByteArray("2.0") << "2.0";
    QTest::newRow("longest version text") << kAbsent << QByteArray(resources::kMaxVersionLength, 'v')
                                          << kAbsent << QString(resources::kMaxVersionLength, 'v');
    QTest::newRow("a longer text passed over")
        << kAbsent << QByteArray(resources::kMaxVersionLength + 1, 'v') << QByteArray("2.0") << "2.0";
    // Files under /proc report a size of 0 yet deliver text when read, so a size check made before
    // reading cannot reject this one.
    QTest::newRow("link to /proc/self/maps, reported empty, passed over")
        << kAbsent << kProcLink << QByteArray("2.0") << "2.0";
}

void TestResources::read_version() {
    QFETCH(QByteArray, package);
    QFETCH(QByteArray, parent);
    QFETCH(QByteArray, program);
    QFETCH(QString, version);
    // Root bypasses permission bits, so the file would be read and the row would fail. Testing the
    // parent column is enough because no other column holds kUnreadable.
    if (parent == kUnreadable && ::geteuid() == 0) QSKIP("root reads any file");

    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString bin = top.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    place(top.filePath(VESKARO_DATA_INSTALL_DIR), package);
    place(top.path(), parent);
    place(bin, program);
    // A failed check inside a helper returns only from the helper, so without this line the test
    // would go on with a half-built tree.
    if (QTest::currentTestFailed()) return;

    QCOMPARE(resources::read_version(resources::data_dirs_for(bin)), version);
}

// The same call is made before and after the data folder appears, so the choice must follow the
// disk at the time of the call. The image itself is never created: the path is composed without
// requiring the file.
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

namespace {

// The CRC of a PNG chunk.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        // The cast keeps bytes such as 0x89 from being sign-extended, which would flip the upper
        // 24 bits of the sum.
        crc ^= quint8(byte);
        // The subtraction gives a mask of all ones when the low bit is set and 0 otherwise, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers kind and data but not the length. For the
// 13-byte header the length bytes are 00 00 00 0d; for an empty IEND they are all zero.
QByteArray chunk(const QByteArray& kind, const QByteArray& data) {
    QByteArray length(4, 0), crc(4, 0);
    qToBigEndian(quint32(data.size()), length.data());
    qToBigEndian(crc32(kind + data), crc.data());
    return length + kind + data + crc;
}

// A PNG file that announces a picture of that size and holds no pixels: a reader that believes
// the header allocates it all before finding the data missing.
QByteArray announced_png(int width, int height) {
    // Width fills bytes 0 to 3 and height bytes 4 to 7, both big-endian. The last three bytes stay
    // 0, which selects the standard compression and filter methods and no interlacing.
    QByteArray header(13, 0);
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8;  // bits a channel
    header[9] = 6;  // RGBA
    // The IDAT chunk holds just the two-byte zlib header, so its CRC is valid but no pixel can be
    // unpacked from it.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", QByteArray("\x78\x9c", 2)) + chunk("IEND", {});
}

}  // namespace

void TestResources::read_image_data() {
    // A shipped image, "WxH" for a drawn one ("bmp WxH" drawn as BMP), "announced WxH", or "none".
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("largest");
    QTest::addColumn<QSize>("size");  // empty: no picture

    // 128 is below the largest side of 256, and the picture is not enlarged to reach it.
    QTest::newRow("the window icon as it is") << "icon-no-text.png" << 256 << QSize(128, 128);
    QTest::newRow("the About picture, scaled") << "icon-512.png" << 96 << QSize(96, 96);
    QTest::newRow("2048 x 2048, scaled to the largest") << "2048x2048" << 256 << QSize(256, 256);
    QTest::newRow("a BMP named .png: no picture") << "bmp 40x20" << 256 << QSize();
    QTest::newRow("a wide picture keeps its proportions") << "4000x1000" << 256 << QSize(256, 64);
    // Scaling by 256/4000 makes the height 0.064, which would round to 0 and leave an empty
    // picture; the result must be held at 1.
    QTest::newRow("a thread of a picture stays a pixel high") << "4000x1" << 256 << QSize(256, 1);
    // The limit is 4096 * 4096 = 16777216 pixels, inclusive. The next row is one column wider,
    // 16781312 pixels, and must be refused.
    QTest::newRow("4096 x 4096, the most pixels read") << "4096x4096" << 256 << QSize(256, 256);
    QTest::newRow("a pixel more, refused") << "announced 4097x4096" << 256 << QSize();
    QTest::newRow("30000 x 30000, refused") << "announced 30000x30000" << 256 << QSize();
    // The product of these sides is about 4.6e18, and its low 32 bits are just 1, so a pixel count
    // cut to 32 bits would look tiny and pass the limit.
    QTest::newRow("beyond any int, refused") << "announced 2147483647x2147483647" << 256 << QSize();
    QTest::newRow("no picture") << "none" << 256 << QSize();
    // Never waited on: no picture, at once, as a missing one.
    QTest::newRow("a FIFO") << "fifo" << 256 << QSize();
    QTest::newRow("a folder") << "folder" << 256 << QSize();
    QTest::newRow("a device") << "device" << 256 << QSize();
    QTest::newRow("missing") << "missing" << 256 << QSize();
}

void TestResources::read_image() {
    QFETCH(QString, file);
    QFETCH(int, largest);
    QFETCH(QSize, size);

    QTemporaryDir dir;
    QString path = dir.filePath("image.png");
    // Names ending in .png are shipped images read from the assets folder, so this test comes
    // first. The other rows, except the device, use image.png in the temporary folder.
    if (file.endsWith(QLatin1String(".png"))) {
        path = QStringLiteral(VESKARO_ASSETS_DIR "/") + file;
    } else if (file == QLatin1String("fifo")) {
        // Opening a FIFO for reading normally blocks until a writer appears, and none ever does
        // here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (file == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("image.png")));
    } else if (file == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero");
    } else if (file == QLatin1String("missing")) {
    } else {
        // The file lives in this block so that it is flushed and closed before read_image opens
        // the same path.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The last word is split at "x": "bmp 40x20" gives 40 and 20, while "none" stays a single
        // piece and ends in the branch that writes plain text.
        const QStringList sides = file.section(QLatin1Char(' '), -1).split(QLatin1Char('x'));
        // This must precede the test for two sides, which announced rows also satisfy; drawing
        // 30000 x 30000 pixels for real would take gigabytes.
        if (file.startsWith(QLatin1String("announced"))) {
            out.write(announced_png(int(sides[0].toUInt()), int(sides[1].toUInt())));
        } else if (sides.size() == 2) {
            QImage picture(sides[0].toInt(), sides[1].toInt(), QImage::Format_ARGB32);
            picture.fill(Qt::red);
            QVERIFY(picture.save(&out, file.startsWith(QLatin1String("bmp")) ? "BMP" : "PNG"));
        } else {
            out.write("no picture\n");
        }
    }
    QElapsedTimer timer;
    // Started only now, so that drawing and saving a large picture does not count against the time
    // limit.
    timer.start();
    const QImage image = resources::read_image(path, largest);
    // A default QSize is -1 by -1 and therefore empty, so rows without a picture expect a null
    // image.
    QCOMPARE(image.isNull(), size.isEmpty());
    if (!size.isEmpty()) QCOMPARE(image.size(), size);
    // Refused from the header, before any pixel is read, or before anything is read at all.
    if (!file.contains(QLatin1Char('x')) && !file.endsWith(QLatin1String(".png")))
        QVERIFY(timer.elapsed() < 1000);
    // Announced sizes contain an "x" and so escape the check above, which leaves out drawn
    // pictures because decoding those may rightly take longer.
    if (file.startsWith(QLatin1String("announced"))) QVERIFY(timer.elapsed() < 1000);
}

// QImage and file access need no window system, so a core application is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestResources)
#include "test_resources.moc"
