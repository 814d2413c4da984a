#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Where the program finds its data files: the version text and the images.
namespace resources {

// The two places data files are looked for.
struct DataDirs {
    QString package_data;  // the installed data folder as placed from the program's (../share/veskaro); empty
                           // when absent
    QString program;       // the folder holding the executable
};

// The data folders of the running program (needs the application object).
DataDirs data_dirs();

// The data folders for a program living in `program_dir`.
DataDirs data_dirs_for(const QString& program_dir);

// The trimmed text of the first readable, valid UTF-8, non-blank "VERSION" among: the package
// data folder, the program folder's parent, the program folder. "unknown" when none yields text.
// A file over 64 KiB, or whose text is longer than a version text can be (kMaxVersionLength
// characters once trimmed), is passed over, whatever size the file system reports for it; so is
// anything but a regular file (a FIFO, a device, a folder), without waiting on it.
QString read_version(const DataDirs& dirs);

// `parts` joined under the package data folder when it exists, else under the program folder.
// The file system is not consulted.
QString resource_path(const DataDirs& dirs, const QStringList& parts);

// The longest version text taken.
inline constexpr int kMaxVersionLength = 256;

// The picture in the image file at `path`, made no larger than `largest` pixels on either side,
// in its proportions. A null image when the file holds no picture, or one of more pixels than a
// moment's work reads (a 4096 x 4096 picture is the largest), so that a huge picture neither
// stalls the window nor reaches the platform.
// Only a regular file of at most 64 MiB is read: a FIFO, a device or a folder in its place is no
// picture, and is never waited on.
QImage read_image(const QString& path, int largest);

}  // namespace resources
