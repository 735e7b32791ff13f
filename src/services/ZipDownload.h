#pragma once
// Fetching and installing province post-code files: each province's zip archive comes from the
// operator's main web server and is unpacked into the database folder. A file is replaced only
// by a complete one: a download or an unpack that fails leaves the old province file as it was,
// and zip entries whose names would leave the database folder are refused.
#include <QString>
#include <QStringList>
#include <functional>

namespace services {

// The operator's main web server, which serves the archives under /download/zipcode2/db/.
inline constexpr const char* kZipDbServer = "www.pelmora.co.kr";

// "http://" + server + "/download/zipcode2/db/"; tests point it at a stub (an empty text restores
// the built-in server).
QString ZipArchiveBaseUrl();
void SetZipArchiveBaseUrl(const QString& url);
// The archive address of a province (its tag trimmed of blanks).
QString ZipArchiveUrl(const QString& tag);

// Fetches url into file. The body is written beside the file first and takes the file's place
// only when it has arrived completely with a success status; otherwise the file is unchanged.
bool DownloadToFile(const QString& url, const QString& file, QString* error = nullptr);

// True when a zip entry name stays inside the folder it is unpacked into: relative, without ".."
// parts (a backslash counts as a separator too) and without a drive.
bool SafeEntryName(const QString& name);

enum class UnpackResult { Ok, Unsafe, Failed };
// Unpacks every file of the archive into destDir, replacing files of the same name. All entries
// are checked first and written to temporary files; only when every one is complete do they take
// their places. On Unsafe or Failed nothing in destDir has changed. written: the files put in place.
UnpackResult UnpackArchive(const QString& zipPath, const QString& destDir, QStringList* written = nullptr,
                           QString* error = nullptr);

// The fetch of the province files of a run, in order. Each province's archive is downloaded and
// unpacked into the database folder, and the archive deleted; an unpack that fails shows "우편번호
// 최신 업데이트 실패하였습니다." and the run goes on. A province that cannot be downloaded is
// skipped in a run of all provinces; in a run of chosen provinces it ends the run with a box that
// names its archive. progress(n) follows each province that was downloaded (n counts from 1).
struct ZipDbRunResult {
    QStringList installed;    // tags whose file was replaced
    QStringList notFetched;   // tags whose archive did not arrive or could not be unpacked
    bool stopped = false;     // a chosen province's archive was missing and the run ended
};
ZipDbRunResult FetchProvinceFiles(const QStringList& tags, bool wholeRun, const std::function<void(int)>& progress);

}  // namespace services
