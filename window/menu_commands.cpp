// The menu commands: the Guide and Controls boxes and the About window; how every box opens.
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>
#include <memory>

#include "accessible.h"
#include "display.h"
#include "gui.h"
#include "resources.h"
#include "texts.h"

namespace {

constexpr int kAboutImageSize = 96;
// The largest About picture read: more than its size on any screen.
constexpr int kLargestAboutImage = 2048;

// The About window: with no button of its own, Return and Enter close it, as they close the boxes
// through their default button; Escape does too, as in every dialog.
class AboutWindow : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) return accept();
        QDialog::keyPressEvent(event);
    }
};

}  // namespace

void CalculatorGUI::open_box(const std::function<void()>& open) {
    accessible::keep_numbers_fresh();
    open();
    accessible::keep_numbers_fresh();
    // The window gets it back as it becomes active again. Left on the menu bar (a command chosen by
    // Alt and Return), Escape and the typed keys would be its, and a screen reader would not hear
    // the display.
    display->setFocus(Qt::OtherFocusReason);
}

void CalculatorGUI::show_help() {
    open_box([this] { QMessageBox::information(this, QStringLiteral("Guide"), texts::guide()); });
}

void CalculatorGUI::show_controls() {
    open_box([this] { QMessageBox::information(this, QStringLiteral("Controls"), texts::controls()); });
}

void CalculatorGUI::show_info() {
    // Read again at each opening: a changed file shows without a restart.
    const QString version = resources::read_version(data_dirs);

    // Gone as soon as it is closed, so repeated openings leave nothing behind.
    auto dialog = std::make_unique<AboutWindow>(this);
    dialog->setWindowTitle(QStringLiteral("About"));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* box = new QVBoxLayout(dialog.get());

    auto* title = new QLabel(texts::product_name());
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px;"));
    box->addWidget(title);

    const QPixmap image = QPixmap::fromImage(resources::read_image(
        resources::resource_path(data_dirs, {QStringLiteral("assets"), QStringLiteral("icon-512.png")}),
        kLargestAboutImage));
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

    open_box([&dialog] {
        dialog->exec();
        dialog.reset();
    });
}
