#include "gui.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "accessible.h"
#include "clipboard_text.h"
#include "entry.h"
#include "fit.h"
#include "format.h"
#include "glyphs.h"
#include "infixtopost.h"
#include "keypad.h"
#include "metrics.h"
#include "resources.h"
#include "texts.h"
#include "themes.h"

namespace {

// A result wider than the display's viewport less this margin is shown from its first digit.
constexpr int kResultMargin = 25;
constexpr int kAboutImageSize = 96;
// The largest icon a desktop shows; the program's own is smaller.
constexpr int kLargestIcon = 256;
// The largest About picture read: more than its size on any screen.
constexpr int kLargestAboutImage = 2048;

const QString kFontFamily = QString::fromLatin1(metrics::kFontFamily);
const QString kProductName = QStringLiteral("VESKARO");
const QString kThemeKeys = QStringLiteral("Ctrl+M");
// Beside the plain text, a copied display carries its text in this form of its own.
const QString kDisplayFormat = QStringLiteral("application/x-veskaro-display");
// What "=" says of two operands with no operator between them, as the engine does when both are left.
constexpr char kMissingOperator[] = "Missing operator between operands";
// How many steps undo goes back.
constexpr std::size_t kUndoSteps = 100;

// Runs `action` on a middle click on the watched widget, where a desktop pastes its primary selection.
class MiddleClick : public QObject {
  public:
    MiddleClick(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
            event->type() != QEvent::MouseButtonDblClick) {
            return QObject::eventFilter(watched, event);
        }
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) return false;
        if (event->type() == QEvent::MouseButtonPress) action_();
        return true;
    }

  private:
    std::function<void()> action_;
};

// The path of an image in the "assets" folder.
QString asset_path(const resources::DataDirs& dirs, const QString& name) {
    return resources::resource_path(dirs, {QStringLiteral("assets"), name});
}

// A window title shows "[*]" only when written twice: Qt takes a single one for the place of the
// window-modified mark and drops it.
QString title_text(QString text) { return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]")); }

// Watches the key presses that reach the window, from the focused widget inside it (the display,
// which takes none of them) or sent to it directly, and hands those of the keyboard table on as
// their key labels. Presses held down repeat. Only the active window gets key presses, and a modal
// box or an open menu is a window of its own, so the keys act only while the window is active.
class TypedKeys : public QObject {
  public:
    TypedKeys(QObject* window, std::function<void(const QString&)> enter)
        : QObject(window), enter(std::move(enter)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QKeyEvent*>(event);
        const KeyboardShortcut* typed =
            typed_shortcut(press->key(), press->modifiers(), press->nativeScanCode() != 0);
        if (!typed) return false;
        event->accept();
        enter(QString::fromUtf8(typed->label));
        return true;
    }

  private:
    const std::function<void(const QString&)> enter;
};

// The window's font of `points` points, drawn at `factor`.
QFont window_font(int points, double factor) {
    if (factor >= 1) return QFont(kFontFamily, points);
    QFont font(kFontFamily);
    font.setPointSizeF(points * factor);
    return font;
}

// `font` drawn at `factor`.
QFont scaled_font(QFont font, double factor) {
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else {
        font.setPixelSize(fit::scaled(font.pixelSize(), factor));
    }
    return font;
}

}  // namespace

CalculatorGUI::CalculatorGUI() : CalculatorGUI(resources::data_dirs()) {}

CalculatorGUI::CalculatorGUI(const resources::DataDirs& data) : data_dirs(data) {
    accessible::install_interfaces();
    setWindowIcon(QIcon(QPixmap::fromImage(
        resources::read_image(asset_path(data_dirs, QStringLiteral("icon-no-text.png")), kLargestIcon))));
    setWindowTitle(kProductName + QStringLiteral(" v") + title_text(resources::read_version(data_dirs)));
    setFixedSize(metrics::kWindowWidth, metrics::kWindowHeight);
    initUI();
    fit::fit_to_screen(this, QSize(metrics::kWindowWidth, metrics::kWindowHeight),
                       [this](double factor) { set_drawing_scale(factor); });
}

void CalculatorGUI::initUI() {
    create_menu();
    create_theme_controls();

    central_widget = new QWidget(this);
    setCentralWidget(central_widget);
    layout = new QVBoxLayout(central_widget);

    create_display();
    create_keypad();

    light_theme = QString::fromUtf8(themes::kLight);
    dark_theme = QString::fromUtf8(themes::kDark);
    toggle_theme(theme_btn->isChecked());
    setup_shortcuts();
    create_edit_actions();
}

void CalculatorGUI::create_menu() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);

    auto* help_action = new QAction(QStringLiteral("Guide"), this);
    connect(help_action, &QAction::triggered, this, &CalculatorGUI::show_help);
    bar->addAction(help_action);
    auto* controls_action = new QAction(QStringLiteral("Controls"), this);
    connect(controls_action, &QAction::triggered, this, &CalculatorGUI::show_controls);
    bar->addAction(controls_action);
    auto* info_action = new QAction(QStringLiteral("About"), this);
    connect(info_action, &QAction::triggered, this, &CalculatorGUI::show_info);
    bar->addAction(info_action);

    const std::pair<QAction*, const char*> shortcuts[] = {
        {help_action, "Ctrl+H"}, {controls_action, "Ctrl+K"}, {info_action, "Ctrl+I"}};
    for (const auto& [action, keys] : shortcuts) {
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
}

void CalculatorGUI::create_theme_controls() {
    // In its corner before it has a text: screen readers get the interface listing it from then on.
    theme_btn = new QPushButton;
    menuBar()->setCornerWidget(theme_btn, Qt::TopRightCorner);
    theme_btn->setText(QString::fromUtf8(glyph::sun));
    theme_btn->setCheckable(true);
    theme_btn->setChecked(true);
    theme_btn->setFlat(true);
    theme_btn->setCursor(Qt::PointingHandCursor);
    theme_btn->setObjectName(QStringLiteral("themeToggle"));
    theme_btn->setAccessibleDescription(QStringLiteral("Key: ") + kThemeKeys);
    // Typing belongs to the keyboard shortcuts: a focused button would take Space for a click.
    theme_btn->setFocusPolicy(Qt::NoFocus);
    // Connected after the initial check: no style sheet exists yet.
    connect(theme_btn, &QPushButton::toggled, this, &CalculatorGUI::toggle_theme);

    toggle_theme_action = new QAction(this);
    toggle_theme_action->setShortcut(QKeySequence(kThemeKeys));
    toggle_theme_action->setShortcutContext(Qt::ApplicationShortcut);
    connect(toggle_theme_action, &QAction::triggered, theme_btn, &QPushButton::toggle);
    addAction(toggle_theme_action);
}

void CalculatorGUI::create_display() {
    display = new QTextEdit(central_widget);
    display->setFixedHeight(metrics::kDisplayHeight);
    display->setReadOnly(true);
    // Nothing is ever undone here; an undo history would keep a copy of every text shown.
    display->setUndoRedoEnabled(false);
    display->setFont(QFont(kFontFamily, metrics::kDisplayFontPoints));
    display->setLineWrapMode(QTextEdit::NoWrap);
    display->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    display->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    display->setAlignment(Qt::AlignRight);
    display->setAccessibleName(QStringLiteral("Expression"));
    accessible::set_edited_by_typing(display);
    layout->addWidget(display);
    display->setFocus();
}

void CalculatorGUI::create_keypad() {
    grid = new QGridLayout();
    grid->setSpacing(metrics::kKeypadSpacing);
    layout->addLayout(grid);
    const QFont key_font(kFontFamily, metrics::kKeyFontPoints);
    for (int index = 0; index < int(kKeypad.size()); ++index) {
        const KeypadKey& key = kKeypad[index];
        const QString label = QString::fromUtf8(key.label);
        auto* button = new QPushButton(label);
        button->setFixedSize(metrics::kKeyWidth, metrics::kKeyHeight);
        button->setFont(key_font);
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("btnClass", QString::fromLatin1(button_class(key.kind)));
        button->setAccessibleName(QString::fromLatin1(key.name));
        button->setAccessibleDescription(accessible::key_description(label));
        connect(button, &QPushButton::clicked, this, [this, label] { on_button_click(label); });
        grid->addWidget(button, index / kKeypadColumns, index % kKeypadColumns);
    }
}

void CalculatorGUI::setup_shortcuts() {
    // Taken as key presses, not as shortcuts: Qt turns a shortcut's key press into the shortcut
    // before any widget sees it, and so before its bridge to screen readers does, which then hears
    // the key's release only and echoes nothing.
    installEventFilter(new TypedKeys(this, [this](const QString& label) { on_button_click(label); }));
}

void CalculatorGUI::create_edit_actions() {
    // The desktop's own bindings: Ctrl+C and Ctrl+Insert, Ctrl+V and Shift+Insert, Ctrl+Z,
    // Ctrl+Shift+Z, Ctrl+Q.
    const std::pair<QKeySequence::StandardKey, void (CalculatorGUI::*)()> edits[] = {
        {QKeySequence::Copy, &CalculatorGUI::copy_display},
        {QKeySequence::Paste, &CalculatorGUI::paste_clipboard},
        {QKeySequence::Undo, &CalculatorGUI::undo},
        {QKeySequence::Redo, &CalculatorGUI::redo},
        {QKeySequence::Quit, &CalculatorGUI::quit}};
    for (const auto& [standard, slot] : edits) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        // Where the platform binds no key to Quit (the offscreen platform, Windows), Ctrl+Q as on X11.
        if (keys.isEmpty() && standard == QKeySequence::Quit) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
        // Redo is Ctrl+Shift+Z on every platform, beside the platform's own keys (Ctrl+Y on Windows).
        const QKeySequence shift_z(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        if (standard == QKeySequence::Redo && !keys.contains(shift_z)) keys << shift_z;
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    }
    // A middle click on the display pastes the primary selection, where the platform has one.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        display->viewport()->installEventFilter(
            new MiddleClick(display, [this] { paste_from(QClipboard::Selection); }));
    }
}

void CalculatorGUI::set_drawing_scale(double factor) {
    factor = factor < 1 ? std::max(factor, fit::kSmallestFactor) : 1;  // NaN too becomes 1
    if (factor == scale) return;
    if (scale == 1) {
        built_margins = layout->contentsMargins();
        built_spacing = layout->spacing();
        built_document_margin = display->document()->documentMargin();
        built_menu_font = menuBar()->font();
        built_theme_font = theme_btn->font();
    }
    scale = factor;
    const bool as_built = factor == 1;
    const auto size = [factor](int pixels) { return fit::scaled(pixels, factor); };

    setFixedSize(size(metrics::kWindowWidth), size(metrics::kWindowHeight));
    // The menu bar and the theme button have the desktop's font; QFont() gives it back.
    menuBar()->setFont(as_built ? QFont() : scaled_font(built_menu_font, factor));
    theme_btn->setFont(as_built ? QFont() : scaled_font(built_theme_font, factor));
    if (as_built) {
        // The style's own margins and spacing again.
        layout->setContentsMargins(-1, -1, -1, -1);
        layout->setSpacing(-1);
    } else {
        layout->setContentsMargins(size(built_margins.left()), size(built_margins.top()),
                                   size(built_margins.right()), size(built_margins.bottom()));
        layout->setSpacing(size(built_spacing));
    }
    display->setFixedHeight(size(metrics::kDisplayHeight));
    display->setFont(window_font(metrics::kDisplayFontPoints, factor));
    display->document()->setDocumentMargin(built_document_margin * factor);
    grid->setSpacing(size(metrics::kKeypadSpacing));
    const QFont key_font = window_font(metrics::kKeyFontPoints, factor);
    for (QPushButton* key : central_widget->findChildren<QPushButton*>()) {
        key->setFixedSize(size(metrics::kKeyWidth), size(metrics::kKeyHeight));
        key->setFont(key_font);
    }
    light_theme = themes::scaled(themes::kLight, factor);
    dark_theme = themes::scaled(themes::kDark, factor);
    setStyleSheet(theme_btn->isChecked() ? dark_theme : light_theme);
}

void CalculatorGUI::copy_display() {
    if (display->textCursor().hasSelection()) {
        display->copy();
        return;
    }
    const QString text = display->toPlainText();
    if (text.isEmpty()) return;  // nothing to copy: what another program put there stays
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kDisplayFormat, text.toUtf8());
    own_copy = text;
    QGuiApplication::clipboard()->setMimeData(data);
}

void CalculatorGUI::paste_from(QClipboard::Mode mode) {
    const clipboard_text::Pasted read = clipboard_text::read(mode, kDisplayFormat);
    if (!read.answered) {
        QMessageBox::information(this, QStringLiteral("Paste"), clipboard_text::no_answer());
        return;
    }
    // A NUL is refused like any character that is no key. (Qt 5 on X11 ends the text at the first
    // NUL before it gets here; Qt 6 keeps it.)
    const QString pasted = read.text;
    if (entry::is_blank(pasted)) return;  // nothing to type
    const Step before = current_step();
    // A whole display copied from this window comes back onto an empty display as it was, in
    // whatever form its edits left it: a "(" whose space was deleted, an "ln" that an operator
    // replaced at the start. That holds only for the text this window copied last, in its own form
    // and with the same plain text: another program's text goes through the keys like any other.
    if (before.text.isEmpty() && !new_calculation && !own_copy.isEmpty() && pasted == own_copy &&
        QString::fromUtf8(read.own_form) == own_copy && entry::is_display_form(own_copy)) {
        update_display(own_copy);
        remember(before);
        return;
    }
    const entry::Paste typed = entry::paste(before.text, pasted, new_calculation);
    if (!typed.refusal.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("Cannot paste:\n") + typed.refusal);
        return;
    }
    new_calculation = typed.finished_result;
    update_display(typed.text);
    remember(before);
    if (typed.evaluate) on_button_click(QStringLiteral("="));
}

CalculatorGUI::Step CalculatorGUI::current_step() const { return {display->toPlainText(), new_calculation}; }

void CalculatorGUI::remember(const Step& before) {
    const Step now = current_step();
    if (now.text == before.text && now.finished_result == before.finished_result) return;
    undo_steps.push_back(before);
    if (undo_steps.size() > kUndoSteps) undo_steps.pop_front();
    redo_steps.clear();
}

void CalculatorGUI::undo() {
    if (undo_steps.empty()) return;
    redo_steps.push_back(current_step());
    restore(undo_steps.back());
    undo_steps.pop_back();
}

void CalculatorGUI::redo() {
    if (redo_steps.empty()) return;
    undo_steps.push_back(current_step());
    restore(redo_steps.back());
    redo_steps.pop_back();
}

void CalculatorGUI::restore(const Step& step) {
    if (step.text.isEmpty()) {
        display->clear();
    } else {
        update_display(step.text);
    }
    new_calculation = step.finished_result;
}

void CalculatorGUI::quit() { close(); }

void CalculatorGUI::update_display(const QString& text, bool align_left) {
    show_text(text, align_left, false);
}

void CalculatorGUI::show_text(const QString& text, bool align_left, bool whole) {
    const QString shown = display->toPlainText();
    int kept = 0;
    if (!whole) {
        const int common = int(std::min(shown.size(), text.size()));
        while (kept < common && shown[kept] == text[kept]) ++kept;
        // A character outside the BMP is kept or replaced whole.
        if (kept > 0 && text[kept - 1].isHighSurrogate()) --kept;
    }
    const QString removed = shown.mid(kept);
    const QString inserted = text.mid(kept);
    const Qt::Alignment alignment = align_left ? Qt::AlignLeft : Qt::AlignRight;
    accessible::edit_text(display, kept, removed, inserted, [&] {
        // One edit replaces the end and sets the alignment, so the line is laid out once.
        QTextCursor edit(display->document());
        edit.beginEditBlock();
        edit.setPosition(kept);
        edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        edit.insertText(inserted);
        QTextBlockFormat format = edit.blockFormat();
        if (format.alignment() != alignment) {
            format.setAlignment(alignment);
            edit.setBlockFormat(format);
        }
        edit.endEditBlock();
    });

    QTextCursor cursor = display->textCursor();
    cursor.movePosition(align_left ? QTextCursor::Start : QTextCursor::End);
    display->setTextCursor(cursor);
}

void CalculatorGUI::show_help() { QMessageBox::information(this, QStringLiteral("Guide"), texts::guide()); }

void CalculatorGUI::show_controls() {
    QMessageBox::information(this, QStringLiteral("Controls"), texts::controls());
}

void CalculatorGUI::show_info() {
    // Read again at each opening: a changed file shows without a restart.
    const QString version = resources::read_version(data_dirs);

    // Deleted once closed, so repeated openings leave nothing behind.
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("About"));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* box = new QVBoxLayout(dialog);

    auto* title = new QLabel(kProductName);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px;"));
    box->addWidget(title);

    const QPixmap image = QPixmap::fromImage(
        resources::read_image(asset_path(data_dirs, QStringLiteral("icon-512.png")), kLargestAboutImage));
    auto* picture = new QLabel;
    if (!image.isNull()) {
        // Scaled for the screen's pixel density, so it stays sharp on a scaled desktop.
        const qreal ratio = devicePixelRatioF();
        const int side = qRound(kAboutImageSize * ratio);
        QPixmap scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        picture->setPixmap(scaled);
    }
    picture->setAlignment(Qt::AlignCenter);
    box->addWidget(picture);

    auto* info = new QLabel(texts::about_info(version));
    // The version is any text: shown as written, never read as markup.
    info->setTextFormat(Qt::PlainText);
    info->setAlignment(Qt::AlignCenter);
    box->addWidget(info);

    dialog->exec();
}

void CalculatorGUI::toggle_theme(bool checked) {
    setStyleSheet(checked ? dark_theme : light_theme);
    theme_btn->setText(QString::fromUtf8(checked ? glyph::sun : glyph::moon));
    theme_btn->setAccessibleName(checked ? QStringLiteral("Switch to light appearance")
                                         : QStringLiteral("Switch to dark appearance"));
    // Told when switched, not when the window starts dark.
    if (isVisible()) {
        accessible::announce(
            this, checked ? QStringLiteral("Dark appearance") : QStringLiteral("Light appearance"));
    }
}

void CalculatorGUI::on_button_click(const QString& text) {
    const Step before = current_step();
    const bool finished_result = new_calculation;
    new_calculation = false;
    const QString& current = before.text;
    const std::optional<KeyKind> kind = entry::key_kind(text);
    if (kind == KeyKind::evaluate) {
        if (!entry::is_blank(current)) evaluate(current);
    } else if (kind == KeyKind::clear) {
        accessible::edit_text(display, 0, current, QString(), [this] { display->clear(); });
    } else {
        update_display(entry::apply_key(current, text, finished_result));
    }
    remember(before);
}

void CalculatorGUI::evaluate(const QString& expression) {
    QString failure;
    try {
        const std::string tokens = entry::to_engine_tokens(expression);
        const double value = infixtopost::eval_postfix(infixtopost::InfixToPostFix(tokens));
        const QString result = QString::fromStdString(format::result_text(value));
        // An operator after a stray operand consumes it ("( 2 ) 3 +" gives 5): the shape is checked
        // once the engine has found nothing wrong, so its own failures keep their messages.
        if (entry::lacks_operator(tokens)) throw EvaluationError(kMissingOperator);
        const int width = QFontMetrics(display->font()).boundingRect(result).width();
        const int available = display->viewport()->width() - fit::scaled(kResultMargin, scale);
        // The whole result replaces the expression, so that a screen reader reads all of it.
        show_text(result, width > available, true);
        accessible::announce_result(this, result);
        new_calculation = true;
        return;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Unexpected failure");
    }
    // Shown after the handler has finished: the box runs its own event loop.
    QMessageBox::critical(this, QStringLiteral("Error"), QStringLiteral("Invalid expression:\n") + failure);
}
