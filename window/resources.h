#pragma once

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
QString read_version(const DataDirs& dirs);

// `parts` joined under the package data folder when it exists, else under the program folder.
// The file system is not consulted.
QString resource_path(const DataDirs& dirs, const QStringList& parts);

}  // namespace resources
