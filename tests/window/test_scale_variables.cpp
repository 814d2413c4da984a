// Qt's scale variables: which count as the user's choice, and which values the start-up removes
// because Qt would take them but not draw the whole window with them.
#include <QtTest>

#include "fit.h"

class TestScaleVariables : public QObject {
    Q_OBJECT

  private slots:
    void user_scale_data();
    void user_scale();
    void undrawable_scale_data();
    void undrawable_scale();
};

void TestScaleVariables::user_scale_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("counts");
    QTest::newRow("none") << QByteArray() << QByteArray() << false;
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                             "QT_DEVICE_PIXEL_RATIO", "QT_USE_PHYSICAL_DPI"}) {
        QTest::newRow(name) << QByteArray(name) << QByteArray("1") << true;
        // Qt reads an empty value as none.
        QTest::addRow("%s empty", name) << QByteArray(name) << QByteArray() << false;
    }
    QTest::newRow("another Qt variable") << QByteArray("QT_FONT_DPI") << QByteArray("1") << false;
    // QT_SCALE_FACTOR as Qt reads it: a number, white space around it allowed; but 0 and -1, which
    // Qt 5 passes over and Qt 6 cannot draw with (undrawable_scale), never count.
    for (const auto& [value, counts] : std::initializer_list<std::pair<const char*, bool>>{{"abc", false},
                                                                                           {"2,5", false},
                                                                                           {"0x2", false},
                                                                                           {" 1.5 ", true},
                                                                                           {"+2", true},
                                                                                           {"1e0", true},
                                                                                           {"0", false},
                                                                                           {"-1", false}}) {
        QTest::addRow("QT_SCALE_FACTOR=%s", value)
            << QByteArray("QT_SCALE_FACTOR") << QByteArray(value) << counts;
    }
    QTest::newRow("QT_ENABLE_HIGHDPI_SCALING=yes")
        << QByteArray("QT_ENABLE_HIGHDPI_SCALING") << QByteArray("yes") << false;
}

void TestScaleVariables::user_scale() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(bool, counts);
    if (!variable.isEmpty()) qputenv(variable.constData(), value);
    const bool actual = fit::user_sets_scale();
    if (!variable.isEmpty()) qunsetenv(variable.constData());
    QCOMPARE(actual, counts);
}

void TestScaleVariables::undrawable_scale_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("desktop");
    // What becomes of the value: removed by the program, kept as the user's choice, or left to Qt,
    // which passes over it itself.
    QTest::addColumn<QString>("outcome");
    const QString removed = QStringLiteral("removed"), users = QStringLiteral("the user's"),
                  qts = QStringLiteral("left to Qt");
    // Qt 6 takes any number, Qt 5 only one above 0.
    const QString qt5_passes_over = QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) ? removed : qts;
    const QByteArray scale("QT_SCALE_FACTOR");
    const QByteArray screens("QT_SCREEN_SCALE_FACTORS");
    const auto row = [](const char* name, const QByteArray& variable, const char* value, double desktop,
                        const QString& outcome) {
        QTest::newRow(name) << variable << QByteArray(value) << desktop << outcome;
    };
    row("0", scale, "0", 1, qt5_passes_over);
    row("-1", scale, "-1", 1, qt5_passes_over);
    row("nan", scale, "nan", 1, qt5_passes_over);
    row("inf", scale, "inf", 1, removed);
    row("1e-9", scale, "1e-9", 1, removed);
    row("0.75", scale, "0.75", 1, removed);
    row("0.99", scale, "0.99", 1, removed);
    row("1", scale, "1", 1, users);
    row("2", scale, "2", 1, users);
    row("43: the window's height within X11's largest side", scale, "43", 1, users);
    row("44: beyond it", scale, "44", 1, removed);
    row("1e308", scale, "1e308", 1, removed);
    row("0.75 at 192 dpi: 1.5 in all", scale, "0.75", 2, users);
    row("0.5 at 192 dpi: 1 in all", scale, "0.5", 2, users);
    row("0.4 at 192 dpi", scale, "0.4", 2, removed);
    row("22 at 192 dpi", scale, "22", 2, removed);
    row("0.75 where the desktop's scale is unusable", scale, "0.75", qQNaN(), removed);
    row("no number", scale, "abc", 1, qts);
    // Each factor stands in for the desktop's scale on its screen.
    row("screens 2;1.5", screens, "2;1.5", 1, users);
    row("screens 0.5, even at 192 dpi", screens, "0.5", 2, removed);
    row("screens 2;inf", screens, "2;inf", 1, removed);
    row("screens by name, one of 1e-9", screens, "HDMI-1=2;DP-1=1e-9", 1, removed);
    // Qt passes over each of these factors; set at all, the variable counts, as before.
    row("screens 0;-1;nan;abc", screens, "0;-1;nan;abc", 1, users);
}

void TestScaleVariables::undrawable_scale() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(double, desktop);
    QFETCH(QString, outcome);
    qputenv(variable.constData(), value);
    const QList<QPair<QByteArray, QByteArray>> passed_over = fit::pass_over_undrawable_scales(desktop);
    const bool still_set = qEnvironmentVariableIsSet(variable.constData());
    // The fit agrees with the start-up: a value kept is the user's choice, one removed is none.
    const bool users_choice = fit::user_sets_scale();
    qunsetenv(variable.constData());
    fit::pass_over_undrawable_scales(1);
    const bool removed = outcome == QLatin1String("removed");
    QCOMPARE(passed_over.size(), removed ? 1 : 0);
    if (removed) QCOMPARE(passed_over.first(), qMakePair(variable, value));
    QCOMPARE(still_set, !removed);
    QCOMPARE(users_choice, outcome == QLatin1String("the user's"));
}

QTEST_MAIN(TestScaleVariables)
#include "test_scale_variables.moc"
