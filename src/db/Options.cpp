#include "db/Options.h"

#include <QHash>
#include <QStringList>

#include "db/Action.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

namespace db {

using platform::AppError;

namespace {

// The option's value; read is false when the statement failed and the default stands in.
QString ReadOption(const QString& optName, const QString& defaultValue, bool* read) {
    *read = false;
    RecordsetPtr rs;
    try {
        OpenRS(rs, QStringLiteral("SELECT optvalue FROM options WHERE optname = ") +
                       SQLQuote(optName));
        if (!rs) {
            // The failed statement is told once: inside an action by the action's box, and the
            // action goes no further on an option it could not read; elsewhere by the statement's
            // own box, and the default stands in.
            if (Action::Current())
                throw AppError(91, QStringLiteral("GetOption"),
                               QStringLiteral("Object variable or With block variable not set"));
            return defaultValue;
        }
        if (!rs->EOF_()) {
            const QString value = rs->Fields(0).Value();
            CloseRS(rs);
            *read = true;
            return value;
        }
        // A failed insert is reported by the query layer; the next read tries again. The row is
        // the program's own, written while a window reads its options: its box tells that the
        // data could not be read, not of changes the user made. Inside a user's action it is not
        // the user's write: only a server that stopped answering enters the action's verdict, as
        // a read that failed.
        const ReadOnlyAction own(gConn[0].get());
        const Action::ProgramOwn notTheUsers;
        const long inserted = ExecSQL(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES (") +
                                          SQLQuote(optName) + QLatin1Char(',') + SQLQuote(defaultValue) +
                                          QLatin1Char(')'),
                                      false, false);
        CloseRS(rs);
        *read = inserted > 0;  // one row when it was inserted
        return defaultValue;
    } catch (const AppError& e) {
        CloseRS(rs);
        if (Action::Current()) throw;
        platform::ErrScope scope(e);
        platform::MsgError(QStringLiteral("프로그램 수행도중 오류가 발생했습니다."));
        return defaultValue;
    }
}

long& Generation() {
    static long g = 0;
    return g;
}

}  // namespace

QString GetOption(const QString& optName, const QString& defaultValue) {
    bool read = false;
    return ReadOption(optName, defaultValue, &read);
}

SessionValues CurrentSessionValues() {
    const cMySQL* c = gConn[0].get();
    if (!c || !c->connected()) return {};
    // The connection object alone could be made again at the same address; its server thread
    // tells a new connection (also one made again after a loss) from the old one.
    return {quintptr(c), gConn[0]->thread_id(), Generation()};
}

QString SessionValuesKey() {
    const SessionValues v = CurrentSessionValues();
    if (v.none()) return QString();
    return QString::number(v.connection, 16) + QLatin1Char('/') + QString::number(v.thread) + QLatin1Char('/') +
           QString::number(v.generation);
}

void RereadSessionValues() {
    ++Generation();
}

namespace {
SessionKept<QString>& KeptOptions() {
    static SessionKept<QString> kept;
    return kept;
}
// The options KeepSessionOptions looked for and found missing: SessionOption reads (and inserts)
// them when they are asked for; they are not looked for again meanwhile.
SessionKept<bool>& FoundMissing() {
    static SessionKept<bool> missing;
    return missing;
}
}  // namespace

QString SessionOption(const OptionDef& o) {
    SessionKept<QString>& kept = KeptOptions();
    const QString name = o.Name();
    if (const QString* value = kept.Find(name)) return *value;
    bool read = false;
    const QString value = ReadOption(name, o.Default(), &read);
    if (read) kept.Keep(name, value);
    return value;
}

void KeepSessionOptions(std::initializer_list<OptionDef> options) {
    SessionKept<QString>& kept = KeptOptions();
    SessionKept<bool>& missing = FoundMissing();
    QStringList names;
    for (const OptionDef& o : options) {
        const QString name = o.Name();
        if (!kept.Find(name) && !missing.Find(name) && !names.contains(name)) names << name;
    }
    if (names.size() < 2) return;  // one alone is read as SessionOption reads it
    // Each option by the same condition as GetOption's read, with whether it has a row at all
    // (a NULL value reads "", as there).
    QStringList cols;
    for (const QString& name : names) {
        const QString quoted = SQLQuote(name);
        cols << QStringLiteral("(SELECT optvalue FROM options WHERE optname = ") + quoted + QStringLiteral(" LIMIT 1)")
             << QStringLiteral("(SELECT COUNT(*) FROM options WHERE optname = ") + quoted + QLatin1Char(')');
    }
    RecordsetPtr rs;
    try {
        if (OpenRSQuiet(rs, QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))) < 0 || !rs || rs->EOF_()) {
            CloseRS(rs);
            return;
        }
    } catch (const AppError&) {
        return;  // no connection: the reads one by one tell it
    }
    for (int i = 0; i < names.size(); ++i) {
        if ((*rs)[2 * i + 1].toLong() > 0)
            kept.Keep(names[i], (*rs)[2 * i]);
        else
            missing.Keep(names[i], true);
    }
    CloseRS(rs);
}

namespace opt {

QString SpecialPriceModeName(int officeCode) {
    return QStringLiteral("특별단가적용방식") + QString::number(officeCode);
}
QString RawMatHideName(int officeCode) {
    return QStringLiteral("원재료검색숨김_") + QString::number(officeCode);
}
QString BasePriceChangeName(int ordType) {
    return QStringLiteral("기초단가변경_수발주") + QString::number(ordType);
}

}  // namespace opt
}  // namespace db
