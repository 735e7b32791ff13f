#pragma once
// A small province copy for the post-code search tests: the Post and PostVer tables of a province
// file, written straight into SQLite with Hangul road and dong names.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "services/ZipAccessImport.h"
#include "services/ZipDb.h"

namespace zipfixture {

// One Post row in the column order of the table.
struct Row {
    QString post, sido, sigungu, hdong, bdong, eupmyeon, ri;
    int san;
    int jibunMain, jibunSub;
    QString road;
    int underground;
    int bldMain, bldSub;
    QString bulk, bldName;
};

inline QList<Row> SampleRows() {
    return {
        {"06236", "서울특별시", "강남구", "역삼1동", "역삼동", "", "", 0, 737, 0, "테헤란로", 0, 152, 0, "", "강남파이낸스센터"},
        {"06237", "서울특별시", "강남구", "역삼1동", "역삼동", "", "", 0, 736, 5, "테헤란로", 0, 154, 2, "", ""},
        {"06238", "서울특별시", "서초구", "서초2동", "서초동", "", "", 0, 1303, 0, "테헤란로", 0, 100, 0, "", ""},
        {"04524", "서울특별시", "중구", "명동", "명동2가", "", "", 0, 54, 0, "명동길", 1, 14, 0, "", ""},
        {"12551", "경기도", "양평군", "양평읍", "", "양평읍", "양근리", 1, 10, 3, "양평로", 0, 30, 0, "", ""},
        {"12552", "경기도", "양평군", "양평읍", "", "양평읍", "양근리", 0, 10, 0, "양평로", 0, 32, 0, "", ""},
        {"07061", "서울특별시", "동작구", "신대방1동", "신대방동", "", "", 0, 395, 0, "보라매로·5길", 0, 15, 0, "", ""},
        {"04100", "서울특별시", "마포구", "서교동", "서교동", "", "", 0, 400, 0, "양화로", 0, 45, 0, "", "O'Neil 빌딩"},
    };
}

inline bool Exec(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

inline void Insert(sqlite3* db, const Row& r) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Post VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    const QVariantList v = {r.post, r.sido,     r.sigungu,     r.hdong,   r.bdong,  r.eupmyeon, r.ri,   r.san,
                            r.jibunMain, r.jibunSub, r.road, r.underground, r.bldMain, r.bldSub, r.bulk, r.bldName};
    for (int i = 0; i < v.size(); ++i) {
        if (v[i].typeId() == QMetaType::Int)
            sqlite3_bind_int(st, i + 1, v[i].toInt());
        else if (v[i].toString().isEmpty())
            sqlite3_bind_null(st, i + 1);  // the province files leave absent names empty
        else
            sqlite3_bind_text(st, i + 1, v[i].toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_step(st);
    sqlite3_finalize(st);
}

// Writes a province copy at path with the rows and the version (none when ver is null).
inline bool Build(const QString& path, const QList<Row>& rows, const QString& ver = QStringLiteral("2024-01-01")) {
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    services::CreatePostTables(db);
    Exec(db, QStringLiteral("BEGIN"));
    for (const Row& r : rows) Insert(db, r);
    if (!ver.isNull()) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO PostVer VALUES (?)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, ver.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return true;
}

// Installs a province as the window finds it: a stand-in .mdb file in the database folder and a
// copy that is current for it, so no Access file has to be written.
inline bool Install(const QString& tag, const QList<Row>& rows, const QString& ver = QStringLiteral("2024-01-01")) {
    const QString mdb = services::ProvinceFile(tag);
    QFile f(mdb);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("stand-in for " + tag.toUtf8());
    f.close();
    const QString copy = services::ProvinceCopy(tag);
    if (!Build(copy, rows, ver)) return false;
    sqlite3* db = nullptr;
    sqlite3_open(copy.toUtf8().constData(), &db);
    const QFileInfo fi(mdb);
    const bool ok = Exec(db, QStringLiteral("CREATE TABLE %1 (size INTEGER, mtime INTEGER); INSERT INTO %1 VALUES (%2, %3)")
                                 .arg(QString::fromLatin1(services::kAccessSourceTable))
                                 .arg(fi.size())
                                 .arg(fi.lastModified().toMSecsSinceEpoch()));
    sqlite3_close(db);
    return ok;
}

// The folder of the Access test files kept beside the work tree (shared/fixtures/access), or the
// one ORDAVO_ACCESS_FIXTURES names; "" when there is none. The files may not be copied into the
// repository, so tests that need them are skipped without them.
inline QString AccessFixtureFolder() {
    const QString env = qEnvironmentVariable("ORDAVO_ACCESS_FIXTURES");
    if (!env.isEmpty()) return env;
    // The program runs from <build>/bin inside the work tree; the shared folder lies beside the tree.
    QDir d(QCoreApplication::applicationDirPath());
    do {
        const QString candidate = d.filePath(QStringLiteral("shared/fixtures/access"));
        if (QFile::exists(candidate + QStringLiteral("/jet4-test.mdb"))) return candidate;
    } while (d.cdUp());
    return QString();
}

}  // namespace zipfixture
