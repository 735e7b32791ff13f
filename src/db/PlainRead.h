#pragma once
// One read on a connection of its own, spoken over the MySQL protocol directly instead of through
// the client library: for the version check at start-up, which runs before the first window and
// would otherwise load the client library and the TLS libraries it brings for a single SELECT.
// The connection is plain TCP, without compression or TLS, signed in with mysql_native_password
// (MySQL 4.1 and later, every MariaDB); a server that asks for anything else is left to the client
// library (Outcome::Unsupported).
#include <QByteArray>
#include <QList>
#include <QString>

namespace db {

struct PlainReadResult {
    enum class Outcome {
        Rows,         // the statement ran: rows holds its rows (none for a statement without)
        Failed,       // no connection, refused sign-in, a refused statement, or no answer in time
        Unsupported,  // the server wants what this connection does not speak: use the client library
    };
    Outcome outcome = Outcome::Failed;
    QList<QList<QByteArray>> rows;  // each value's bytes as sent; NULL reads as empty
};

// Connects to host:port (a TCP address; "localhost" means the local socket to the client library
// and is Unsupported here), signs in and runs sql. Waits are limited by the [database] connect,
// read and write time-outs of config.ini. The user, password and database go as CP949 bytes.
PlainReadResult PlainRead(const QString& host, long port, const QString& user, const QString& password,
                          const QString& database, const QByteArray& sql);

}  // namespace db
