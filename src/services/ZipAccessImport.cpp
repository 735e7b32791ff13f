/*
 * Builds an SQLite copy of chosen Access tables in a temporary file and swaps it in once it is
 * whole. CopyAccessTables stamps the source, opens it under the C locale and hands each table to
 * CopyTable, which creates the SQLite table, passes the rows through bound buffers as text and
 * then builds the indexes. The stamp is written after the tables and just before the commit.
 * AccessCopyCurrent later compares that stamp with the source file, so its caller can decide
 * whether to copy again.
 */
#include "services/ZipAccessImport.h"

#include <locale.h>
#include <mdbtools.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

namespace services {

namespace {

// Names come from the Access file, so they are quoted as SQL identifiers and an inner quote is
// doubled: a"b becomes "a""b".
QString Quoted(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The SQLite column type of an Access column; empty for columns that are not copied.
QString SqlType(int mdbType) {
    // The rows arrive as text, so the type chosen here is what turns them into numbers: SQLite
    // stores the text 12 in an INTEGER column as the number 12.
    switch (mdbType) {
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            return QStringLiteral("TEXT COLLATE NOCASE");
        case MDB_BOOL:
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            return QStringLiteral("INTEGER");
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return QStringLiteral("REAL");
        case MDB_DATETIME:
            return QStringLiteral("TEXT");
        default:
            return QString();  // binary, OLE, complex
    }
}

struct SourceStamp {
    qint64 size = -1;
    qint64 mtime = -1;
};

SourceStamp StampOf(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists()) return {};
    return {fi.size(), fi.lastModified().toMSecsSinceEpoch()};
}

// Number formatting inside libmdb follows the C library's locale: the copy is read in the C
// locale so that a decimal comma never reaches a REAL column.
class CLocaleScope {
  public:
    // uselocale changes the calling thread alone, so other threads keep their number format. If
    // newlocale fails, c_ stays null and the destructor restores nothing.
    CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", locale_t(0))) {
        if (c_) old_ = uselocale(c_);
    }
    ~CLocaleScope() {
        if (c_) {
            uselocale(old_);
            freelocale(c_);
        }
    }

  private:
    locale_t c_;
    locale_t old_ = locale_t(0);
};

struct MdbCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableCloser {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
// sqlite3_close refuses a connection with unfinalized statements, so each statement has to be
// finalized before this runs.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

bool Exec(sqlite3* db, const QString& sql, QString* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

bool CopyTable(MdbHandle* mdb, sqlite3* db, const AccessTableCopy& spec, QString* error) {
    QByteArray name = spec.table.toUtf8();
    std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table_by_name(mdb, name.data(), MDB_TABLE));
    if (!table) return true;  // the file has no such table: the copy has none either
    if (!mdb_read_columns(table.get())) {
        if (error) *error = QStringLiteral("columns of table %1 cannot be read").arg(spec.table);
        return false;
    }

    struct Bound {
        int mdbCol;
        QString name;
        std::vector<char> buf;
        int len = 0;
    };
    std::vector<Bound> cols;
    const size_t bindSize = mdb->bind_size;
    // mdbCol is the Access position, counted from 1 with skipped columns included; the place in
    // cols gives the SQLite position. For a text, an OLE and a number column, mdbCol is 1 and 3
    // while the SQLite columns are 1 and 2.
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        if (SqlType(col->col_type).isEmpty()) continue;
        cols.push_back({int(i + 1), QString::fromUtf8(col->name), std::vector<char>(bindSize + 1), 0});
    }
    if (cols.empty()) return true;

    QStringList defs, holes;
    for (size_t i = 0; i < cols.size(); ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, cols[i].mdbCol - 1));
        defs << Quoted(cols[i].name) + QLatin1Char(' ') + SqlType(col->col_type);
        holes << QStringLiteral("?");
    }
    const QString tableName = QString::fromUtf8(table->name);
    if (!Exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(tableName), defs.join(QStringLiteral(", "))),
              error))
        return false;

    // libmdb keeps the addresses of buf and len, so binding waits until cols has stopped growing;
    // a later push_back could move them.
    for (auto& c : cols) mdb_bind_column(table.get(), c.mdbCol, c.buf.data(), &c.len);

    sqlite3_stmt* insert = nullptr;
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quoted(tableName), holes.join(QStringLiteral(", "))).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    mdb_rewind_table(table.get());
    bool ok = true;
    while (mdb_fetch_row(table.get())) {
        for (size_t i = 0; i < cols.size(); ++i) {
            const int len = cols[i].len;
            // Null and empty values both become NULL. SQLITE_TRANSIENT makes SQLite take its own
            // copy, as the next fetch reuses the buffer.
            if (len <= 0)
                sqlite3_bind_null(insert, int(i + 1));
            else
                sqlite3_bind_text(insert, int(i + 1), cols[i].buf.data(), qMin<int>(len, int(bindSize)),
                                  SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
            ok = false;
            break;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (!ok) return false;

    // Indexes are built after the rows, which is cheaper than updating them at each insert. A
    // wanted column the table lacks is skipped, and the name match ignores case.
    for (const QString& column : spec.indexed) {
        const auto it = std::find_if(cols.begin(), cols.end(),
                                     [&](const Bound& b) { return b.name.compare(column, Qt::CaseInsensitive) == 0; });
        if (it == cols.end()) continue;
        const QString index = QStringLiteral("ix_%1_%2").arg(tableName, it->name);
        if (!Exec(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(Quoted(index), Quoted(tableName), Quoted(it->name)),
                  error))
            return false;
    }
    return true;
}

}  // namespace

bool CopyAccessTables(const QString& mdbPath, const QString& sqlitePath, const QList<AccessTableCopy>& tables,
                      QString* error) {
    // Taken before reading: if the file changes during the copy, the recorded stamp is the older
    // one and AccessCopyCurrent answers false next time.
    const SourceStamp stamp = StampOf(mdbPath);
    if (stamp.size < 0) {
        if (error) *error = QStringLiteral("%1 does not exist").arg(mdbPath);
        return false;
    }
    // Jet 3 files store texts in the code page of the machine that wrote them; the province files
    // were written on Korean systems.
    if (!getenv("MDB_JET3_CHARSET")) setenv("MDB_JET3_CHARSET", "CP949", 0);

    CLocaleScope cLocale;
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(QFile::encodeName(mdbPath).constData(), MDB_NOFLAGS));
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        if (error) *error = QStringLiteral("%1 is not a readable Access file").arg(mdbPath);
        return false;
    }
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb.get());

    const QString partPath = sqlitePath + QStringLiteral(".part");
    // A part file left by an interrupted run would make CREATE TABLE fail.
    QFile::remove(partPath);
    bool ok = false;
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(partPath).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Owned even after a failed open, since SQLite usually hands back a handle that must be
        // closed. The block ends before the rename so that the file is closed by then.
        std::unique_ptr<sqlite3, DbCloser> db(raw);
        if (rc != SQLITE_OK) {
            if (error) *error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "out of memory");
        } else {
            // Without a journal nothing can be rolled back, so a failed copy is thrown away as a
            // whole. A negative cache_size counts KiB, so -65536 is 64 MiB. One transaction spans
            // all the tables and the stamp.
            ok = Exec(db.get(), QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536; BEGIN"), error);
            for (const AccessTableCopy& t : tables) {
                if (!ok) break;
                ok = CopyTable(mdb.get(), db.get(), t, error);
            }
            if (ok)
                ok = Exec(db.get(),
                          QStringLiteral("CREATE TABLE %1 (size INTEGER, mtime INTEGER); INSERT INTO %1 VALUES (%2, %3)")
                              .arg(QString::fromLatin1(kAccessSourceTable))
                              .arg(stamp.size)
                              .arg(stamp.mtime),
                          error);
            if (ok) ok = Exec(db.get(), QStringLiteral("COMMIT"), error);
        }
    }
    if (ok) {
        // Only a complete copy takes the place of the old one.
        QFile::setPermissions(partPath, QFile::ReadOwner | QFile::WriteOwner);
        // rename replaces the target in one step, so a reader finds either the old copy or the new
        // one. The part file lies in the same folder, which keeps the move within one file system.
        if (::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(sqlitePath).constData()) != 0) {
            if (error) *error = QStringLiteral("%1 cannot be replaced").arg(sqlitePath);
            ok = false;
        }
    }
    if (!ok) QFile::remove(partPath);
    return ok;
}

// Any doubt answers false: a missing file, an unreadable copy or a missing stamp table. Both
// values must be equal, so a source restored with an older time also counts as changed.
bool AccessCopyCurrent(const QString& mdbPath, const QString& sqlitePath) {
    const SourceStamp stamp = StampOf(mdbPath);
    if (stamp.size < 0 || !QFileInfo::exists(sqlitePath)) return false;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(sqlitePath).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    if (rc != SQLITE_OK) return false;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT size, mtime FROM %1").arg(QString::fromLatin1(kAccessSourceTable)).toUtf8();
    if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &st, nullptr) != SQLITE_OK) return false;
    bool current = false;
    if (sqlite3_step(st) == SQLITE_ROW)
        current = sqlite3_column_int64(st, 0) == stamp.size && sqlite3_column_int64(st, 1) == stamp.mtime;
    sqlite3_finalize(st);
    return current;
}

}  // namespace services
