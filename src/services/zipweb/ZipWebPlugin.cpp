// The entry point of the web post-code window's plugin (see services/ZipWebLoader.h).
#include <QString>
#include <QtGlobal>

#include "services/zipweb/FrmZipcode_Daum.h"

// host: the operator's host ("host" or "host:port") in UTF-8.
extern "C" Q_DECL_EXPORT shell::ZipCodeForm* ordavo_new_zipcode_form(const char* host) {
    return new services::FrmZipcode_Daum(QString::fromUtf8(host));
}
