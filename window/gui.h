#pragma once

#include <QClipboard>
#include <QFont>
#include <QMainWindow>
#include <QMargins>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <functional>

#include "calculation.h"
#include "resources.h"

class CalculatorDisplay;
class QAction;
class QGridLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The calculator's one window: menu bar with the theme button, the display and the keypad.
// Every key, clicked or typed, reaches the calculation as its keypad key, and the window shows
// what that returns.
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

    // Handles one key label: edits the expression, or evaluates it for "=". Other texts do nothing.
    void on_button_click(const QString& text);

    // True while the display holds a finished result.
    bool holds_result() const { return calculation.holds_result(); }

    // Draws the window at `factor` times its size, kept between fit::kSmallestFactor and 1: its fixed
    // size, the display, the keys, the spacing and margins around them, the fonts and the style
    // sheets' lengths, all by the one factor, so that it keeps its proportions. At 1 the window is as
    // built. The window does this itself on a screen too small for it.
    void set_drawing_scale(double factor);
    double drawing_scale() const { return scale; }

  protected:
    // As the window becomes active again (a box closed, back from another window), a screen reader
    // is told once more that the display has the focus, after its own notice of the activation.
    void changeEvent(QEvent* event) override;

  private:
    void initUI();
    // Hands the keys of the keyboard table on to press as they are pressed, and Copy,
    // Paste, Undo and Redo under the desktop's standard keys to their operations.
    void setup_shortcuts();
    void show_help();
    void show_info();
    void show_controls();
    void toggle_theme(bool checked);

    void create_menu();
    void create_theme_controls();
    void create_display();
    void create_keypad();
    // Quit under the desktop's standard keys; the middle click's paste.
    void create_edit_actions();
    // Sets every size and font of the window at `factor`: the one place they are set.
    void draw_at(double factor);
    // Copies the selection, or the whole display text when nothing is selected; with nothing to
    // copy the clipboard stays as it is.
    void copy_display();
    // Types the clipboard's text as the keyboard would; a text it cannot take changes nothing and
    // opens the error box saying why.
    void paste_clipboard() { paste_from(QClipboard::Clipboard); }
    // The same for the text of `mode`: the clipboard, or the primary selection on a middle click.
    void paste_from(QClipboard::Mode mode);
    void undo();
    void redo();
    // Closes the window as its close button does.
    void quit();
    // Runs `open`, which opens a box or dialog and returns once it is closed, however it was closed;
    // then the keyboard focus is on the display, wherever it was before (the menu bar, a key).
    void open_box(const std::function<void()>& open);
    // Shows what an operation of the calculation returned. With `whole` (a paste, an undo, a redo,
    // which may change the expression anywhere) a new expression is told to screen readers whole,
    // not only the end that changed.
    void show_outcome(const Calculation::Outcome& outcome, bool whole = false);
    // One key, clicked or typed.
    void press(const KeypadKey& key);

    const resources::DataDirs data_dirs;
    Calculation calculation;
    CalculatorDisplay* display = nullptr;
    QGridLayout* grid = nullptr;
    QWidget* central_widget = nullptr;
    QVBoxLayout* layout = nullptr;
    QPushButton* theme_btn = nullptr;
    QAction* toggle_theme_action = nullptr;
    QString light_theme;
    QString dark_theme;
    // What the window last put on the clipboard; null once the clipboard has let it go.
    QPointer<QMimeData> copied_data;
    double scale = 1;
    // What the style gives at factor 1, noted when the window is first drawn smaller.
    QMargins built_margins;
    int built_spacing = 0;
    QFont built_menu_font;
    QFont built_theme_font;
};
