// The JSON reader on any text: it must come back (no crash, no hang), and what the writer makes
// of its result must read back to the same text.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "shell/Json.h"

namespace {

// The empty value is written as nothing, which does not read back; the round trip holds for
// documents without it.
bool HasEmpty(const shell::JsonValue& v) {
    if (v.IsEmpty()) return true;
    if (v.IsDictionary()) {
        for (const QString& key : v.Keys())
            if (HasEmpty(v.Item(key))) return true;
    } else if (v.IsCollection()) {
        for (int i = 1; i <= v.Count(); ++i)
            if (HasEmpty(v.Item(i))) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const shell::JsonValue v = shell::ParseJSON(text);
    if (!v.IsObject()) return 0;
    const QString written = shell::WriteJSON(v);
    if (HasEmpty(v)) return 0;
    const shell::JsonValue back = shell::ParseJSON(written);
    if (!(back == v) || shell::WriteJSON(back) != written) abort();
    return 0;
}
