#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>

// The picture a label shows; null when it shows none.
inline QPixmap label_picture(const QLabel* label) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return label->pixmap();
#else
    return label->pixmap(Qt::ReturnByValue);
#endif
}

// Closes every modal box or dialog as soon as it opens while the catcher lives, recording what
// it showed. It watches the application's events for a dialog being shown and reads the box from
// inside the box's own event loop, where it is laid out and drawn; nothing runs while no box opens.
class ModalCatcher : public QObject {
  public:
    struct Box {
        QString class_name;
        QString title;
        QString text;  // a message box's text
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList labels;             // the texts of a dialog's labels, top to bottom
        QList<Qt::TextFormat> formats;  // how each of those labels reads its text
        bool picture = false;           // whether one of the labels shows a picture
        QPixmap pixmap;                 // that picture
        QImage image;                   // the box as drawn
        Qt::WindowFlags flags;
    };

    ModalCatcher() { QApplication::instance()->installEventFilter(this); }
    ~ModalCatcher() override { QApplication::instance()->removeEventFilter(this); }

    QList<Box> boxes;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                // Shown from within exec(), before its event loop runs: closing it now would leave
                // that loop waiting for good, so the box is read once the loop has started.
                QMetaObject::invokeMethod(
                    this, [this, box = QPointer<QDialog>(dialog)] { catch_box(box); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void catch_box(QDialog* dialog) {
        if (!dialog || !dialog->isVisible() || QApplication::activeModalWidget() != dialog) return;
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
            const QPixmap pixmap = label_picture(label);
            if (!pixmap.isNull()) {
                box.picture = true;
                box.pixmap = pixmap;
            }
        }
        boxes << box;
        dialog->done(0);
    }
};
