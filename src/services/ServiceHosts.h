#pragma once
// The operator's service hosts. Each has a built-in name; the server address list can name
// another host for it under an entry of that same name (so a test or a moved service is reached
// without a new build).
#include <QString>

namespace services {

// Built-in host names of the operator's services.
inline constexpr const char* kSmsHostName = "sms.pelmora.co.kr";      // the SMS web service
inline constexpr const char* kWebHostName = "www.pelmora.co.kr";      // home page, remote support
inline constexpr const char* kPostCodeHostName = "app.pelmora.co.kr";  // the post-code pages

// The host of the address list entry named builtInName, or builtInName itself when the list has
// no such entry or names something that is not a plain host (and port).
QString ServiceHost(const char* builtInName);

}  // namespace services
