#include "services/FtpClient.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QDir>
#include <QProgressBar>
#include <QSaveFile>

#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "shell/modServerAddressUtil.h"

namespace services {

namespace {

constexpr long kConnectTimeoutSeconds = 15;
// A transfer that moves fewer than 1 byte per second for this long is given up.
constexpr long kStallSeconds = 60;

// The module state: the session (an easy handle, which keeps the control connection open between
// calls) and the address it is connected to.
struct Session {
    CURL* handle = nullptr;
    bool connected = false;
    QByteArray base;  // "ftp://host:port"
    QByteArray user, password;
    bool passive = false;
} g_ftp;

// A remote path as the server expects it: its CP949 bytes, percent-encoded for the address
// (folder separators kept).
QByteArray RemoteUrlPath(const QString& path) {
    QByteArray bytes = platform::ToAnsi(path);
    if (!bytes.startsWith('/')) bytes.prepend('/');
    return bytes.toPercentEncoding("/");
}

size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void ApplyConnection(CURL* h, const QByteArray& url) {
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, g_ftp.user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, g_ftp.password.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    // Active mode: the server connects back to the address of the control connection.
    curl_easy_setopt(h, CURLOPT_FTPPORT, g_ftp.passive ? nullptr : "-");
    // Requests without a transfer report the file's headers as data: not wanted anywhere.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
}

void WarnWithNumber(const QString& text, long number) {
    platform::MsgWarn(text + QStringLiteral("\r\n오류번호: ") + QString::number(number));
}

struct Download {
    CURL* handle = nullptr;
    QSaveFile* file = nullptr;
    QProgressBar* bar = nullptr;
    QByteArray pending;  // bytes of the block being gathered
    bool started = false;
    qint64 written = 0;
    bool writeFailed = false;

    void Step() {
        if (!bar) return;
        if (bar->value() < bar->maximum())
            bar->setValue(bar->value() + 1);
        else
            bar->setValue(0);
    }
    bool WriteBlock(const char* data, qsizetype n) {
        if (file->write(data, n) != n) {
            writeFailed = true;
            return false;
        }
        written += n;
        return true;
    }
};

size_t ReceiveBlocks(char* data, size_t size, size_t count, void* target) {
    auto* d = static_cast<Download*>(target);
    const size_t n = size * count;
    if (!d->started) {
        d->started = true;
        curl_off_t total = -1;
        curl_easy_getinfo(d->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        const qint64 blocks = total > 0 ? total / kFtpBlockSize : 0;
        if (d->bar && blocks > 0) d->bar->setMaximum(int(qMin<qint64>(blocks, kFtpMaxProgress)));
    }
    d->pending.append(data, qsizetype(n));
    qsizetype at = 0;
    while (d->pending.size() - at >= kFtpBlockSize) {
        if (!d->WriteBlock(d->pending.constData() + at, kFtpBlockSize)) return 0;
        d->Step();
        at += kFtpBlockSize;
    }
    d->pending.remove(0, at);
    return n;
}

}  // namespace

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

bool FTP_IsOpen() {
    return g_ftp.connected;
}

bool FTP_Open(const QString& serverName, const QString& userName, const QString& password,
              int serverPort, int passive) {
    FTP_Close();
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    g_ftp.handle = initialised ? curl_easy_init() : nullptr;
    if (!g_ftp.handle) {
        WarnWithNumber(QStringLiteral("인터넷 세션 열기 실패!"), CURLE_FAILED_INIT);
        return false;
    }
    g_ftp.passive = passive == 1;
    // The account goes in CP949 like the remote names: the servers keep Korean names in it.
    g_ftp.user = platform::ToAnsi(userName);
    g_ftp.password = platform::ToAnsi(password);
    // The address comes from the subscriber's options: only a host name or address may become
    // the host of the URL (no user part, path or second address).
    const QString host = serverName.trimmed();
    CURLcode rc = CURLE_URL_MALFORMAT;
    if (!host.isEmpty() && !host.contains(u':') && shell::IsServerHostText(host) &&
        serverPort > 0 && serverPort <= 65535) {
        g_ftp.base = QByteArray("ftp://") + host.toLatin1() + ':' + QByteArray::number(serverPort);
        // Signing in without a transfer proves the connection; the handle keeps it open.
        ApplyConnection(g_ftp.handle, g_ftp.base + '/');
        curl_easy_setopt(g_ftp.handle, CURLOPT_NOBODY, 1L);
        rc = curl_easy_perform(g_ftp.handle);
    }
    if (rc != CURLE_OK) {
        WarnWithNumber(QStringLiteral("서버 접속 실패!"), rc);
        FTP_Close();
        return false;
    }
    g_ftp.connected = true;
    return true;
}

void FTP_Close() {
    if (g_ftp.handle) curl_easy_cleanup(g_ftp.handle);
    g_ftp.handle = nullptr;
    g_ftp.connected = false;
    g_ftp.base.clear();
    g_ftp.user.clear();
    g_ftp.password.clear();
}

QString FTP_FindFile(const QString& searchFile, int nameOnly) {
    if (!g_ftp.connected) return QString("");
    ApplyConnection(g_ftp.handle, g_ftp.base + RemoteUrlPath(searchFile));
    curl_easy_setopt(g_ftp.handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(g_ftp.handle, CURLOPT_FILETIME, 1L);
    if (curl_easy_perform(g_ftp.handle) != CURLE_OK) return QString("");
    curl_off_t size = -1;
    curl_off_t when = -1;
    curl_easy_getinfo(g_ftp.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    curl_easy_getinfo(g_ftp.handle, CURLINFO_FILETIME_T, &when);
    if (size < 0) return QString("");  // a folder, not a file
    const QString name = searchFile.mid(searchFile.lastIndexOf(u'/') + 1);
    if (nameOnly == -1) return name;
    if (name.isEmpty()) return QString("");
    // The server reports the time in UTC; it is written as reported.
    const QDateTime t = when >= 0 ? QDateTime::fromSecsSinceEpoch(qint64(when), Qt::UTC)
                                  : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    return name + QLatin1Char(';') + QString::number(qint32(quint32(quint64(size) & 0xFFFFFFFFu))) +
           QLatin1Char(';') + t.toString(QStringLiteral("yyyyMMddHHmm"));
}

bool FTP_DownLoad(const QString& remoteFile, const QString& localDir, const QString& localName,
                  QProgressBar* progressBar, int silent) {
    QString name = localName;
    if (name.isEmpty()) {
        const qsizetype slash = remoteFile.lastIndexOf(u'/');
        if (slash < 0) {
            platform::MsgBox(QStringLiteral("파일명을 알수 없습니다."));
            return false;
        }
        name = remoteFile.mid(slash + 1);
    }
    // The file stays inside its folder, whatever name the server or the notice gives it.
    if (!IsPlainFileName(name)) {
        platform::MsgBox(QStringLiteral("파일명을 알수 없습니다."));
        return false;
    }
    if (!g_ftp.connected) {
        if (!silent) platform::MsgWarn(QStringLiteral("FTP서버에 저장된 파일을 찾을 수 없습니다."));
        return false;
    }
    const QString target = QDir(localDir).filePath(name);
    // The new copy is written beside the old one and takes its place only when complete.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        platform::ErrBox(platform::AppError(75, QStringLiteral("FTP_DownLoad"), file.errorString()),
                         QStringLiteral("FTP_DownLoad of Module modFTP"));
        return false;
    }
    if (progressBar) progressBar->setValue(0);
    Download d;
    d.handle = g_ftp.handle;
    d.file = &file;
    d.bar = progressBar;
    ApplyConnection(g_ftp.handle, g_ftp.base + RemoteUrlPath(remoteFile));
    curl_easy_setopt(g_ftp.handle, CURLOPT_WRITEFUNCTION, &ReceiveBlocks);
    curl_easy_setopt(g_ftp.handle, CURLOPT_WRITEDATA, &d);
    const CURLcode rc = curl_easy_perform(g_ftp.handle);
    curl_off_t expected = -1;
    curl_easy_getinfo(g_ftp.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);

    if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_REMOTE_ACCESS_DENIED ||
        rc == CURLE_FTP_COULDNT_RETR_FILE) {
        file.cancelWriting();
        if (!silent) platform::MsgWarn(QStringLiteral("FTP서버에 저장된 파일을 찾을 수 없습니다."));
        return false;
    }
    if (d.writeFailed || rc == CURLE_WRITE_ERROR) {
        const QString why = file.errorString();
        file.cancelWriting();
        platform::ErrBox(platform::AppError(75, QStringLiteral("FTP_DownLoad"), why),
                         QStringLiteral("FTP_DownLoad of Module modFTP"));
        return false;
    }
    // The last part block.
    if (rc == CURLE_OK && !d.pending.isEmpty() &&
        !d.WriteBlock(d.pending.constData(), d.pending.size())) {
        const QString why = file.errorString();
        file.cancelWriting();
        platform::ErrBox(platform::AppError(75, QStringLiteral("FTP_DownLoad"), why),
                         QStringLiteral("FTP_DownLoad of Module modFTP"));
        return false;
    }
    if (rc != CURLE_OK || (expected >= 0 && d.written != qint64(expected))) {
        file.cancelWriting();
        platform::MsgWarn(QStringLiteral("FTP파일 읽기에 실패했습니다."));
        return false;
    }
    if (!file.commit()) {
        platform::ErrBox(platform::AppError(75, QStringLiteral("FTP_DownLoad"), file.errorString()),
                         QStringLiteral("FTP_DownLoad of Module modFTP"));
        return false;
    }
    platform::MakePrivateFile(target);
    return true;
}

}  // namespace services
