// The Base64 decoder on any text, and the round trip of encoding ASCII text.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "shell/Base64.h"

// Aborts if decoding lengthens arbitrary Latin-1 text, or if its 7-bit form does not survive
// encoding and decoding without a message box.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::SilentMessages& boxes = fuzzing::Silence();
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = shell::DecodeStr(text);
    if (decoded.size() > text.size()) abort();

    QString ascii = text;
    for (QChar& c : ascii) c = QChar(c.unicode() & 0x7F);
    // Taken after the first decode, so boxes raised by arbitrary input do not count against the
    // round trip.
    const int before = boxes.shown;
    const QString encoded = shell::EncodeStr(ascii);
    // Integer division rounds up to whole groups: 4 characters need (4 + 2) / 3 * 4 = 8, none need
    // 0.
    if (boxes.shown != before || encoded.size() != (ascii.size() + 2) / 3 * 4) abort();
    if (shell::DecodeStr(encoded) != ascii || boxes.shown != before) abort();
    return 0;
}
