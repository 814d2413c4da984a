// Another program's X selection read by our own reader: the target a paste asks for among those
// offered, and the text decoded from it, as Qt would have read both.
#include <QtTest>

#include "clipboard_text.h"

// Checks two clipboard_text functions against tables of fixed cases. x11_text_targets receives the
// offered target names and returns the indexes of those to ask for, in the order to try them;
// x11_decode turns the bytes of a reply and the name of its target into a QString. Qt Test runs
// each test slot once per row of the slot with the same name and a _data suffix. Lists and bytes
// are passed in directly, so no display or window takes part.
class TestSelectionText : public QObject {
    Q_OBJECT

  private slots:
    void target_data();
    void target();
    void decode_data();
    void decode();
};

void TestSelectionText::target_data() {
    QTest::addColumn<QByteArrayList>("offered");
    QTest::addColumn<QList<int>>("asked");  // indexes into offered, in the order asked
    using L = QByteArrayList;
    using I = QList<int>;
    // Indexes 4 and 5 are the last two names: the order offered does not count, and the STRING,
    // TEXT and text/plain before them are not asked for.
    QTest::newRow("utf-8 text/plain, then UTF8_STRING")
        << L{"TARGETS", "text/plain", "STRING", "TEXT", "text/plain;charset=utf-8", "UTF8_STRING"} << I{4, 5};
    QTest::newRow("UTF8_STRING before STRING") << L{"STRING", "UTF8_STRING", "TEXT"} << I{1};
    QTest::newRow("STRING before TEXT") << L{"TIMESTAMP", "TEXT", "STRING"} << I{2};
    QTest::newRow("TEXT before text/plain") << L{"text/plain", "TEXT"} << I{1};
    QTest::newRow("text/plain last") << L{"TARGETS", "text/html", "text/plain"} << I{2};
    QTest::newRow("utf-8 text/plain, then text/plain")
        << L{"text/plain", "text/plain;charset=utf-8"} << I{1, 0};
    // An empty list here, though the row above asks for this same target first: it counts only
    // beside another text target.
    QTest::newRow("utf-8 text/plain alone is no text") << L{"TARGETS", "text/plain;charset=utf-8"} << I{};
    QTest::newRow("the window's own form and other kinds are no text")
        << L{"TARGETS", "application/x-veskaro-display", "text/html", "image/png",
             "text/plain;charset=utf-16"}
        << I{};
    QTest::newRow("nothing offered") << L{} << I{};
}

void TestSelectionText::target() {
    QFETCH(QByteArrayList, offered);
    QFETCH(QList<int>, asked);
    QCOMPARE(clipboard_text::x11_text_targets(offered), asked);
}

void TestSelectionText::decode_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("text");
    const bool qt5 = QT_VERSION < QT_VERSION_CHECK(6, 0, 0);
    const QByteArray utf8 = "UTF8_STRING", utf8_plain = "text/plain;charset=utf-8";
    // The literal is split because a \x escape takes every hex digit that follows: unsplit, \x97
    // and the 3 would be read as one number.
    QTest::newRow("UTF-8") << QByteArray(
                                  "2\xc3\x97"
                                  "3")
                           << utf8 << QStringLiteral("2×3");
    QTest::newRow("utf-8 text/plain") << QByteArray("\xc2\xbe") << utf8_plain << QStringLiteral("¾");
    QTest::newRow("text/plain as UTF-8")
        << QByteArray("\xc2\xbe") << QByteArray("text/plain") << QStringLiteral("¾");
    // The same character is the single byte be in Latin-1 and the pair c2 be in UTF-8, so decoding
    // by the wrong target shows up.
    QTest::newRow("STRING is Latin-1") << QByteArray("\xbe") << QByteArray("STRING") << QStringLiteral("¾");
    QTest::newRow("TEXT as Latin-1") << QByteArray("1\xb2") << QByteArray("TEXT") << QStringLiteral("1²");
    // The length is given because QByteArray would otherwise stop at the NUL and hold only "7".
    QTest::newRow("a last NUL dropped") << QByteArray("7\0", 2) << utf8 << QStringLiteral("7");
    QTest::newRow("a last NUL dropped from text/plain")
        << QByteArray("7\0", 2) << QByteArray("text/plain") << QStringLiteral("7");
    const QString kept = QString::fromUtf8("5\0+3", 4);
    QTest::newRow("a last NUL kept in utf-8 text/plain")
        << QByteArray("7\0", 2) << utf8_plain << QString::fromUtf8("7\0", 2);
    // Qt 5 ended a UTF8_STRING, STRING or TEXT text at its first NUL, Qt 6 keeps it (and the paste
    // refuses it); both keep it in text/plain.
    QTest::newRow("a NUL inside") << QByteArray("5\0+3", 4) << utf8 << (qt5 ? QStringLiteral("5") : kept);
    QTest::newRow("a NUL inside Latin-1")
        << QByteArray("5\0+3", 4) << QByteArray("STRING") << (qt5 ? QStringLiteral("5") : kept);
    QTest::newRow("a NUL inside text/plain") << QByteArray("5\0+3", 4) << QByteArray("text/plain") << kept;
    QTest::newRow("a NUL inside utf-8 text/plain") << QByteArray("5\0+3", 4) << utf8_plain << kept;
}

void TestSelectionText::decode() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, target);
    QFETCH(QString, text);
    QCOMPARE(clipboard_text::x11_decode(data, target), text);
}

QTEST_GUILESS_MAIN(TestSelectionText)
#include "test_selection_text.moc"
