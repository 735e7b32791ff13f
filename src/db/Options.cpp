#include "db/Options.h"

#include <QHash>

#include "db/Action.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

namespace db {

using platform::AppError;

namespace {

// While it lives, the connection's failures are told as those of a read.
class UsersChangeNothing {
  public:
    explicit UsersChangeNothing(cMySQL* c) : c_(c), was_(c && c->ActionChangesNothing()) {
        if (c_) c_->ActionChangesNothing(true);
    }
    ~UsersChangeNothing() {
        if (c_) c_->ActionChangesNothing(was_);
    }
    UsersChangeNothing(const UsersChangeNothing&) = delete;
    UsersChangeNothing& operator=(const UsersChangeNothing&) = delete;

  private:
    cMySQL* c_;
    bool was_;
};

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
        // data could not be read, not of changes the user made.
        const UsersChangeNothing own(gConn[0].get());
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

QString SessionValuesKey() {
    const cMySQL* c = gConn[0].get();
    if (!c || !c->connected()) return QString();
    // The connection object alone could be made again at the same address; its server thread
    // tells a new connection (also one made again after a loss) from the old one.
    return QString::number(quintptr(c), 16) + QLatin1Char('/') + QString::number(gConn[0]->thread_id()) +
           QLatin1Char('/') + QString::number(Generation());
}

void RereadSessionValues() {
    ++Generation();
}

QString SessionOption(const OptionDef& o) {
    static SessionKept<QString> kept;
    const QString name = o.Name();
    if (const QString* value = kept.Find(name)) return *value;
    bool read = false;
    const QString value = ReadOption(name, o.Default(), &read);
    if (read) kept.Keep(name, value);
    return value;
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
