#pragma once
// The product-picture download helper (module modPullwren): the FTP parameters are handed over
// in the per-user settings store (application "Pullwren", section "Config", key "Param") and the
// helper program beside the client is started.
#include <QString>

namespace services {

// Every UTF-16 code unit as its two bytes, low byte first, each as two upper-case hexadecimal
// digits ("a" is 6100, "가" 00AC).
QString StrToUniHex(const QString& text);
// The eight values joined by ";" (an empty localDir is the program's folder).
QString PullwrenParamText(const QString& host, const QString& user, const QString& pwd, int port,
                          int passive, const QString& remotePath, const QString& localDir,
                          const QString& lastUpdate);
// The stored value: Base64 of StrToUniHex of the parameter text.
QString PullwrenParamValue(const QString& paramText);
// The helper's path: the program folder and the helper's name in the platform's form.
QString PullwrenPath();

// Stores the parameter value and starts the helper (directly, no shell; params split into its
// arguments); with wait, returns when it has ended. Without the helper: the information box,
// nothing stored, nothing started.
void RunPullwren(const QString& host, const QString& user, const QString& pwd, int port, int passive,
                 const QString& remotePath, const QString& localDir, const QString& lastUpdate,
                 const QString& params, int wait);

}  // namespace services
