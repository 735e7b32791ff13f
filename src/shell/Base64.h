#pragma once
// Base64 (standard alphabet, "=" padding, no line breaks) of short texts kept in settings. Every
// character stands for one byte: its code in the Korean ANSI code page. Both operations report a
// fault in the procedure's error box and answer "".
#include <QString>

namespace shell {

QString EncodeStr(const QString& text);
// Decodes whole groups of four; characters after the last whole group are checked but ignored.
QString DecodeStr(const QString& text);

}  // namespace shell
