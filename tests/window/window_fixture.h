#pragma once
// The window the in-process tests work with: a CalculatorGUI, made by the test, shown and waited
// for until the platform has exposed it or, for tests that type keys or read the focus, made it
// the active window; and its display.
#include <QApplication>
#include <QTextEdit>
#include <QtTest>

#include "gui.h"

namespace window_fixture {

enum class Shown { exposed, active };

// Shows `window` and waits until it is shown as asked; sets `display` to its display. A failure
// fails the test (QVERIFY) and leaves `display` null.
inline void open(CalculatorGUI* window, QTextEdit*& display, Shown shown = Shown::active) {
    display = nullptr;
    window->show();
    if (shown == Shown::active) {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    } else {
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    display = window->findChild<QTextEdit*>();
    QVERIFY(display);
}

// The same for a test that does not read the display itself.
inline void open(CalculatorGUI* window, Shown shown = Shown::active) {
    QTextEdit* display = nullptr;
    open(window, display, shown);
}

}  // namespace window_fixture
