#pragma once

#include <QClipboard>
#include <QFont>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QString>
#include <deque>

#include "resources.h"

class QAction;
class QGridLayout;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// The calculator's one window: menu bar with the theme button, the display and the keypad.
// Every key, clicked or typed, ends in on_button_click, the only operation that edits the expression.
class CalculatorGUI : public QMainWindow {
    Q_OBJECT

  public:
    // Finds its data files (the version text, the images) from the program's own folder.
    CalculatorGUI();
    // Reads its data files from `data`.
    explicit CalculatorGUI(const resources::DataDirs& data);

    // Replaces the display text; right-aligned with its end in view, or left-aligned with its
    // beginning in view when `align_left` is true.
    void update_display(const QString& text, bool align_left = false);

    // Handles one key label: edits the expression, or evaluates it for "=".
    void on_button_click(const QString& text);

    // True while the display holds a finished result.
    bool holds_result() const { return new_calculation; }

    // Draws the window at `factor` times its size, kept between fit::kSmallestFactor and 1: its fixed
    // size, the display, the keys, the spacing and margins around them, the fonts and the style
    // sheets' lengths, all by the one factor, so that it keeps its proportions. At 1 the window is as
    // built. The window does this itself on a screen too small for it.
    void set_drawing_scale(double factor);
    double drawing_scale() const { return scale; }

  private:
    void initUI();
    // Hands the keys of the keyboard table on to on_button_click as they are pressed.
    void setup_shortcuts();
    void show_help();
    void show_info();
    void show_controls();
    void toggle_theme(bool checked);

    void create_menu();
    void create_theme_controls();
    void create_display();
    void create_keypad();
    // Copy, Paste, Undo, Redo and Quit under the desktop's standard keys.
    void create_edit_actions();
    // Copies the selection, or the whole display text when nothing is selected; with nothing to
    // copy the clipboard stays as it is.
    void copy_display();
    // Types the clipboard's text as the keyboard would (entry::paste); a text it cannot take
    // changes nothing and opens the error box saying why.
    void paste_clipboard() { paste_from(QClipboard::Clipboard); }
    // The same for the text of `mode`: the clipboard, or the primary selection on a middle click.
    void paste_from(QClipboard::Mode mode);
    // What the display shows and whether it is a finished result: one step of undo and redo.
    struct Step {
        QString text;
        bool finished_result;
    };
    Step current_step() const;
    // After a key, paste, clear or evaluation: `before` becomes a step back when anything changed.
    void remember(const Step& before);
    void undo();
    void redo();
    void restore(const Step& step);
    // Closes the window as its close button does.
    void quit();
    // Shows `text` as update_display does. Only the end that differs from the text shown is
    // replaced, and screen readers are told just that, unless `whole` is true: then the whole text
    // is, so that a reader hears all of it.
    void show_text(const QString& text, bool align_left, bool whole);
    // The "=" command: evaluates `expression`, the display text, and shows its result or the error box.
    void evaluate(const QString& expression);

    const resources::DataDirs data_dirs;
    QTextEdit* display = nullptr;
    QGridLayout* grid = nullptr;
    QWidget* central_widget = nullptr;
    QVBoxLayout* layout = nullptr;
    QPushButton* theme_btn = nullptr;
    QAction* toggle_theme_action = nullptr;
    QString light_theme;
    QString dark_theme;
    bool new_calculation = false;
    // The text this window last put on the clipboard in its own form: only that comes back as it was.
    QString own_copy;
    std::deque<Step> undo_steps;  // the oldest first; at most kUndoSteps
    std::deque<Step> redo_steps;  // the next to redo last
    double scale = 1;
    // What the style gives at factor 1, noted when the window is first drawn smaller.
    QMargins built_margins;
    int built_spacing = 0;
    qreal built_document_margin = 0;
    QFont built_menu_font;
    QFont built_theme_font;
};
