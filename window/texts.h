#pragma once

#include <QString>

// The fixed texts of the Guide and Controls boxes and the About window.
namespace texts {

// The program's name as the window and the About window show it.
QString product_name();

QString guide();
QString controls();
// The About window's info text for the given version text.
QString about_info(const QString& version);

}  // namespace texts
