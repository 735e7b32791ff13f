/*
 * Finds the files of each province, opens its SQLite copy, builds and runs the searches and
 * formats the results. PostDb::Open refreshes the copy through CopyAccessTables when needed;
 * BuildPostQuery turns the user's input into SQL with a list of bound values, and RunPostQuery
 * executes it on the open handle and fills PostRecord rows. OpenPostQuery wraps that run with
 * message boxes and uses IsOldPostDB to tell outdated data from other errors. RoadAddress and
 * ParcelAddress make one line from a record, and SplitChosenAddress cuts such a line in two.
 */
#include "services/ZipDb.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "services/ZipAccessImport.h"

namespace services {

namespace {

// The number of an entry must equal its position: ProvinceCaption and ProvinceTag index the array
// by it, and ProvinceOfTag returns it. The tag is also the stem of the province's file names.
const std::array<Province, kProvinceCount> kProvinces = {{
    {0, "서울특별시", "dbPost_Seoul"},
    {1, "경기도", "dbPost_Gyeonggi"},
    {2, "인천광역시", "dbPost_Incheon"},
    {3, "부산광역시", "dbPost_Busan"},
    {4, "대전광역시", "dbPost_Daejeon"},
    {5, "광주광역시", "dbPost_Gwangju"},
    {6, "대구광역시", "dbPost_Daegu"},
    {7, "울산광역시", "dbPost_Ulsan"},
    {8, "강원도", "dbPost_Gangwon"},
    {9, "경상남도", "dbPost_Gyeongsang2"},
    {10, "경상북도", "dbPost_Gyeongsang"},
    {11, "전라남도", "dbPost_Jeolla2"},
    {12, "전라북도", "dbPost_Jeolla"},
    {13, "충청남도", "dbPost_Chungcheong2"},
    {14, "충청북도", "dbPost_Chungcheong"},
    {15, "제주도", "dbPost_Jeju"},
    {16, "세종시", "dbPost_Sejong"},
}};

// The columns the searches compare, each indexed in the copy.
const QStringList& IndexedPostColumns() {
    static const QStringList cols = {QStringLiteral("우편번호"), QStringLiteral("시군구"), QStringLiteral("도로명"),
                                     QStringLiteral("행정동명"), QStringLiteral("법정동명"), QStringLiteral("읍면"),
                                     QStringLiteral("리명")};
    return cols;
}


bool Empty(const QString& s) { return s.isEmpty(); }
// A number column read as text: "" and 0 both count as none.
bool NonZero(const QString& s) { return !s.isEmpty() && s.toDouble() != 0; }

// A LIKE pattern that matches text literally: the engine's wildcards and the escape character
// in typed text stand for themselves.
QString LikeLiteral(const QString& text) {
    // 50%_a becomes 50\%\_a. This works only with the ESCAPE '\' clause that BuildPostQuery adds
    // to its LIKE conditions.
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) s += QLatin1Char('\\');
        s += c;
    }
    return s;
}

// SQLite turns numbers into text here, so a stored 0 comes back as "0" and NULL as an empty
// string. The text is copied because the next step invalidates the pointer.
QString Field(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

void Bind(sqlite3_stmt* st, int i, const QVariant& v) {
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        sqlite3_bind_int64(st, i, v.toLongLong());
    else
        sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

// A numeric text as a bound value: a whole number when it fits, else the digits (which then
// match nothing).
QVariant NumberValue(const QString& s) {
    bool ok = false;
    const qlonglong n = s.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(s.trimmed());
}

}  // namespace

// ---- provinces ----

const std::array<Province, kProvinceCount>& Provinces() { return kProvinces; }

QString ProvinceCaption(int no) {
    return no >= 0 && no < kProvinceCount ? QString::fromUtf8(kProvinces[no].caption) : QString();
}
QString ProvinceTag(int no) {
    return no >= 0 && no < kProvinceCount ? QString::fromLatin1(kProvinces[no].tag) : QString();
}
QString TagOfCaption(const QString& caption) {
    for (const Province& p : kProvinces)
        if (caption == QString::fromUtf8(p.caption)) return QString::fromLatin1(p.tag);
    return QString();
}
QString CaptionOfTag(const QString& tag) { return ProvinceCaption(ProvinceOfTag(tag)); }
int ProvinceOfTag(const QString& tag) {
    for (const Province& p : kProvinces)
        if (tag == QLatin1String(p.tag)) return p.no;
    return -1;
}

QString ZipDbFolder() { return platform::DataSubfolder(QStringLiteral("DBS")); }

namespace {
// A file of the database folder; "" when the folder cannot be made (never a path at the root).
QString InDbFolder(const QString& name) {
    const QString folder = ZipDbFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}
}  // namespace

QString ProvinceFile(const QString& tag) { return InDbFolder(tag + QStringLiteral(".mdb")); }
QString ProvinceArchive(const QString& tag) { return InDbFolder(tag + QStringLiteral(".zip")); }
QString ProvinceCopy(const QString& tag) { return InDbFolder(tag + QStringLiteral(".sqlite")); }
bool ProvinceInstalled(const QString& tag) { return !tag.isEmpty() && QFileInfo(ProvinceFile(tag)).isFile(); }

// ---- connection ----

PostDb::PostDb(QString mdbPath) : mdbPath_(std::move(mdbPath)) {
    // dbPost_Seoul.mdb gives dbPost_Seoul.sqlite, the name ProvinceCopy also builds. A path with
    // another ending keeps it and gets .sqlite added.
    copyPath_ = mdbPath_;
    if (copyPath_.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive)) copyPath_.chop(4);
    copyPath_ += QStringLiteral(".sqlite");
}

PostDb::~PostDb() { Close(); }

QString PostDb::CopyPath() const { return copyPath_; }

void PostDb::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// An open connection is closed first, so a repeated call starts anew. When the copy is stale and
// cannot be remade, the call fails rather than searching the old copy.
bool PostDb::Open(PostDbError* err) {
    Close();
    if (!mdbPath_.isEmpty() && !AccessCopyCurrent(mdbPath_, copyPath_)) {
        QString why;
        const QList<AccessTableCopy> tables = {{QStringLiteral("Post"), IndexedPostColumns()},
                                               {QStringLiteral("PostVer"), {}}};
        if (!CopyAccessTables(mdbPath_, copyPath_, tables, &why)) {
            if (err) *err = {SQLITE_CANTOPEN, why};
            return false;
        }
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(copyPath_).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        if (err) *err = {rc, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))};
        sqlite3_close(raw);
        return false;
    }
    // A locked file is retried for up to 30 seconds before SQLite reports busy.
    sqlite3_busy_timeout(raw, 30000);
    db_ = raw;
    return true;
}

// The empty mdbPath makes Open skip the check against an Access file, and the path derived from it
// is replaced before opening. A failed open gives null without a reason.
std::unique_ptr<PostDb> PostDb::OpenCopyOnly(const QString& sqlitePath) {
    auto db = std::make_unique<PostDb>(QString());
    db->copyPath_ = sqlitePath;
    if (!db->Open()) return nullptr;
    return db;
}

void CreatePostTables(sqlite3* db, bool indexes) {
    const QString sql = QStringLiteral(
        "CREATE TABLE Post (우편번호 TEXT COLLATE NOCASE, 시도 TEXT COLLATE NOCASE, 시군구 TEXT COLLATE NOCASE,"
        " 행정동명 TEXT COLLATE NOCASE, 법정동명 TEXT COLLATE NOCASE, 읍면 TEXT COLLATE NOCASE,"
        " 리명 TEXT COLLATE NOCASE, 산여부 INTEGER, 지번본번 INTEGER, 지번부번 INTEGER, 도로명 TEXT COLLATE NOCASE,"
        " 지하여부 INTEGER, 건물번호본번 INTEGER, 건물번호부번 INTEGER, 다량배달처명 TEXT COLLATE NOCASE,"
        " 시군구용건물명 TEXT COLLATE NOCASE);"
        " CREATE TABLE PostVer (ver TEXT COLLATE NOCASE);");
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (indexes) CreatePostIndexes(db);
}

void CreatePostIndexes(sqlite3* db) {
    QString sql;
    for (const QString& c : IndexedPostColumns())
        sql += QStringLiteral(" CREATE INDEX \"ix_Post_%1\" ON Post (%1);").arg(c);
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

// ---- search ----

bool IsNumericText(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^\\s*[0-9]+\\s*$"));
    return re.match(s).hasMatch();
}

// Cutting at the first dash alone leaves further dashes in the second part: 12-3 and 12- pass,
// 12-3-4 fails because "3-4" is not numeric.
bool BuildingNumberValid(const QString& text) {
    if (text.isEmpty()) return true;
    const int dash = text.indexOf(QLatin1Char('-'));
    const QString first = dash < 0 ? text : text.left(dash);
    const QString second = dash < 0 ? QString() : text.mid(dash + 1);
    return (first.isEmpty() || IsNumericText(first)) && (second.isEmpty() || IsNumericText(second));
}

bool ParcelNumberValid(const QString& text) {
    if (text.isEmpty()) return true;
    const QStringList parts = text.split(QLatin1Char('-'));
    // Pieces after the second are not looked at, so 12-3-x passes while 12-x fails. BuildPostQuery
    // likewise uses just the first two pieces.
    for (int i = 0; i < qMin(2, int(parts.size())); ++i)
        if (!parts[i].isEmpty() && !IsNumericText(parts[i])) return false;
    return true;
}

// WHERE 1=1 lets every condition start with AND. Each condition appends its placeholders and its
// values together, because RunPostQuery binds by position.
PostQuery BuildPostQuery(const PostSearch& s) {
    PostQuery q;
    QString& sql = q.sql;
    sql = QStringLiteral(
        "\n SELECT 우편번호, 시도, 시군구, 행정동명, 법정동명, 읍면, 리명, 산여부, 지번본번, 지번부번, 도로명, 지하여부,"
        " 건물번호본번, 건물번호부번, 다량배달처명, 시군구용건물명"
        "\n FROM Post WHERE 1=1");
    if (!s.district.isEmpty() && s.district != QStringLiteral("전체")) {
        sql += QStringLiteral("\n AND 시군구 = ? ");
        q.binds << s.district;
    }
    const QStringList numberParts = s.number.split(QLatin1Char('-'));
    // Leaves out an empty, missing or non-numeric part: 12-3 tests both columns, 12 accepts every
    // second number, and -3 tests the second column alone.
    auto numberCondition = [&](int part, const QString& column) {
        if (numberParts.size() > part && !numberParts[part].isEmpty() && IsNumericText(numberParts[part])) {
            sql += QStringLiteral("\n AND %1 = ? ").arg(column);
            q.binds << NumberValue(numberParts[part]);
        }
    };
    auto nameCondition = [&] {
        if (s.buildingName.isEmpty()) return;
        sql += QStringLiteral("\n AND 시군구용건물명 LIKE ? ESCAPE '\\'");
        q.binds << QStringLiteral("%") + LikeLiteral(s.buildingName) + QStringLiteral("%");
    };

    if (s.roadTab) {
        // Digits alone are taken as a post code and bound as text, which keeps a leading zero:
        // 06236 stays 06236.
        if (IsNumericText(s.text)) {
            sql += QStringLiteral("\n AND 우편번호 = ? ");
            q.binds << s.text.trimmed();
        } else if (!s.text.isEmpty()) {
            QString dotted = s.text;
            dotted.replace(QLatin1Char('.'), QStringLiteral("·"));
            // The road name must match in full, as typed or with each "." as a middle dot: 3.1로
            // also finds 3·1로. The brackets are needed because AND binds tighter than OR; without
            // them the second name would ignore the district.
            sql += QStringLiteral("\n AND (도로명 = ? \n or 도로명 = ?) ");
            q.binds << s.text << dotted;
        }
        numberCondition(0, QStringLiteral("건물번호본번"));
        numberCondition(1, QStringLiteral("건물번호부번"));
        nameCondition();
        // Sorting happens before RunPostQuery cuts the list at its limit, so the records kept are
        // the first in this order.
        sql += QStringLiteral(
            "\n ORDER BY 우편번호, 시도, 시군구, 도로명, 건물번호본번, 건물번호부번, 읍면, 리명, 법정동명, 지번본번, 지번부번;");
    } else {
        if (IsNumericText(s.text)) {
            sql += QStringLiteral("\n AND 우편번호 = ? ");
            q.binds << s.text.trimmed();
        } else if (!s.text.isEmpty()) {
            // Each name is matched from its start; the four tests share one prefix.
            const QString prefix = LikeLiteral(s.text) + QStringLiteral("%");
            sql += QStringLiteral(
                "\n AND (행정동명 LIKE ? ESCAPE '\\' or 법정동명 LIKE ? ESCAPE '\\'"
                " or 읍면 LIKE ? ESCAPE '\\' or 리명 LIKE ? ESCAPE '\\')");
            // One value for each of the four placeholders. 역삼 finds 역삼동 but not 신역삼동.
            q.binds << prefix << prefix << prefix << prefix;
        }
        numberCondition(0, QStringLiteral("지번본번"));
        numberCondition(1, QStringLiteral("지번부번"));
        nameCondition();
        sql += QStringLiteral(
            "\n ORDER BY 시도, 시군구, 법정동명, 읍면, 리명, 지번본번, 지번부번, 도로명, 건물번호본번, 건물번호부번;");
    }
    return q;
}

bool RunPostQuery(PostDb* db, const PostQuery& q, std::vector<PostRecord>* out, PostDbError* err) {
    // out may be null, in which case rows are only counted; after a failure it is empty.
    if (out) out->clear();
    if (!db || !db->IsOpen()) {
        if (err) *err = {SQLITE_MISUSE, QStringLiteral("the database is not open")};
        return false;
    }
    sqlite3* h = db->Handle();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = q.sql.toUtf8();
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        if (err) *err = {sqlite3_errcode(h), QString::fromUtf8(sqlite3_errmsg(h))};
        return false;
    }
    for (int i = 0; i < q.binds.size(); ++i) Bind(st, i + 1, q.binds[i]);
    int rc = SQLITE_DONE;
    int n = 0;
    // The limit is tested before stepping. Once n reaches it, rc still says SQLITE_ROW, so the
    // check after the loop must not take that for an error.
    while (n < kPostRecordLimit && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++n;
        if (!out) continue;
        PostRecord r;
        // The order must follow the SELECT list of BuildPostQuery, since the 16 columns are read
        // by position.
        QString* fields[] = {&r.post,   &r.sido,      &r.sigungu,     &r.hdong,  &r.bdong,  &r.eupmyeon,
                             &r.ri,     &r.san,       &r.jibunMain,   &r.jibunSub, &r.road, &r.underground,
                             &r.bldMain, &r.bldSub,   &r.bulkName,    &r.bldName};
        for (int i = 0; i < 16; ++i) *fields[i] = Field(st, i);
        out->push_back(std::move(r));
    }
    if (n < kPostRecordLimit && rc != SQLITE_DONE) {
        if (err) *err = {sqlite3_errcode(h), QString::fromUtf8(sqlite3_errmsg(h))};
        sqlite3_finalize(st);
        if (out) out->clear();
        return false;
    }
    sqlite3_finalize(st);
    return true;
}

// The order of the tests decides the answer: a missing table and a locked file are reported before
// the age of the data is looked at. A query that fails on old data, for instance for a missing
// column, gives OldData and leaves the message to the caller. A connection that is not open also
// ends there, since IsOldPostDB answers true for it.
PostQueryResult OpenPostQuery(PostDb* db, const PostQuery& q, std::vector<PostRecord>* out) {
    using namespace platform;
    if (!db) {
        MsgBox(QStringLiteral("Data Base MDB가 선언되지 않았습니다.") + QLatin1Char('\r') + q.sql, vbInformation,
               QStringLiteral("MDB 오류"));
        return PostQueryResult::Failed;
    }
    PostDbError err;
    if (RunPostQuery(db, q, out, &err)) return PostQueryResult::Ok;
    // The low byte of an extended result code is the primary one: 517 & 0xFF is 5, SQLITE_BUSY.
    const int primary = err.number & 0xFF;
    if (err.description.startsWith(QStringLiteral("no such table"))) {
        MsgBox(QStringLiteral("Jet Data Base Engine의 식을 확인하세요.") + QLatin1Char('\r') + q.sql, vbInformation,
               QStringLiteral("Query"));
        return PostQueryResult::Failed;
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        MsgBox(err.description + QLatin1Char('\r') + q.sql, vbInformation, QStringLiteral("MDB 오류"));
        return PostQueryResult::Failed;
    }
    if (IsOldPostDB(db)) return PostQueryResult::OldData;
    MsgBox(err.description + QLatin1Char('\r') + q.sql, vbInformation, QStringLiteral("ERROR"));
    return PostQueryResult::Failed;
}

// out must not be null. After a failure while stepping it keeps the districts read so far, so the
// result has to be checked.
bool PostDistricts(PostDb* db, QStringList* out, PostDbError* err) {
    out->clear();
    if (!db || !db->IsOpen()) {
        if (err) *err = {SQLITE_MISUSE, QStringLiteral("the database is not open")};
        return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db->Handle(), "SELECT DISTINCT 시군구 FROM Post ORDER BY 시군구", -1, &st, nullptr) !=
        SQLITE_OK) {
        if (err) *err = {sqlite3_errcode(db->Handle()), QString::fromUtf8(sqlite3_errmsg(db->Handle()))};
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) *out << Field(st, 0);
    if (rc != SQLITE_DONE && err) *err = {sqlite3_errcode(db->Handle()), QString::fromUtf8(sqlite3_errmsg(db->Handle()))};
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

bool IsOldPostDB(PostDb* db) {
    if (!db || !db->IsOpen()) return true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db->Handle(), "SELECT ver FROM PostVer", -1, &st, nullptr) != SQLITE_OK) return true;
    bool old = true;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const QString ver = Field(st, 0).trimmed();
        // The version is a date, written with or without separators and perhaps with a time.
        QDate date;
        // Reads 20150808, 2015-8-8 and 2015.08.08 10:00 as the same day, which is new; 2015-08-07
        // is still old. Month 13 makes the date invalid, which counts as old.
        static const QRegularExpression re(QStringLiteral("^(\\d{4})[-./]?(\\d{1,2})[-./]?(\\d{1,2})"));
        const auto m = re.match(ver);
        if (m.hasMatch()) date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        old = !date.isValid() || date <= QDate(2015, 8, 7);
    }
    sqlite3_finalize(st);
    return old;
}

// ---- addresses ----

QString RoadAddress(const PostRecord& r) {
    // Optional parts are added only when filled: 경기도, 양평군, 양평읍, 중앙로, 12 and 3 give "경기도 양평군 양평읍
    // 중앙로 12-3", and with 0 as the last number it ends in 12.
    QString a = r.sido + QLatin1Char(' ') + r.sigungu;
    if (!Empty(r.eupmyeon)) a += QLatin1Char(' ') + r.eupmyeon;
    a += QLatin1Char(' ') + r.road;
    if (NonZero(r.underground)) a += QStringLiteral(" 지하");
    a += QLatin1Char(' ') + r.bldMain;
    if (NonZero(r.bldSub)) a += QLatin1Char('-') + r.bldSub;
    if (!Empty(r.bdong) && !Empty(r.bldName))
        a += QStringLiteral(" (") + r.bdong + QStringLiteral(", ") + r.bldName + QLatin1Char(')');
    else if (!Empty(r.bdong) || !Empty(r.bldName))
        a += QStringLiteral(" (") + (Empty(r.bdong) ? r.bldName : r.bdong) + QLatin1Char(')');
    return a;
}

// Here 산 stands before the number and the building name follows without brackets, as in "경기도 양평군
// 양평읍 양근리 산 12-3".
QString ParcelAddress(const PostRecord& r) {
    QString a = r.sido + QLatin1Char(' ') + r.sigungu;
    for (const QString* part : {&r.eupmyeon, &r.bdong, &r.ri})
        if (!Empty(*part)) a += QLatin1Char(' ') + *part;
    if (NonZero(r.san)) a += QStringLiteral(" 산");
    a += QLatin1Char(' ') + r.jibunMain;
    if (NonZero(r.jibunSub)) a += QLatin1Char('-') + r.jibunSub;
    if (!Empty(r.bldName)) a += QLatin1Char(' ') + r.bldName;
    return a;
}

// The head is the first three words, or four on the road tab when the fourth ends in 읍 or 면: "경기도
// 용인시 처인구 포곡읍 중앙로 12" gives the head up to 포곡읍 and the rest "중앙로 12". Two spaces in a row make an
// empty word, which counts too.
ChosenAddress SplitChosenAddress(const QString& address, bool roadTab) {
    const QStringList words = address.split(QLatin1Char(' '));
    // A shorter address goes wholly into head and leaves rest empty.
    int restFrom = qMin(3, int(words.size()));
    if (roadTab && words.size() > 3 &&
        (words[3].endsWith(QStringLiteral("읍")) || words[3].endsWith(QStringLiteral("면"))))
        restFrom = 4;
    ChosenAddress c;
    c.head = words.mid(0, restFrom).join(QLatin1Char(' '));
    QString rest;
    for (int i = restFrom; i < words.size(); ++i) rest += QLatin1Char(' ') + words[i];
    c.rest = rest.trimmed();
    return c;
}

}  // namespace services
