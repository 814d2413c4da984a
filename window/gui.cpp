#include "gui.h"

#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

#include "accessible.h"
#include "display.h"
#include "entry.h"
#include "fit.h"
#include "glyphs.h"
#include "keyboard.h"
#include "keypad.h"
#include "metrics.h"
#include "texts.h"
#include "themes.h"

namespace {

// A result wider than the display's viewport less this margin is shown from its first digit.
constexpr int kResultMargin = 25;
// The largest icon a desktop shows; the program's own is smaller.
constexpr int kLargestIcon = 256;

const QString kThemeKeys = QStringLiteral("Ctrl+M");

// A window title shows "[*]" only when written twice: Qt takes a single one for the place of the
// window-modified mark and drops it.
QString title_text(QString text) { return text.replace(QLatin1String("[*]"), QLatin1String("[*][*]")); }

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
    setWindowIcon(QIcon(QPixmap::fromImage(resources::read_image(
        resources::resource_path(data_dirs, {QStringLiteral("assets"), QStringLiteral("icon-no-text.png")}),
        kLargestIcon))));
    setWindowTitle(texts::product_name() + QStringLiteral(" v") +
                   title_text(resources::read_version(data_dirs)));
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
    draw_at(1);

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
    // Reached by Tab, last; a click leaves the focus where it was.
    theme_btn->setFocusPolicy(Qt::TabFocus);
    // Connected after the initial check: no style sheet exists yet.
    connect(theme_btn, &QPushButton::toggled, this, &CalculatorGUI::toggle_theme);

    toggle_theme_action = new QAction(this);
    toggle_theme_action->setShortcut(QKeySequence(kThemeKeys));
    toggle_theme_action->setShortcutContext(Qt::ApplicationShortcut);
    connect(toggle_theme_action, &QAction::triggered, theme_btn, &QPushButton::toggle);
    addAction(toggle_theme_action);
}

void CalculatorGUI::create_display() {
    display = new CalculatorDisplay(central_widget);
    layout->addWidget(display);
    display->setFocus();
    keyboard::watch_menu_bar(menuBar(), display);
}

void CalculatorGUI::create_keypad() {
    grid = new QGridLayout();
    layout->addLayout(grid);
    // Tab goes from the display through the keys in reading order to the theme button.
    QWidget* before = display;
    for (int index = 0; index < int(kKeypad.size()); ++index) {
        const KeypadKey& key = kKeypad[index];
        const QString label = QString::fromUtf8(key.label);
        auto* button = new QPushButton(label);
        // Reached by Tab; a click leaves the focus where it was, on the display while typing.
        button->setFocusPolicy(Qt::TabFocus);
        button->setProperty("btnClass", QString::fromLatin1(button_class(key.kind)));
        button->setAccessibleName(QString::fromLatin1(key.name));
        button->setAccessibleDescription(accessible::key_description(label));
        // Space on a focused key: the reader, on the key, hears the expression the key left.
        connect(button, &QPushButton::clicked, this, [this, &key, button] {
            const bool focused = button->hasFocus();
            const Calculation::Outcome outcome = calculation.press(key);
            show_outcome(outcome, focused);
            using Show = Calculation::Outcome::Show;
            if (focused && (outcome.show == Show::expression || outcome.show == Show::result))
                accessible::announce_from_key(this, calculation.text());
        });
        grid->addWidget(button, index / kKeypadColumns, index % kKeypadColumns);
        QWidget::setTabOrder(before, button);  // on the window once in the grid
        before = button;
    }
    QWidget::setTabOrder(before, theme_btn);
}

void CalculatorGUI::create_edit_actions() {
    // Quit under the desktop's binding; where the platform binds no key to it (the offscreen
    // platform, Windows), Ctrl+Q as on X11.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (keys.isEmpty()) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, &CalculatorGUI::quit);
    addAction(action);
    // A middle click on the display pastes the primary selection, where the platform has one.
    connect(display, &CalculatorDisplay::middle_clicked, this, [this] { paste_from(QClipboard::Selection); });
}

void CalculatorGUI::set_drawing_scale(double factor) {
    factor = factor < 1 ? std::max(factor, fit::kSmallestFactor) : 1;  // NaN too becomes 1
    if (factor == scale) return;
    if (scale == 1) {
        built_margins = layout->contentsMargins();
        built_spacing = layout->spacing();
        built_menu_font = menuBar()->font();
        built_theme_font = theme_btn->font();
    }
    scale = factor;
    draw_at(factor);
}

void CalculatorGUI::draw_at(double factor) {
    const auto size = [factor](int pixels) { return fit::scaled(pixels, factor); };
    setFixedSize(size(metrics::kWindowWidth), size(metrics::kWindowHeight));
    display->draw_at(factor);
    grid->setSpacing(size(metrics::kKeypadSpacing));
    const QFont key_font = metrics::window_font(metrics::kKeyFontPoints, factor);
    for (QPushButton* key : central_widget->findChildren<QPushButton*>()) {
        key->setFixedSize(size(metrics::kKeyWidth), size(metrics::kKeyHeight));
        key->setFont(key_font);
    }
    light_theme = themes::scaled(themes::kLight, factor);
    dark_theme = themes::scaled(themes::kDark, factor);
    // The menu bar, the theme button and the space around the keys are the desktop's and the
    // style's own at factor 1, and those scaled below it.
    if (factor == 1) {
        if (styleSheet().isEmpty()) return;  // being built: nothing was drawn smaller yet
        menuBar()->setFont(QFont());         // QFont() gives the desktop's font back
        theme_btn->setFont(QFont());
        layout->setContentsMargins(-1, -1, -1, -1);
        layout->setSpacing(-1);
    } else {
        menuBar()->setFont(scaled_font(built_menu_font, factor));
        theme_btn->setFont(scaled_font(built_theme_font, factor));
        layout->setContentsMargins(size(built_margins.left()), size(built_margins.top()),
                                   size(built_margins.right()), size(built_margins.bottom()));
        layout->setSpacing(size(built_spacing));
    }
    setStyleSheet(theme_btn->isChecked() ? dark_theme : light_theme);
}

void CalculatorGUI::quit() { close(); }

void CalculatorGUI::update_display(const QString& text, bool align_left) {
    calculation.replace_text(text);
    display->show_text(text, align_left);
}

void CalculatorGUI::on_button_click(const QString& text) {
    if (const KeypadKey* key = entry::find_key(text)) press(*key);
}

void CalculatorGUI::press(const KeypadKey& key) { show_outcome(calculation.press(key)); }

void CalculatorGUI::show_outcome(const Calculation::Outcome& outcome, bool whole) {
    using Show = Calculation::Outcome::Show;
    switch (outcome.show) {
        case Show::nothing:
            break;
        case Show::expression:
            if (!whole) {
                display->show_text(calculation.text(), false);
                break;
            }
            display->show_text(calculation.text(), false, true);
            accessible::announce_replaced_text(this, calculation.text());
            break;
        case Show::cleared:
            display->clear_text();
            // A reader speaks no removal it sees no cause for (Escape, an undo).
            accessible::announce(this, QStringLiteral("cleared"));
            break;
        case Show::result: {
            const QString& result = calculation.text();
            const int width = QFontMetrics(display->font()).boundingRect(result).width();
            const int available = display->viewport()->width() - fit::scaled(kResultMargin, scale);
            // The whole result replaces the expression, so that a screen reader reads all of it.
            display->show_text(result, width > available, true);
            accessible::announce_replaced_text(this, result);
            break;
        }
        case Show::box:
            // Shown after the operation has finished: the box runs its own event loop.
            open_box([&] { QMessageBox::critical(this, outcome.title, outcome.message); });
            break;
    }
    if (outcome.then_evaluate) press(entry::key_of(KeyKind::evaluate));
}

void CalculatorGUI::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !QAccessible::isActive()) return;
    // A reader that hears the window activated goes back to the object it last knew in it: after a
    // box opened from the menu bar, the menu item. Told after that, it follows the display.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!display->hasFocus()) return;
            QAccessibleEvent focus(display, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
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
