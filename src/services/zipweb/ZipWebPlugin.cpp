// The entry point of the web post-code window's plugin (see services/ZipWebLoader.h).
#include <QtGlobal>

#include "services/zipweb/FrmZipcode_Daum.h"

extern "C" Q_DECL_EXPORT shell::ZipCodeForm* ordavo_new_zipcode_form() {
    return new services::FrmZipcode_Daum;
}
