#pragma once

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

// Closes every modal box or dialog that opens while it lives, recording what it showed.
class ModalCatcher {
public:
    struct Box {
        QString class_name;
        QString title;
        QString text;              // a message box's text
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList labels;        // the texts of a dialog's labels, top to bottom
        QImage image;              // the box as drawn
        Qt::WindowFlags flags;
    };

    ModalCatcher() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }

    QList<Box> boxes;

private:
    void poll() {
        QWidget* widget = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (!dialog || !dialog->isVisible()) return;
        Box box;
        box.class_name = QString::fromLatin1(dialog->metaObject()->className());
        box.title = dialog->windowTitle();
        box.image = dialog->grab().toImage();
        box.flags = dialog->windowFlags();
        if (auto* message = qobject_cast<QMessageBox*>(dialog)) {
            box.text = message->text();
            box.icon = message->icon();
        }
        for (QLabel* label : dialog->findChildren<QLabel*>()) box.labels << label->text();
        boxes << box;
        dialog->done(0);
    }

    QTimer timer;
};
