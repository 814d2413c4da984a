#pragma once

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

// The picture a label shows; null when it shows none.
inline QPixmap label_picture(const QLabel* label) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return label->pixmap();
#else
    return label->pixmap(Qt::ReturnByValue);
#endif
}

// Closes every modal box or dialog as soon as it opens while the catcher lives (the poll runs
// inside the box's own event loop), recording what it showed.
class ModalCatcher {
public:
    struct Box {
        QString class_name;
        QString title;
        QString text;              // a message box's text
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList labels;        // the texts of a dialog's labels, top to bottom
        QList<Qt::TextFormat> formats;  // how each of those labels reads its text
        bool picture = false;      // whether one of the labels shows a picture
        QImage image;              // the box as drawn
        Qt::WindowFlags flags;
    };

    ModalCatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start(0);
    }

    QList<Box> boxes;

private:
    void poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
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
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            box.labels << label->text();
            box.formats << label->textFormat();
            box.picture = box.picture || !label_picture(label).isNull();
        }
        boxes << box;
        dialog->done(0);
    }

    QTimer timer;
};
