// libcurl, loaded when the program first makes a transfer rather than when it starts: with its
// dependencies it maps some twenty libraries and more than 5 MiB, which the sign-in window never
// needs. The program is not linked with libcurl; these definitions of the calls it makes stand in
// for the library's own, load libcurl.so.4 on the first call and pass each call on. When the
// library cannot be loaded, the calls fail the way libcurl reports a failed set-up
// (CURLE_FAILED_INIT, no handle), which the callers already handle.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "platform/AppError.h"
#include "platform/OnDemand.h"

namespace {

struct CurlLib {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_reset)(CURL*);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

constexpr char kCurl[] = "libcurl.so.4";

template <class F>
void Resolve(const char* name, F& fn) {
    fn = reinterpret_cast<F>(platform::LibraryFunction(kCurl, name));
}

// The library's calls, or nullptr when it cannot be loaded. Loaded once; never unloaded.
const CurlLib* Lib() {
    static const CurlLib* lib = []() -> const CurlLib* {
        static CurlLib l;
        try {
            Resolve("curl_global_init", l.global_init);
            Resolve("curl_easy_init", l.easy_init);
            Resolve("curl_easy_setopt", l.easy_setopt);
            Resolve("curl_easy_perform", l.easy_perform);
            Resolve("curl_easy_getinfo", l.easy_getinfo);
            Resolve("curl_easy_reset", l.easy_reset);
            Resolve("curl_easy_cleanup", l.easy_cleanup);
            Resolve("curl_easy_strerror", l.easy_strerror);
            Resolve("curl_slist_append", l.slist_append);
            Resolve("curl_slist_free_all", l.slist_free_all);
        } catch (const platform::AppError&) {
            return nullptr;
        }
        return &l;
    }();
    return lib;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    const CurlLib* l = Lib();
    return l ? l->global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const CurlLib* l = Lib();
    return l ? l->easy_init() : nullptr;
}

}  // extern "C"

// The two calls that take a variable argument list are defined under the library's names with
// their option as a plain integer: va_start after a parameter of enumeration type is undefined
// in C++ (the enumeration is promoted when passed), while the calling convention passes both the
// same way, so callers compiled against libcurl's own declarations reach these unchanged.
CURLcode OnDemandEasySetopt(CURL* curl, unsigned option, ...) __asm__("curl_easy_setopt");
CURLcode OnDemandEasyGetinfo(CURL* curl, unsigned info, ...) __asm__("curl_easy_getinfo");

// The option's number says the type of its one argument, as in libcurl itself.
CURLcode OnDemandEasySetopt(CURL* curl, unsigned option_number, ...) {
    const CurlLib* l = Lib();
    if (!l) return CURLE_FAILED_INIT;
    const auto option = static_cast<CURLoption>(option_number);
    va_list ap;
    va_start(ap, option_number);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = l->easy_setopt(curl, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = l->easy_setopt(curl, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = l->easy_setopt(curl, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = l->easy_setopt(curl, option, va_arg(ap, curl_off_t));
    else
        rc = l->easy_setopt(curl, option, va_arg(ap, void*));
    va_end(ap);
    return rc;
}

extern "C" {

CURLcode curl_easy_perform(CURL* curl) {
    const CurlLib* l = Lib();
    return l ? l->easy_perform(curl) : CURLE_FAILED_INIT;
}

}  // extern "C"

// Every information item is written through the one pointer that follows.
CURLcode OnDemandEasyGetinfo(CURL* curl, unsigned info_number, ...) {
    const CurlLib* l = Lib();
    if (!l) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info_number);
    const CURLcode rc = l->easy_getinfo(curl, static_cast<CURLINFO>(info_number), va_arg(ap, void*));
    va_end(ap);
    return rc;
}

extern "C" {

void curl_easy_reset(CURL* curl) {
    if (const CurlLib* l = Lib()) l->easy_reset(curl);
}

void curl_easy_cleanup(CURL* curl) {
    if (const CurlLib* l = Lib()) l->easy_cleanup(curl);
}

const char* curl_easy_strerror(CURLcode code) {
    const CurlLib* l = Lib();
    return l ? l->easy_strerror(code) : "libcurl.so.4 could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const CurlLib* l = Lib();
    return l ? l->slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (const CurlLib* l = Lib()) l->slist_free_all(list);
}

}  // extern "C"
