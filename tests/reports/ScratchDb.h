#pragma once
// A scratch database of the report tests: subscriber tables copied from tallyn_hanbit, filled
// with the test's own rows, and the session connected to it as the sign-in connects (euckr).
#include <QString>
#include <QStringList>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

namespace scratchdb {

// Creates the database anew with the tables and the rows ("INSERT INTO <table> ..." statements).
// False (with a warning) when a statement failed.
inline bool Create(const QString& db, const QStringList& tables, const QStringList& rows) {
    using testing::TestServer;
    if (!TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db))) return false;
    if (!TestServer::Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr COLLATE euckr_korean_ci").arg(db)))
        return false;
    for (const QString& t : tables)
        if (!TestServer::Exec(QStringLiteral("CREATE TABLE %1.%2 LIKE tallyn_hanbit.%2").arg(db, t))) return false;
    for (QString row : rows)
        if (!TestServer::Exec(row.replace(QLatin1String("INSERT INTO "), QStringLiteral("INSERT INTO %1.").arg(db))))
            return false;
    return true;
}

inline void Drop(const QString& db) { testing::TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db)); }

// Connects the session to the database at the office.
inline bool Connect(const QString& db, int office) {
    db::gsDBName = db;
    db::giOCode = office;
    return db::DBInit(testing::TestServer::Host(), testing::TestServer::AdminUser(),
                      testing::TestServer::AdminPassword(), db, QString(), 1, QStringLiteral("euckr"));
}

}  // namespace scratchdb
