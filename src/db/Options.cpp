#include "db/Options.h"

#include "db/Action.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

namespace db {

using platform::AppError;

QString GetOption(const QString& optName, const QString& defaultValue) {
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
            return value;
        }
        // A failed insert is reported by the query layer; the next read tries again.
        ExecSQL(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES (") +
                    SQLQuote(optName) + QLatin1Char(',') + SQLQuote(defaultValue) +
                    QLatin1Char(')'),
                false, false);
        CloseRS(rs);
        return defaultValue;
    } catch (const AppError& e) {
        CloseRS(rs);
        if (Action::Current()) throw;
        platform::ErrScope scope(e);
        platform::MsgError(QStringLiteral("프로그램 수행도중 오류가 발생했습니다."));
        return defaultValue;
    }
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
