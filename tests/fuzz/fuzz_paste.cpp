// Arbitrary text pasted onto an arbitrary display. The first bytes press keypad keys (a result
// among them), the rest is the pasted text in UTF-8: the paste must be taken or refused, never
// crash, and a taken paste must leave a display text of the display's own form within its length.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "calculation.h"
#include "keypad.h"
#include "paste.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Calculation calculation;
    std::size_t at = 0;
    // Keys until a byte of 0xFF: each byte picks one of the 25 keys.
    while (at < size && data[at] != 0xFF && at < 32) calculation.press(kKeypad[data[at++] % kKeypad.size()]);
    if (at < size) ++at;
    const QString pasted = QString::fromUtf8(reinterpret_cast<const char*>(data + at), int(size - at));
    const QString before = calculation.text();
    const Calculation::Outcome outcome = calculation.paste(pasted, QString());
    if (outcome.show == Calculation::Outcome::Show::box) {
        if (calculation.text() != before) std::abort();  // a refusal changes nothing
        return 0;
    }
    if (calculation.text().size() > pasted::kMaxExpressionLength) std::abort();
    calculation.press(kKeypad[22]);  // "=" evaluates whatever was written, failing or not
    return 0;
}
