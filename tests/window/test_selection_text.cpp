// Another program's X selection read by our own reader: the target a paste asks for among those
// offered, and the text decoded from it, as Qt would have read both.
#include <QtTest>

#include "clipboard_text.h"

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
    QTest::addColumn<int>("chosen");  // index into offered; -1 for none
    using L = QByteArrayList;
    QTest::newRow("UTF8_STRING before all")
        << L{"TARGETS", "text/plain", "STRING", "TEXT", "text/plain;charset=utf-8", "UTF8_STRING"} << 5;
    QTest::newRow("utf-8 text/plain before STRING")
        << L{"TEXT", "STRING", "text/plain;charset=utf-8", "text/plain"} << 2;
    QTest::newRow("STRING before TEXT") << L{"TIMESTAMP", "TEXT", "STRING"} << 2;
    QTest::newRow("TEXT before text/plain") << L{"text/plain", "TEXT"} << 1;
    QTest::newRow("text/plain last") << L{"TARGETS", "text/html", "text/plain"} << 2;
    QTest::newRow("the window's own form and other kinds are no text")
        << L{"TARGETS", "application/x-veskaro-display", "text/html", "image/png",
             "text/plain;charset=utf-16"}
        << -1;
    QTest::newRow("nothing offered") << L{} << -1;
}

void TestSelectionText::target() {
    QFETCH(QByteArrayList, offered);
    QFETCH(int, chosen);
    QCOMPARE(clipboard_text::x11_text_target(offered), chosen);
}

void TestSelectionText::decode_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("text");
    const bool qt5 = QT_VERSION < QT_VERSION_CHECK(6, 0, 0);
    QTest::newRow("UTF-8") << QByteArray(
                                  "2\xc3\x97"
                                  "3")
                           << QByteArray("UTF8_STRING") << QStringLiteral("2×3");
    QTest::newRow("utf-8 text/plain")
        << QByteArray("\xc2\xbe") << QByteArray("text/plain;charset=utf-8") << QStringLiteral("¾");
    QTest::newRow("STRING is Latin-1") << QByteArray("\xbe") << QByteArray("STRING") << QStringLiteral("¾");
    QTest::newRow("TEXT as Latin-1") << QByteArray("1\xb2") << QByteArray("TEXT") << QStringLiteral("1²");
    QTest::newRow("a last NUL dropped")
        << QByteArray("7\0", 2) << QByteArray("UTF8_STRING") << QStringLiteral("7");
    // Qt 5 ended the text at its first NUL, Qt 6 keeps it (and the paste refuses it).
    QTest::newRow("a NUL inside") << QByteArray("5\0+3", 4) << QByteArray("UTF8_STRING")
                                  << (qt5 ? QStringLiteral("5") : QString::fromUtf8("5\0+3", 4));
    QTest::newRow("a NUL inside Latin-1") << QByteArray("5\0+3", 4) << QByteArray("STRING")
                                          << (qt5 ? QStringLiteral("5") : QString::fromLatin1("5\0+3", 4));
}

void TestSelectionText::decode() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, target);
    QFETCH(QString, text);
    QCOMPARE(clipboard_text::x11_decode(data, target), text);
}

QTEST_GUILESS_MAIN(TestSelectionText)
#include "test_selection_text.moc"
