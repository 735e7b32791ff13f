/*
 * Keeps a list of named servers in a JSON cache file and looks up the host for a label.
 * RefreshServerAddrList sends the cached version to the address service and replaces the cache
 * only when the answer reports success and holds a dictionary. It does not touch g_list, which the
 * lookups read, so LoadServerAddrList has to follow it, as in Main, before GetServerHost can see a
 * new answer. IsServerHostText is a separate test that the caller applies before storing a host in
 * config.ini.
 */
#include "shell/modServerAddressUtil.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "shell/Json.h"

namespace shell {

namespace {

JsonValue g_list;  // the loaded list; empty until LoadServerAddrList finds a cache

constexpr long kConnectTimeoutSeconds = 5;
// Covers the whole transfer with connecting included, so the two limits do not add up to 20
// seconds.
constexpr long kRequestTimeoutSeconds = 15;

// libcurl may call this several times for one answer, so each piece is appended. Returning less
// than the size received would make it abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// A blocking GET; the HTTP status, or 0 when no answer came.
long HttpGet(const QString& url, QByteArray& body) {
    // Runs once per process, on the first request; if it fails, later calls answer 0 without
    // trying again.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return 0;
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestTimeoutSeconds);
    // A service on this machine is reached directly even when the environment names a proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Redirects are followed, as the desktop's HTTP request object does, over HTTP(S) only.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Stays 0 when the transfer fails, even if part of the body has arrived, so callers must check
    // the status before using the body. After redirects it is the status of the last answer.
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status;
}

// Keeps a value from breaking up the query string: "a&b" becomes "a%26b".
QString Encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The cached list's version; "" when the cache cannot be read as a list.
QString CachedVersion(const QString& path) {
    if (!FileExists(path)) return QString("");
    const JsonValue cache = ParseJSON(ReadUtf8File(path));
    if (!cache.IsDictionary()) return QString("");
    try {
        return cache.Item(QStringLiteral("ver")).ToText();
    } catch (const platform::AppError&) {
        return QString("");
    }
}

}  // namespace

QString ServerAddrCachePath() {
    return platform::DataPath(QStringLiteral("server_address_setting.json"));
}

// Empty values are left out: version "12" alone gives "?ver=12", user "u1" alone "?user=u1", and
// both "?ver=12&user=u1".
QString ServerAddrServiceUrl(const QString& version, const QString& user) {
    QString url =
        QStringLiteral("http://") +
        platform::ConfigValue(QStringLiteral("addressservice"), QStringLiteral("host")).trimmed() +
        QStringLiteral("/serverinfo/server-address-checker.php");
    if (!version.isEmpty()) url += QStringLiteral("?ver=") + Encoded(version);
    if (!user.isEmpty())
        url += (version.isEmpty() ? QStringLiteral("?user=") : QStringLiteral("&user=")) +
               Encoded(user);
    return url;
}

void RefreshServerAddrList(const QString& user) {
    try {
        const QString path = ServerAddrCachePath();
        // A cache that does not read as a list counts as no version, so a good answer can
        // replace it.
        const QString version = CachedVersion(path);
        if (platform::ConfigValue(QStringLiteral("addressservice"), QStringLiteral("host"))
                .trimmed()
                .isEmpty())
            return;
        QByteArray body;
        if (HttpGet(ServerAddrServiceUrl(version, user), body) != 200) return;
        QString text = QString::fromUtf8(body);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        const JsonValue reply = ParseJSON(text);
        const JsonValue success = reply.Item(QStringLiteral("success"));
        // The kind is tested before the value is read, so a text "true" or a number 1 does not
        // count as success.
        if (success.kind() != JsonValue::Kind::Boolean || !success.AsBoolean()) return;
        // Only a list is cached; anything else would stand in the way of later answers.
        const JsonValue data = reply.Item(QStringLiteral("data"));
        if (!data.IsDictionary()) return;
        // The "ver" inside this object is what CachedVersion reads for the next request.
        WriteUtf8File(path, WriteJSON(data));
    } catch (const platform::AppError&) {
        // The refresh fails silently; the cache stays as it was.
    }
}

void LoadServerAddrList() {
    const QString path = ServerAddrCachePath();
    if (FileExists(path)) g_list = ParseJSON(ReadUtf8File(path));
}

QString GetServerHost(const QString& label) {
    if (!g_list.IsObject()) return QString("");
    const JsonValue servers = g_list.Item(QStringLiteral("servers"));
    const int n = servers.IsCollection() ? servers.Count() : 0;
    // Items of the collection are numbered from 1, so the loop runs up to and including n.
    for (int i = 1; i <= n; ++i) {
        const JsonValue entry = servers.Item(i);
        if (!entry.IsDictionary()) continue;
        bool match = false;
        try {
            match = entry.Item(QStringLiteral("name")).ToText() == label;
        } catch (const platform::AppError&) {
            // A name that does not read as text is no match.
        }
        if (!match) continue;
        // The first entry with the name decides: if its host does not read as text the answer is
        // "", and later entries of the same name are not tried.
        try {
            return entry.Item(QStringLiteral("host")).ToText();
        } catch (const platform::AppError&) {
            return QString("");
        }
    }
    return QString("");
}

// Splits at the first colon and tests both sides. For "db1:3306" the port is "3306" and end
// becomes 3, so the loop checks only "db1". A second colon falls into the port and fails the digit
// test, which rules out IPv6 addresses.
bool IsServerHostText(const QString& host) {
    qsizetype end = host.size();
    const qsizetype colon = host.indexOf(u':');
    if (colon >= 0) {
        const QString port = host.mid(colon + 1);
        // Five digits at most keep toInt within range; 99999 still converts and is then refused by
        // the limit below.
        if (port.isEmpty() || port.size() > 5) return false;
        for (QChar c : port)
            if (c < u'0' || c > u'9') return false;
        const int n = port.toInt();
        if (n < 1 || n > 65535) return false;
        end = colon;
    }
    // Refuses an empty text as well as a port without a host, such as ":3306".
    if (end == 0 || end > 253) return false;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = host[i].unicode();
        // Compares ASCII ranges because QChar's own letter test would also accept letters of other
        // scripts, such as Hangul.
        const bool alnum = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9');
        if (alnum) continue;
        if (i > 0 && (c == u'-' || c == u'.')) continue;
        return false;
    }
    return true;
}

bool FileExists(const QString& path) {
    // A folder of that name does not count as a file.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString ReadUtf8File(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        platform::MsgBox(QStringLiteral("파일 읽기 중 오류 발생: ") + f.errorString(),
                         platform::vbOKOnly);
        return QString("");
    }
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

void WriteUtf8File(const QString& path, const QString& text) {
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the old cache whole.
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    // Owner-only, as everything in the data folder where the cache lives.
    if (ok) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The chain stops at the first failure, so commit is reached only after both the mark and the
    // text were written.
    if (ok) ok = f.write("\xEF\xBB\xBF", 3) == 3 && f.write(text.toUtf8()) >= 0 && f.commit();
    if (!ok)
        platform::MsgBox(QStringLiteral("파일 저장 중 오류 발생: ") + f.errorString(),
                         platform::vbOKOnly);
}

}  // namespace shell
