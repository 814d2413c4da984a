#pragma once

#include <QString>
#include <cstddef>
#include <deque>

#include "keypad.h"

// The calculator's expression and everything done to it, without widgets: the keys by the entry
// rules, "=" through the engine, pastes, and the steps of undo and redo. The window shows what each
// operation returns; the expression is never read back from the display.
class Calculation {
  public:
    // What the window does after an operation.
    struct Outcome {
        enum class Show {
            nothing,     // the display stays as it is
            expression,  // text(), right-aligned with its end in view
            cleared,     // the display is emptied
            result,      // text(), a finished result of "=", which replaces the expression whole
            box,         // a box opens, titled `title`, saying `message`; the display stays
        };
        Show show = Show::nothing;
        QString title;
        QString message;
        // A paste that ended with "=": the expression it left is to be evaluated next, as Enter does.
        bool then_evaluate = false;
    };

    // The display text.
    const QString& text() const { return text_; }
    // True while the text is a finished result of "=" (the window's `new_calculation`).
    bool holds_result() const { return new_calculation; }

    // One key, clicked or typed: edits the expression, or evaluates it for "=".
    Outcome press(const KeypadKey& key);

    // Types `pasted` onto the expression (pasted::type_onto), or refuses it with a box saying why.
    // `own_form` is the clipboard's text in this window's own form, empty when it has none: the text
    // this window copied last (see copied()) comes back onto an empty display as it was, and onto an
    // expression is typed as it was written.
    Outcome paste(const QString& pasted, const QString& own_form);

    // The text to copy when nothing is selected: the whole expression, empty when there is none.
    // It is remembered as this window's own copy.
    QString copied();

    Outcome undo();
    Outcome redo();

    // Replaces the text as the display's update does, leaving the result mark and the steps alone.
    void replace_text(const QString& text) { text_ = text; }

  private:
    // What the display shows and whether it is a finished result: one step of undo and redo.
    struct Step {
        QString text;
        bool finished_result;
    };
    Step current() const { return {text_, new_calculation}; }
    // After a key, paste, clear or evaluation: `before` becomes a step back when anything changed.
    void remember(const Step& before);
    Outcome restore(const Step& step);
    Outcome evaluate();

    QString text_;
    bool new_calculation = false;
    // The text this window last copied in its own form: only that comes back as it was.
    QString own_copy;
    std::deque<Step> undo_steps;  // the oldest first
    std::deque<Step> redo_steps;  // the next to redo last
};
