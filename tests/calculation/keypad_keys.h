#pragma once

#include <QString>
#include <QtGlobal>

#include "entry.h"
#include "keypad.h"

// A text written in UTF-8, as the keys' glyphs are in the sources.
inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The keypad key labelled `label`; a label of no key fails the test.
inline const KeypadKey& key(const QString& label) {
    const KeypadKey* found = entry::find_key(label);
    if (!found) qFatal("no key is labelled %s", qPrintable(label));
    return *found;
}
