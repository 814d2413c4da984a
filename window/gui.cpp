#include "gui.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "accessible.h"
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

const QString kFontFamily = QString::fromLatin1(metrics::kFontFamily);
const QString kProductName = QStringLiteral("VESKARO");
const QString kThemeKeys = QStringLiteral("Ctrl+M");
// Beside the plain text, a copied display carries its text in this form of its own.
const QString kDisplayFormat = QStringLiteral("application/x-veskaro-display");

// The path of an image in the "assets" folder.
QString asset_path(const resources::DataDirs& dirs, const QString& name) {
    return resources::resource_path(dirs, {QStringLiteral("assets"), name});
}

// A window title shows "[*]" only when written twice: Qt takes a single one for the place of the
// window-modified mark and drops it.
QString title_text(QString text) { return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]")); }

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
    setWindowIcon(QIcon(asset_path(data_dirs, QStringLiteral("icon-no-text.png"))));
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
    _shortcuts.clear();
    for (const KeyboardShortcut& entry : kKeyboard) {
        auto* shortcut = new QShortcut(key_sequence(entry), this);
        const QString label = QString::fromUtf8(entry.label);
        connect(shortcut, &QShortcut::activated, this, [this, label] { on_button_click(label); });
        _shortcuts.append(shortcut);
    }
}

void CalculatorGUI::create_edit_actions() {
    // The desktop's own bindings: Ctrl+C and Ctrl+Insert, Ctrl+V and Shift+Insert, Ctrl+Q.
    const std::pair<QKeySequence::StandardKey, void (CalculatorGUI::*)()> edits[] = {
        {QKeySequence::Copy, &CalculatorGUI::copy_display},
        {QKeySequence::Paste, &CalculatorGUI::paste_clipboard},
        {QKeySequence::Quit, &CalculatorGUI::quit}};
    for (const auto& [standard, slot] : edits) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        // Where the platform binds no key to Quit (the offscreen platform, Windows), Ctrl+Q as on X11.
        if (keys.isEmpty() && standard == QKeySequence::Quit) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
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
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kDisplayFormat, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

void CalculatorGUI::paste_clipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QString pasted = data ? data->text() : QString();
    if (entry::is_blank(pasted)) return;  // nothing to type
    // A whole display copied from this window comes back onto an empty display as it was, in
    // whatever form its edits left it: a "(" whose space was deleted, an "ln" that an operator
    // replaced at the start. Typing gives every other text its usual form.
    // Only a text that typing takes comes back as it was: the window's own form is no way around
    // the refusals.
    const QString current = display->toPlainText();
    const entry::Paste typed = entry::paste(current, pasted, new_calculation);
    if (!typed.refusal.isEmpty()) {
        QMessageBox::critical(this, QStringLiteral("Error"),
                              QStringLiteral("Cannot paste:\n") + typed.refusal);
        return;
    }
    if (current.isEmpty() && !new_calculation && data->hasFormat(kDisplayFormat) &&
        QString::fromUtf8(data->data(kDisplayFormat)) == pasted) {
        update_display(pasted);
        return;
    }
    new_calculation = typed.finished_result;
    update_display(typed.text);
}

void CalculatorGUI::quit() { close(); }

void CalculatorGUI::update_display(const QString& text, bool align_left) {
    // One edit replaces the text and sets its alignment, so the line is laid out once, not twice.
    QTextCursor edit(display->document());
    edit.beginEditBlock();
    edit.select(QTextCursor::Document);
    edit.insertText(text);
    QTextBlockFormat alignment = edit.blockFormat();
    alignment.setAlignment(align_left ? Qt::AlignLeft : Qt::AlignRight);
    edit.setBlockFormat(alignment);
    edit.endEditBlock();

    QTextCursor cursor = display->textCursor();
    cursor.movePosition(align_left ? QTextCursor::Start : QTextCursor::End);
    display->setTextCursor(cursor);
}

void CalculatorGUI::show_help() {
    QMessageBox::information(this, QStringLiteral("Guide"), texts::guide());
}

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

    const QPixmap image(asset_path(data_dirs, QStringLiteral("icon-512.png")));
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
}

void CalculatorGUI::on_button_click(const QString& text) {
    const bool finished_result = new_calculation;
    new_calculation = false;
    const QString current = display->toPlainText();
    const std::optional<KeyKind> kind = entry::key_kind(text);
    if (kind == KeyKind::evaluate) {
        if (!entry::is_blank(current)) evaluate(current);
    } else if (kind == KeyKind::clear) {
        display->clear();
    } else {
        update_display(entry::apply_key(current, text, finished_result));
    }
}

void CalculatorGUI::evaluate(const QString& expression) {
    QString failure;
    try {
        const std::string tokens = entry::to_engine_tokens(expression);
        const double value = infixtopost::eval_postfix(infixtopost::InfixToPostFix(tokens));
        const QString result = QString::fromStdString(format::result_text(value));
        const int width = QFontMetrics(display->font()).boundingRect(result).width();
        const int available = display->viewport()->width() - fit::scaled(kResultMargin, scale);
        update_display(result, width > available);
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
