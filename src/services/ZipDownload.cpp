/*
 * Downloads zip archives over HTTP with libcurl, unpacks them with libzip and puts the finished
 * files in place by rename. FetchProvinceFiles drives the run: for each tag it builds the address
 * from the base URL, fetches the archive, unpacks it into the database folder and deletes it. Both
 * the download and the unpack write to temporary files in the target's own folder and then hand
 * them to ReplaceFile. The base URL is process-wide state, so an override has to be set before the
 * run starts.
 */
#include "services/ZipDownload.h"

#include <curl/curl.h>
#include <stdio.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>
#include <vector>

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "services/ZipDb.h"

namespace services {

namespace {

QString g_baseUrl;

// These are long because curl_easy_setopt is variadic and reads numeric options as long; an int
// could be passed with the wrong width.
constexpr long kConnectTimeoutSeconds = 30;
// A transfer that brings less than this many bytes a second for the stall time is given up; a
// whole-file time-out would cut off large provinces on slow lines.
constexpr long kLowSpeedBytes = 1;
constexpr long kStallSeconds = 60;

// Curl takes a return value other than the byte count it offered as a write error and ends the
// transfer, so a short write, as on a full disk, returns 0.
size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto* f = static_cast<QFile*>(user);
    const qint64 n = qint64(size * count);
    return f->write(data, n) == n ? size_t(n) : 0;
}

// POSIX rename puts the new file over an existing one in a single step, which QFile::rename
// refuses to do. Both names must be on one file system, hence the temporary files beside their
// targets.
bool ReplaceFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

QString ZipArchiveBaseUrl() {
    if (!g_baseUrl.isEmpty()) return g_baseUrl;
    return QStringLiteral("http://") + QString::fromLatin1(kZipDbServer) + QStringLiteral("/download/zipcode2/db/");
}

void SetZipArchiveBaseUrl(const QString& url) { g_baseUrl = url; }

// Nothing adds a slash between base and tag, so an override must end in one: a base ending in
// "/db/" and the tag " 11 " give an address ending in "/db/11.zip".
QString ZipArchiveUrl(const QString& tag) { return ZipArchiveBaseUrl() + tag.trimmed() + QStringLiteral(".zip"); }

bool DownloadToFile(const QString& url, const QString& file, QString* error) {
    // Runs once per process, on the first call; a failed start is remembered and later calls do
    // not try again.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (file.isEmpty()) {
        if (error) *error = QStringLiteral("no file to download into");
        return false;
    }
    CURL* curl = initialised ? curl_easy_init() : nullptr;
    if (!curl) {
        if (error) *error = QStringLiteral("the HTTP client cannot be started");
        return false;
    }
    // Removed by its destructor on each early return below, so a failed transfer leaves no partial
    // file.
    QTemporaryFile part(QFileInfo(file).absolutePath() + QStringLiteral("/.download-XXXXXX"));
    if (!part.open()) {
        if (error) *error = part.errorString();
        curl_easy_cleanup(curl);
        return false;
    }
    const QByteArray address = url.toUtf8();
    char curlError[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Turns a status of 400 or more into an error code, so the server's error page is not stored
    // as the archive.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<QFile*>(&part));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    const CURLcode rc = curl_easy_perform(curl);
    // Statuses under 400 can still end with CURLE_OK, so the class is tested too: 304 / 100 is 3
    // and is refused, 200 / 100 is 2 and passes. The status has to be read before the handle is
    // freed.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // A body cut short (fewer bytes than announced) is CURLE_PARTIAL_FILE; any error keeps the
    // old file.
    if (rc != CURLE_OK || status / 100 != 2 || !part.flush()) {
        if (error)
            *error = rc != CURLE_OK ? QString::fromUtf8(curlError[0] ? curlError : curl_easy_strerror(rc))
                                    : QStringLiteral("HTTP status %1").arg(status);
        return false;
    }
    part.close();
    if (!ReplaceFile(part.fileName(), file)) {
        if (error) *error = QStringLiteral("%1 cannot be replaced").arg(file);
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

// Parts are compared whole, so "a..b" passes, while "a\..\b" splits into a, .. and b and is
// refused, even though it would resolve to a place inside the folder.
bool SafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':')) return false;  // a drive, "C:..."
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part == QStringLiteral("..")) return false;
    return true;
}

// Works in three passes: check the names, extract to temporary files, rename. A name refused in
// the first pass returns before any folder or file is made.
UnpackResult UnpackArchive(const QString& zipPath, const QString& destDir, QStringList* written, QString* error) {
    if (written) written->clear();
    if (destDir.isEmpty()) {
        if (error) *error = QStringLiteral("no folder to unpack into");
        return UnpackResult::Failed;
    }
    int zerr = 0;
    std::unique_ptr<zip_t, ZipCloser> za(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &zerr));
    if (!za) {
        if (error) {
            zip_error_t e;
            zip_error_init_with_code(&e, zerr);
            *error = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
        }
        return UnpackResult::Failed;
    }
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);

    // The archive index is kept because folder entries are left out: with "d/" at 0 and "d/a.mdb"
    // at 1, entries[0] has index 1.
    struct Entry {
        zip_uint64_t index;
        QString target;  // "" for a folder entry
    };
    std::vector<Entry> entries;
    QStringList folders;
    for (zip_int64_t i = 0; i < n; ++i) {
        // libzip hands the name back as UTF-8 after guessing its encoding. A null name becomes
        // empty, which SafeEntryName refuses.
        const char* raw = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(raw ? raw : "");
        if (!SafeEntryName(name)) {
            if (error) *error = QStringLiteral("the archive entry \"%1\" would leave the folder").arg(name);
            return UnpackResult::Unsafe;
        }
        QString rel = name;
        rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString target = QDir::cleanPath(destDir + QLatin1Char('/') + rel);
        if (rel.endsWith(QLatin1Char('/'))) {
            folders << target;
        } else {
            entries.push_back({zip_uint64_t(i), target});
            folders << QFileInfo(target).absolutePath();
        }
    }

    // Every entry is written in full to a temporary file beside its target first.
    std::vector<std::unique_ptr<QTemporaryFile>> parts;
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        parts.clear();  // removes the temporary files
        return UnpackResult::Failed;
    };
    for (const QString& f : folders)
        if (!platform::MakePrivateFolder(f)) return fail(QStringLiteral("%1 cannot be created").arg(f));
    std::vector<char> buf(1 << 16);
    for (const Entry& e : entries) {
        auto part = std::make_unique<QTemporaryFile>(QFileInfo(e.target).absolutePath() + QStringLiteral("/.unzip-XXXXXX"));
        if (!part->open()) return fail(part->errorString());
        zip_file_t* zf = zip_fopen_index(za.get(), e.index, 0);
        if (!zf) return fail(QString::fromUtf8(zip_strerror(za.get())));
        bool ok = true;
        zip_int64_t got;
        // On a failed write got stays positive, which lets the return below choose between the
        // file's message and the archive's.
        while ((got = zip_fread(zf, buf.data(), buf.size())) > 0)
            if (part->write(buf.data(), got) != got) {
                ok = false;
                break;
            }
        if (got < 0) ok = false;  // a damaged entry (its checksum is tested at its end)
        // Copied before zip_fclose, which frees the handle that owns the text.
        const QString zipWhy = QString::fromUtf8(zip_file_strerror(zf));
        zip_fclose(zf);
        if (!ok || !part->flush()) return fail(got < 0 ? zipWhy : part->errorString());
        part->close();
        parts.push_back(std::move(part));
    }
    // parts and entries run in step: the loop above pushed one part for each entry, or returned.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!ReplaceFile(parts[i]->fileName(), entries[i].target))
            return fail(QStringLiteral("%1 cannot be replaced").arg(entries[i].target));
        parts[i]->setAutoRemove(false);
        if (written) *written << entries[i].target;
    }
    return UnpackResult::Ok;
}

ZipDbRunResult FetchProvinceFiles(const QStringList& tags, bool wholeRun, const std::function<void(int)>& progress) {
    using namespace platform;
    ZipDbRunResult result;
    const QString folder = ZipDbFolder();
    for (int i = 0; i < tags.size(); ++i) {
        const QString tag = tags[i].trimmed();
        const QString archive = ProvinceArchive(tag);
        if (!DownloadToFile(ZipArchiveUrl(tag), archive)) {
            result.notFetched << tag;
            if (wholeRun) continue;
            MsgBox(tag + QStringLiteral(".zip") + QStringLiteral(" 파일이 존재하지 않습니다.") +
                       QStringLiteral("\r\n\r\nHalvern에 연락을 주세요!"),
                   vbExclamation);
            result.stopped = true;
            return result;
        }
        // Receives the files put in place; for an installed "x/A.mdb" the last four characters are
        // cut and "x/A.sqlite" is deleted.
        QStringList written;
        if (QFileInfo::exists(archive) && UnpackArchive(archive, folder, &written) == UnpackResult::Ok) {
            // The searchable copy of a replaced file is made again when it is next opened.
            for (const QString& f : written)
                if (f.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
                    QFile::remove(f.left(f.size() - 4) + QStringLiteral(".sqlite"));
            result.installed << tag;
        } else {
            MsgBox(QStringLiteral("우편번호 최신 업데이트 실패하였습니다."), vbExclamation);
            result.notFetched << tag;
        }
        QFile::remove(archive);
        // Reports the position in tags, not a count of successes: if the second of three cannot be
        // fetched in a whole run, the calls are 1 and 3.
        if (progress) progress(i + 1);
    }
    return result;
}

}  // namespace services
