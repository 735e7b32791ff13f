/*
 * Prepares the texts, colours and parameters for the notice list, the order SMS and the image
 * download, each function working from its arguments alone. NoticeListSql selects regdate as a
 * number, and the date, time and last-seen functions cut those digits at fixed positions, so its
 * format and theirs must change together. ProdImageDownloadParams stands apart and chooses between
 * two servers by option.
 */
#include "order/OrderNotices.h"

#include <QDateTime>

#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"

namespace order {

// An empty ccode marks a notice for every customer. The newest come first, so the oldest listed
// notice is the last row.
QString NoticeListSql(int officeCode, const QString& custCode, int ordPart) {
    return QStringLiteral("SELECT noticeno, `regdate`+0 AS regdate, title FROM ordnotice WHERE ocode = ") +
           QString::number(officeCode) + QStringLiteral(" AND (ccode = '' OR ccode = ") + db::SQLQuote(custCode) +
           QStringLiteral(") AND part = ") + QString::number(ordPart) +
           QStringLiteral(" ORDER BY `regdate`+0 DESC, noticeno LIMIT 0, 20");
}

QString NoticeDateText(const QString& regdate) {
    // 20240305091500 gives 2024-03-05; shorter text is filled with zeros on the left, so empty
    // input gives 0000-00-00.
    const QString d = regdate.left(8).rightJustified(8, QLatin1Char('0'));
    return d.left(4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6, 2);
}

QString NoticeTimeText(const QString& regdate) {
    // 20240305091500 gives 09:15; a date without a time gives 00:00.
    const QString t = regdate.mid(8, 4).leftJustified(4, QLatin1Char('0'));
    return t.left(2) + QLatin1Char(':') + t.mid(2, 2);
}

int NoticeAgeColour(const QDate& today, const QDate& noticeDate) {
    if (!noticeDate.isValid()) return -1;
    // Positive for past dates: a notice of the 8th seen on the 10th gives 2 and is blue, one of
    // the 7th gives 3 and keeps the grid's colour.
    const qint64 days = noticeDate.daysTo(today);
    if (days == 0) return grid::RGB(255, 0, 0);
    if (days <= 2) return grid::RGB(0, 0, 255);  // also a date in the future
    return -1;
}

QString NoticeLastSeen(int alertMode, const QString& lastNoticeSetting, const QString& oldestRegdate) {
    if (alertMode == 1) return lastNoticeSetting;
    const QDateTime oldest = QDateTime::fromString(oldestRegdate.left(12), QStringLiteral("yyyyMMddHHmm"));
    if (!oldest.isValid()) return QString();
    // The seconds were cut off above, so 20240301000030 becomes 2024-02-29 23:59.
    return oldest.addSecs(-60).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString OrderSmsText(const QString& custAlias, const QString& ordNo, const QString& totalCaption) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("<주문접수>") + crlf + custAlias + crlf + QStringLiteral("주문No:") + ordNo + crlf +
           QStringLiteral("금액:") + totalCaption;
}

PullwrenParams ProdImageDownloadParams(const std::function<QString(const QString&, const QString&)>& getOption,
                                       const ProdImageSource& source, const QString& localFolder,
                                       const QString& lastUpdate) {
    PullwrenParams p;
    // The default is 1, so an option that is not set means no download.
    if (getOption(QStringLiteral("PDFTP_STOP"), QStringLiteral("1")).trimmed() == QLatin1String("1")) return p;
    if (getOption(QStringLiteral("PDFTP_TYPE"), QStringLiteral("0")).trimmed() != QLatin1String("1")) {
        const QString tqid = getOption(QStringLiteral("PDFTP_TQID"), QString()).trimmed();
        // Checked before p is filled, so the host is still empty on this return.
        if (tqid.isEmpty() || source.operatorHost.trimmed().isEmpty()) return p;
        p.host = source.operatorHost;
        p.user = source.operatorUser;
        p.password = source.operatorPassword;
        p.port = QStringLiteral("21");
        p.passiveMode = QStringLiteral("0");
        p.remoteFolder = QStringLiteral("image/") + tqid;
    } else {
        p.host = getOption(QStringLiteral("PDFTP_IP"), QStringLiteral("localhost"));
        p.user = getOption(QStringLiteral("PDFTP_ID"), source.ownUserDefault);
        p.password = getOption(QStringLiteral("PDFTP_PWD"), source.ownPasswordDefault);
        // Port and passive mode are numbers: "" or text counts as 0.
        p.port = QString::number(getOption(QStringLiteral("PDFTP_PORT"), QStringLiteral("21")).trimmed().toInt());
        p.passiveMode =
            QString::number(getOption(QStringLiteral("PDFTP_PSVMODE"), QStringLiteral("0")).trimmed().toInt());
        p.remoteFolder = getOption(QStringLiteral("PDFTP_RPATH"), QStringLiteral("public/상품이미지"));
    }
    p.localFolder = localFolder;
    p.lastUpdate = lastUpdate.left(19).trimmed();
    p.wait = false;
    return p;
}

}  // namespace order
