#include "db/modProdLookup.h"

#include <algorithm>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace db {
std::optional<QString> GetName_Prod(const QString& code, bool withNorm) {
    std::optional<QString> result;
    RecordsetPtr rs;
    try {
        if (OpenRS(rs, QStringLiteral("SELECT name, norm FROM product_m WHERE code = ") + SQLQuote(code)) >= 0)
            result = QString();
        if (result && rs && !rs->EOF_()) {
            const QString name = rs->Fields(QStringLiteral("name")).Value();
            result = withNorm
                         ? platform::NameWithNorm(name, rs->Fields(QStringLiteral("norm")).Value())
                         : name;
        }
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("GetName_Prod of Module modMain_SQL"));
        result.reset();
    }
    CloseRS(rs);
    return result;
}

QString GetPCodeByName(const QString& name, const QString& norm) {
    const long failedBefore = FailedStatements();
    try {
        const QString code =
            GetScalar(QStringLiteral("SELECT code FROM product_m WHERE name = ") + SQLQuote(name) +
                      QStringLiteral(" AND norm = ") + SQLQuote(norm));
        return code.isEmpty() ? QStringLiteral("000000") : code;
    } catch (const platform::AppError& e) {
        // A statement that failed has told it in its own box; the error it leaves adds none.
        if (FailedStatements() == failedBefore) platform::ErrBox(e, QStringLiteral("GetPCodeByName of Module modMain_SQL"));
        return QString();
    }
}

QString GetProdImagePath(const QString& path) {
    if (path.isEmpty() || !gbProdPhotoShare) return path;
    // A path inside the folder stays as it is, unless it climbs back out with "..".
    if (path.startsWith(gsProdImageDir, Qt::CaseSensitive) &&
        !path.mid(gsProdImageDir.size()).contains(QLatin1String("..")))
        return path;
    // Only the file name is kept, cut after the last separator of either kind, so that a stored
    // path can never point outside the photo folder.
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (cut < 0) return path;
    return gsProdImageDir + path.mid(cut + 1);
}

QString StripCorpMark(const QString& name) {
    QString s = name;
    s.replace(QStringLiteral("(주)"), QString());
    s.replace(QStringLiteral("(유)"), QString());
    s.replace(QStringLiteral("㈜"), QString());
    return s;
}

}  // namespace db
