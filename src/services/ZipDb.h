#pragma once
// The province post-code databases of the local address search: one Access file per province
// in the data folder's "DBS" folder, searched through an indexed SQLite copy kept beside it (made
// again whenever the Access file changes). This holds the province table, the connection of one
// province, the search statements (every typed text reaches them as a bound value), the test for
// old data, the address texts of a found record and the split of a chosen address.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

struct sqlite3;

namespace services {

// ---- provinces ----
inline constexpr int kProvinceCount = 17;
struct Province {
    int no;
    const char* caption;  // UTF-8
    const char* tag;
};
const std::array<Province, kProvinceCount>& Provinces();
QString ProvinceCaption(int no);
QString ProvinceTag(int no);
// The tag of a caption; "" for a caption that names no province (the list entry "전체").
QString TagOfCaption(const QString& caption);
QString CaptionOfTag(const QString& tag);
// The province number of a tag, -1 when none.
int ProvinceOfTag(const QString& tag);

// The database folder (created owner-only when missing; "" when it cannot be made) and the
// files of a province in it.
QString ZipDbFolder();
QString ProvinceFile(const QString& tag);     // <tag>.mdb
QString ProvinceArchive(const QString& tag);  // <tag>.zip
QString ProvinceCopy(const QString& tag);     // <tag>.sqlite, the searchable copy of the .mdb
bool ProvinceInstalled(const QString& tag);   // the .mdb exists

// ---- one province's connection ----
// An error as the engine reports it.
struct PostDbError {
    int number = 0;
    QString description;
};

class PostDb {
  public:
    // mdbPath: the province's Access file; its copy is mdbPath with ".sqlite" in place of ".mdb".
    explicit PostDb(QString mdbPath);
    ~PostDb();
    PostDb(const PostDb&) = delete;
    PostDb& operator=(const PostDb&) = delete;

    // Makes the copy when it is missing or older than the Access file, then opens it read-only.
    bool Open(PostDbError* err = nullptr);
    bool IsOpen() const { return db_ != nullptr; }
    void Close();
    sqlite3* Handle() const { return db_; }
    QString MdbPath() const { return mdbPath_; }
    QString CopyPath() const;

    // Opens an existing SQLite file as it is, without an Access file behind it (tests and
    // benchmarks build such files directly).
    static std::unique_ptr<PostDb> OpenCopyOnly(const QString& sqlitePath);

  private:
    QString mdbPath_;
    QString copyPath_;
    sqlite3* db_ = nullptr;
};

// Empty Post and PostVer tables as a province copy has them, with the indexes of the searched
// columns unless indexes is false (a bulk load builds them afterwards with CreatePostIndexes).
void CreatePostTables(sqlite3* db, bool indexes = true);
void CreatePostIndexes(sqlite3* db);

// ---- the search ----
struct PostSearch {
    bool roadTab = false;   // road-name tab; else the parcel-number tab
    QString district;       // the district list's choice; "" or "전체" for all
    QString text;           // road box (road-name tab) or 읍/면/동 box (parcel-number tab)
    QString number;         // building number or parcel number
    QString buildingName;   // the tab's building-name box
};

// A statement with its bound values, in the order of the placeholders.
struct PostQuery {
    QString sql;
    QVariantList binds;
};
PostQuery BuildPostQuery(const PostSearch& s);

// Digits alone, blanks around them allowed.
bool IsNumericText(const QString& s);
// The building-number check: split at the first "-", each non-empty part numeric.
bool BuildingNumberValid(const QString& text);
// The parcel-number check: split at every "-", the first two non-empty parts numeric.
bool ParcelNumberValid(const QString& text);

struct PostRecord {
    QString post, sido, sigungu, hdong, bdong, eupmyeon, ri, san, jibunMain, jibunSub, road, underground,
        bldMain, bldSub, bulkName, bldName;
};
QString RoadAddress(const PostRecord& r);
QString ParcelAddress(const PostRecord& r);

// The most records one statement fills into the list.
inline constexpr int kPostRecordLimit = 32767;

enum class PostQueryResult { Ok, Failed, OldData };
// Runs a statement on a connection (null: none declared) and reads at most kPostRecordLimit
// records into out. A failure shows its box (an old-data failure shows none and answers OldData).
PostQueryResult OpenPostQuery(PostDb* db, const PostQuery& q, std::vector<PostRecord>* out);
// Runs a statement without boxes; the engine's error in err.
bool RunPostQuery(PostDb* db, const PostQuery& q, std::vector<PostRecord>* out, PostDbError* err);

// The districts (시군구) of a province file, each once, in order.
bool PostDistricts(PostDb* db, QStringList* out, PostDbError* err);

// True when the connection's data are older than the search expects: no version row, a version
// on or before 2015-08-07, or a test that fails itself.
bool IsOldPostDB(PostDb* db);

// A chosen address split into its head words and the rest.
struct ChosenAddress {
    QString head, rest;
};
ChosenAddress SplitChosenAddress(const QString& address, bool roadTab);

}  // namespace services
