// Bad data files around the program: VERSION files that cannot be used and images that are
// missing or corrupt. The version text falls back to "unknown", pictures stay empty, and
// neither the window nor the program crashes.
//
// The window reads its data relative to its own executable, so the window rows copy this
// test program into a folder with the bad data around it and run the copy with
// kReportWindow: the copy builds the window, opens About and prints what it saw.
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "gui.h"
#include "modal_catcher.h"
#include "resources.h"
#include "version_files.h"

class TestBadData : public QObject {
    Q_OBJECT

  private slots:
    void resource_path_when_package_folder_is_a_file();
    void window_data();
    void window();
};

namespace {

using namespace version_files;

const char kReportWindow[] = "--report-window";

// Image kinds: the real picture, none, or a file that is no usable PNG.
const QString kRealImage = QStringLiteral("real");
const QString kNoImage = QStringLiteral("absent");
const QString kTruncatedImage = QStringLiteral("truncated");
const QString kNotPng = QStringLiteral("not PNG");
const QString kEmptyImage = QStringLiteral("empty");
const QString kImageDirectory = QStringLiteral("directory");

// Fills <program dir>/assets with both images of the given kind.
void place_images(const QString& program_dir, const QString& kind) {
    if (kind == kNoImage) return;
    const QString assets = program_dir + QStringLiteral("/assets");
    QVERIFY(QDir().mkpath(assets));
    for (const char* name : {"icon-no-text.png", "icon-512.png"}) {
        const QString path = assets + QLatin1Char('/') + QLatin1String(name);
        if (kind == kImageDirectory) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        QFile real(QStringLiteral(VESKARO_ASSETS_DIR "/") + QLatin1String(name));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QByteArray bytes = real.readAll();
        QVERIFY(bytes.startsWith("\x89PNG"));
        if (kind == kTruncatedImage) bytes.truncate(bytes.size() / 3);
        if (kind == kNotPng) bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
        if (kind == kEmptyImage) bytes.clear();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

// A copy of `program` in a new <top>/bin, with the VERSION kinds in <top> and <top>/bin and the
// given images; returns the copy's path.
QString install_copy(const QTemporaryDir& top, const QString& program, const QByteArray& parent_version,
                     const QByteArray& program_version, const QString& images) {
    const QString bin = top.filePath(QStringLiteral("bin"));
    const QString copy = bin + QLatin1Char('/') + QFileInfo(program).fileName();
    if (!QDir().mkpath(bin) || !QFile::copy(program, copy)) return {};
    place(top.path(), parent_version);
    place(bin, program_version);
    place_images(bin, images);
    return copy;
}

// The copy's side: builds the window, opens About, prints the title, whether the window icon
// and the About picture loaded, and the About window's texts.
int report_window() {
    CalculatorGUI window;
    window.show();
    ModalCatcher catcher;
    for (QAction* action : window.menuBar()->actions()) {
        if (action->text() == QLatin1String("About")) action->trigger();
    }
    const bool icon = !window.windowIcon().pixmap(QSize(32, 32)).isNull();
    QString about;
    bool picture = false;
    for (const ModalCatcher::Box& box : catcher.boxes) {
        for (const QString& label : box.labels) about += label + QLatin1Char('|');
        picture = picture || box.picture;
    }
    const QString report = QStringLiteral("title=%1\nicon=%2\npicture=%3\nabout=%4\n")
                               .arg(window.windowTitle(), icon ? QStringLiteral("yes") : QStringLiteral("no"),
                                    picture ? QStringLiteral("yes") : QStringLiteral("no"), about);
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

// "key=value" lines into a map; values may hold line breaks only in the last key.
QMap<QString, QString> parse_report(const QString& text) {
    QMap<QString, QString> fields;
    QString key;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && fields.size() < 4) {
            key = line.left(equals);
            fields[key] = line.mid(equals + 1);
        } else if (!key.isEmpty()) {
            fields[key] += QLatin1Char('\n') + line;
        }
    }
    return fields;
}

}  // namespace

void TestBadData::resource_path_when_package_folder_is_a_file() {
    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString bin = top.filePath(QStringLiteral("bin"));
    const QString package = top.filePath(QStringLiteral(VESKARO_DATA_INSTALL_DIR));
    const QString share = QFileInfo(package).path();
    QVERIFY(QDir().mkpath(share));
    QVERIFY(QDir().mkpath(bin));
    place(share, "3.0");
    QVERIFY(QFile::rename(share + QStringLiteral("/VERSION"), package));
    place(top.path(), "1.0");

    const resources::DataDirs dirs = resources::data_dirs_for(bin);
    QCOMPARE(resources::read_version(dirs), QStringLiteral("1.0"));
    QCOMPARE(resources::resource_path(dirs, {QStringLiteral("assets"), QStringLiteral("icon-512.png")}),
             bin + QStringLiteral("/assets/icon-512.png"));
}

void TestBadData::window_data() {
    QTest::addColumn<QByteArray>("version_file");  // <top>/VERSION; <top>/bin holds none
    QTest::addColumn<QString>("images");
    QTest::addColumn<QString>("version");

    QTest::newRow("good data") << QByteArray("1.2.3\n") << kRealImage << "1.2.3";
    QTest::newRow("no VERSION, no assets folder") << kAbsent << kNoImage << "unknown";
    QTest::newRow("empty VERSION") << QByteArray() << kRealImage << "unknown";
    QTest::newRow("whitespace-only VERSION") << QByteArray(" \t\r\n \n") << kRealImage << "unknown";
    QTest::newRow("invalid UTF-8 VERSION") << QByteArray("1.\xc0\xaf") << kRealImage << "unknown";
    QTest::newRow("very large VERSION") << padded("1.0", 8 << 20) << kRealImage << "unknown";
    QTest::newRow("VERSION is a directory") << kDirectory << kRealImage << "unknown";
    QTest::newRow("VERSION is a FIFO") << kFifo << kRealImage << "unknown";
    QTest::newRow("truncated PNGs") << QByteArray("1.2.3") << kTruncatedImage << "1.2.3";
    QTest::newRow("images that are not PNG") << QByteArray("1.2.3") << kNotPng << "1.2.3";
    QTest::newRow("empty images") << QByteArray("1.2.3") << kEmptyImage << "1.2.3";
    QTest::newRow("images are directories") << QByteArray("1.2.3") << kImageDirectory << "1.2.3";
}

void TestBadData::window() {
    QFETCH(QByteArray, version_file);
    QFETCH(QString, images);
    QFETCH(QString, version);

    QTemporaryDir top;
    QVERIFY(top.isValid());
    const QString copy =
        install_copy(top, QCoreApplication::applicationFilePath(), version_file, kAbsent, images);
    QVERIFY(!copy.isEmpty());
    if (QTest::currentTestFailed()) return;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(copy, {QString::fromLatin1(kReportWindow)});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());

    const QMap<QString, QString> report = parse_report(QString::fromUtf8(child.readAllStandardOutput()));
    QCOMPARE(report.value(QStringLiteral("title")), QStringLiteral("VESKARO v") + version);
    QVERIFY2(report.value(QStringLiteral("about")).contains(version), qPrintable(report.value("about")));
    const QString loaded = images == kRealImage ? QStringLiteral("yes") : QStringLiteral("no");
    QCOMPARE(report.value(QStringLiteral("icon")), loaded);
    QCOMPARE(report.value(QStringLiteral("picture")), loaded);
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String(kReportWindow)) return report_window();
    TestBadData test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_bad_data.moc"
