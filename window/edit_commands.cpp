// The edit commands: copy, paste, undo and redo, and the keys that reach them and the keypad.
#include <QAccessible>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <utility>

#include "accessible.h"
#include "clipboard_text.h"
#include "display.h"
#include "gui.h"
#include "keyboard.h"

namespace {

// Beside the plain text, a copied display carries its text in this form of its own.
const QString kDisplayFormat = QStringLiteral("application/x-veskaro-display");

}  // namespace

void CalculatorGUI::setup_shortcuts() {
    // Taken as key presses, not as shortcuts: Qt turns a shortcut's key press into the shortcut
    // before any widget sees it, and so before its bridge to screen readers does, which then hears
    // the key's release only: it echoes nothing, and takes what a paste or an undo changed for
    // nobody's doing, which it does not speak.
    // The edit keys are the desktop's own bindings: Ctrl+C and Ctrl+Insert, Ctrl+V and
    // Shift+Insert, Ctrl+Z, Ctrl+Shift+Z.
    const std::pair<QKeySequence::StandardKey, void (CalculatorGUI::*)()> edits[] = {
        {QKeySequence::Copy, &CalculatorGUI::copy_display},
        {QKeySequence::Paste, &CalculatorGUI::paste_clipboard},
        {QKeySequence::Undo, &CalculatorGUI::undo},
        {QKeySequence::Redo, &CalculatorGUI::redo}};
    QList<keyboard::Command> commands;
    for (const auto& [standard, slot] : edits) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        // Redo is Ctrl+Shift+Z and Ctrl+Y on every platform, beside the platform's own keys.
        if (standard == QKeySequence::Redo) {
            for (const QKeySequence& redo :
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
                if (!keys.contains(redo)) keys << redo;
        }
        commands.push_back({keys, [this, slot = slot] { (this->*slot)(); }, standard != QKeySequence::Copy});
    }
    // The display gets them first: it would copy only its selection.
    QList<QWidget*> buttons{theme_btn};
    for (QPushButton* key : central_widget->findChildren<QPushButton*>()) buttons << key;
    keyboard::hand_on_typed_keys(
        this, display, buttons,
        [this](const KeypadKey& key) {
            // Where a screen reader's caret was moved back, it goes to the end, where the key goes.
            if (QAccessible::isActive() && !display->textCursor().atEnd())
                display->moveCursor(QTextCursor::End);
            press(key);
        },
        commands);
}

void CalculatorGUI::copy_display() {
    QString text = display->textCursor().selectedText();
    if (!text.isEmpty()) {
        display->copy();
    } else {
        text = calculation.copied();
        if (text.isEmpty()) return;  // nothing to copy: what another program put there stays
        auto* data = new QMimeData;
        data->setText(text);
        data->setData(kDisplayFormat, text.toUtf8());
        copied_data = data;
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // Readers tell a copy of the selected text only, and not what it was.
    accessible::announce(this, QStringLiteral("Copied ") + text);
}

void CalculatorGUI::paste_from(QClipboard::Mode mode) {
    const clipboard_text::Pasted read = clipboard_text::paste_text(mode, kDisplayFormat, copied_data);
    if (!read.answered) {
        open_box(
            [this] { QMessageBox::information(this, QStringLiteral("Paste"), clipboard_text::no_answer()); });
        return;
    }
    // A NUL is refused like any character that is no key. (On X11 under Qt 5 the text ends at its
    // first NUL before it gets here, as Qt 5 reads it; under Qt 6 the NUL is kept.)
    show_outcome(calculation.paste(read.text, QString::fromUtf8(read.own_form)), true);
}

void CalculatorGUI::undo() { show_outcome(calculation.undo(), true); }

void CalculatorGUI::redo() { show_outcome(calculation.redo(), true); }
