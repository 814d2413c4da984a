#include "calculation.h"

#include "entry.h"
#include "evaluation.h"
#include "messages.h"
#include "paste.h"

namespace {

// How many steps undo goes back.
constexpr std::size_t kUndoSteps = 100;

Calculation::Outcome shown(Calculation::Outcome::Show show) {
    Calculation::Outcome outcome;
    outcome.show = show;
    return outcome;
}

// The error box, titled as every failure's box is.
Calculation::Outcome error_box(const QString& message) {
    Calculation::Outcome outcome = shown(Calculation::Outcome::Show::box);
    outcome.title = message::error_title();
    outcome.message = message;
    return outcome;
}

}  // namespace

Calculation::Outcome Calculation::press(const KeypadKey& key) {
    const Step before = current();
    const bool finished_result = new_calculation;
    new_calculation = false;
    Outcome outcome;
    if (key.kind == KeyKind::evaluate) {
        if (!entry::is_blank(text_)) outcome = evaluate();
    } else if (key.kind == KeyKind::clear) {
        text_.clear();
        outcome = shown(Outcome::Show::cleared);
    } else {
        text_ = entry::apply_key(text_, key, finished_result);
        outcome = shown(Outcome::Show::expression);
    }
    remember(before);
    return outcome;
}

Calculation::Outcome Calculation::evaluate() {
    const evaluation::Outcome evaluated = evaluation::evaluate(text_);
    if (!evaluated.evaluated) return error_box(message::invalid_expression(evaluated.text));
    text_ = evaluated.text;
    new_calculation = true;
    return shown(Outcome::Show::result);
}

Calculation::Outcome Calculation::paste(const QString& pasted, const QString& own_form) {
    if (entry::is_blank(pasted)) return {};  // nothing to type
    const Step before = current();
    // A whole display copied from this window comes back onto an empty display as it was, in
    // whatever form its edits left it: a "(" whose space was deleted, an "ln" that an operator
    // replaced at the start. That holds only for the text this window copied last, in its own form
    // and with the same plain text: another program's text goes through the keys like any other.
    const bool own = !own_copy.isEmpty() && pasted == own_copy && own_form == own_copy;
    if (own && text_.isEmpty() && !new_calculation && pasted::is_display_form(own_copy)) {
        text_ = own_copy;
        remember(before);
        return shown(Outcome::Show::expression);
    }
    // Onto an expression, this window's own copy is typed as it was written ("3 √ 8" keeps its
    // degree); any other text is read as usually written.
    const pasted::Typed typed = pasted::type_onto(text_, pasted, new_calculation, own);
    if (!typed.refusal.isEmpty()) return error_box(message::cannot_paste(typed.refusal));
    new_calculation = typed.finished_result;
    text_ = typed.text;
    remember(before);
    Outcome outcome = shown(Outcome::Show::expression);
    outcome.then_evaluate = typed.evaluate;
    return outcome;
}

QString Calculation::copied() {
    if (!text_.isEmpty()) own_copy = text_;
    return text_;
}

void Calculation::remember(const Step& before) {
    if (text_ == before.text && new_calculation == before.finished_result) return;
    undo_steps.push_back(before);
    if (undo_steps.size() > kUndoSteps) undo_steps.pop_front();
    redo_steps.clear();
}

Calculation::Outcome Calculation::undo() {
    if (undo_steps.empty()) return {};
    redo_steps.push_back(current());
    const Step step = undo_steps.back();
    undo_steps.pop_back();
    return restore(step);
}

Calculation::Outcome Calculation::redo() {
    if (redo_steps.empty()) return {};
    undo_steps.push_back(current());
    const Step step = redo_steps.back();
    redo_steps.pop_back();
    return restore(step);
}

Calculation::Outcome Calculation::restore(const Step& step) {
    text_ = step.text;
    new_calculation = step.finished_result;
    return shown(text_.isEmpty() ? Outcome::Show::cleared : Outcome::Show::expression);
}
