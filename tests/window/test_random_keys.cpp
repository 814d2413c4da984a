// Long random key sequences clicked on the real window. Whatever the keys, the window survives
// and keeps its invariants: the display never begins with a space, "C" empties it, a failed
// "=" changes nothing and opens only the engine's error box, and a shown result is a number
// that "=" shows again.
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <random>

#include "glyphs.h"
#include "gui.h"
#include "infixtopost.h"
#include "keypad.h"
#include "modal_catcher.h"
#include "window_fixture.h"

class TestRandomKeys : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void random_sequences_data();
    void random_sequences();

  private:
    QString press(const QString& label);

    CalculatorGUI* window = nullptr;
    QTextEdit* display = nullptr;
    QHash<QString, QPushButton*> keys;
};

// Fails the test with the message only when the invariant breaks.
#define CHECK(condition, what)                            \
    do {                                                  \
        if (!(condition)) QFAIL(where(what).constData()); \
    } while (false)

namespace {

const QString kErrorPrefix = QStringLiteral("Invalid expression:\n");

QStringList all_labels() {
    QStringList labels;
    for (const KeypadKey& key : kKeypad) labels << QString::fromUtf8(key.label);
    return labels;
}

QStringList labels_without(QStringList labels, const QStringList& left_out) {
    for (const QString& label : left_out) labels.removeAll(label);
    return labels;
}

bool reads_as_number(const QString& text) { return infixtopost::is_operand(text.toStdString()); }

// What "=" shows for a result that it shows again: the same text, except that a whole number
// reached only by rounding ("2.0", "-0.0") now passes the integral test and loses its point.
QString shown_again(const QString& result) {
    if (!result.endsWith(QLatin1String(".0")) || result.contains('e')) return result;
    const QString whole = result.chopped(2);
    return whole == QLatin1String("-0") ? QStringLiteral("0") : whole;
}

// The offscreen platform warns about every box it shows; thousands of boxes would bury the log.
QtMessageHandler default_handler = nullptr;

void drop_box_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints"))) default_handler(type, context, message);
}

}  // namespace

void TestRandomKeys::initTestCase() { default_handler = qInstallMessageHandler(drop_box_warnings); }

void TestRandomKeys::init() {
    window = new CalculatorGUI;
    window_fixture::open(window, display, window_fixture::Shown::exposed);
    keys.clear();
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->property("btnClass").isValid()) keys.insert(button->text(), button);
    }
    QCOMPARE(keys.size(), int(kKeypad.size()));
}

void TestRandomKeys::cleanup() { delete window; }

QString TestRandomKeys::press(const QString& label) {
    keys.value(label)->click();
    return display->toPlainText();
}

void TestRandomKeys::random_sequences_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("count");

    // A label listed twice is drawn twice as often.
    const QStringList all = all_labels();
    const QString times = QString::fromUtf8(glyph::times);
    const QString divide = QString::fromUtf8(glyph::divide);
    const QString power = QString::fromUtf8(glyph::power_key);
    const QString root = QString::fromUtf8(glyph::root);
    QTest::newRow("all 25 keys") << 20240501u << all << 10000;
    QTest::newRow("all 25 keys, short expressions")
        << 977u << all + QStringList{"=", "=", "=", "C", "C"} << 8000;
    // Without "C" the expressions grow long and deeply nested before "=" meets them.
    QTest::newRow("never cleared") << 31337u << labels_without(all, {"C"}) << 1500;
    // Results are continued, evaluated again and taken apart with "DEL".
    QTest::newRow("results continued") << 5u << QStringList{"1", "2",   "7",  "0",  "+", "-", times, divide,
                                                            "%", power, root, "n!", "=", "=", "DEL", "C"}
                                       << 8000;
}

void TestRandomKeys::random_sequences() {
    QFETCH(quint32, seed);
    QFETCH(QStringList, labels);
    QFETCH(int, count);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, labels.size() - 1);
    ModalCatcher catcher;
    QStringList recent;  // the last keys, for the failure message

    for (int i = 0; i < count; ++i) {
        const QString label = labels.at(pick(random));
        recent << label;
        if (recent.size() > 12) recent.removeFirst();
        // The message of a broken invariant names the seed and the keys that led there.
        const auto where = [&](const QString& what) {
            return QStringLiteral("%1 (seed %2, key %3 of %4; last keys: %5; display «%6»)")
                .arg(what)
                .arg(seed)
                .arg(i + 1)
                .arg(count)
                .arg(recent.join(QLatin1Char(' ')), display->toPlainText())
                .toUtf8();
        };

        const QString before = display->toPlainText();
        const int boxes_before = catcher.boxes.size();
        const QString after = press(label);

        CHECK(!after.startsWith(QLatin1Char(' ')), QStringLiteral("display begins with a space"));
        CHECK(!QApplication::activeModalWidget(), QStringLiteral("a box stayed open"));
        if (label == QLatin1String("C")) CHECK(after.isEmpty(), QStringLiteral("C did not empty"));
        if (label != QLatin1String("=")) {
            CHECK(catcher.boxes.size() == boxes_before, QStringLiteral("a box opened for an entry key"));
            CHECK(!window->holds_result(), QStringLiteral("an entry key left a result"));
            continue;
        }

        if (catcher.boxes.size() > boxes_before) {
            CHECK(catcher.boxes.size() == boxes_before + 1, QStringLiteral("more than one box"));
            const ModalCatcher::Box& box = catcher.boxes.last();
            CHECK(box.class_name == QLatin1String("QMessageBox") && box.title == QLatin1String("Error") &&
                      box.text.startsWith(kErrorPrefix),
                  QStringLiteral("unexpected box %1 «%2»: %3").arg(box.class_name, box.title, box.text));
            CHECK(after == before, QStringLiteral("a failed = changed the display"));
            CHECK(!window->holds_result(), QStringLiteral("a failed = marked a result"));
            continue;
        }
        if (before.trimmed().isEmpty()) {
            CHECK(after == before && !window->holds_result(), QStringLiteral("= on an empty display acted"));
            continue;
        }
        CHECK(window->holds_result(), QStringLiteral("= showed no box and no result"));
        CHECK(reads_as_number(after), QStringLiteral("the result is not a number"));
        const QString again = press(QStringLiteral("="));
        CHECK(catcher.boxes.size() == boxes_before && window->holds_result(),
              QStringLiteral("= on a result failed"));
        CHECK(again == shown_again(after), QStringLiteral("= on result «%1» showed «%2»").arg(after, again));
        CHECK(press(QStringLiteral("=")) == again && catcher.boxes.size() == boxes_before,
              QStringLiteral("= did not settle on its result"));
    }
}

QTEST_MAIN(TestRandomKeys)
#include "test_random_keys.moc"
