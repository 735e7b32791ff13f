#pragma once
// Rules of the order window's notice list, its SMS notice of a submitted order and the start of
// the product-image download: plain functions that tests drive without the window.
#include <QDate>
#include <QString>

#include "order/OrderWindows.h"

namespace order {

// The newest 20 notices of the office for every customer or for this one, of the order kind.
QString NoticeListSql(int officeCode, const QString& custCode, int ordPart);

// regdate as the server returns `regdate`+0 (yyyymmddhhmmss) shown as "yyyy-mm-dd" and "hh:mm".
QString NoticeDateText(const QString& regdate);
QString NoticeTimeText(const QString& regdate);

// The fore colour of a notice row by its age: today red, one or two days old (or dated in the
// future) blue; -1 leaves the grid's colour.
int NoticeAgeColour(const QDate& today, const QDate& noticeDate);

// The time ("yyyy-mm-dd hh:mm") after which a listed notice pops up: with alert mode 1 the last
// notice seen on this computer, otherwise one minute before the oldest listed notice, so that
// every listed notice pops up.
QString NoticeLastSeen(int alertMode, const QString& lastNoticeSetting, const QString& oldestRegdate);

// The text of the SMS that tells the wholesaler of a submitted order, lines joined by CR LF.
QString OrderSmsText(const QString& custAlias, const QString& ordNo, const QString& totalCaption);

// The download helper's parameters for the product images, from the subscriber's options (read
// through getOption(name, default)); an empty host when nothing is to be downloaded (switched
// off, no folder at the operator's server, or no operator's server configured). The own server's
// address defaults to "localhost": the default is stored in the subscriber's shared options, so
// this computer's own name there would send every other computer to this one.
struct ProdImageSource {
    QString operatorHost, operatorUser, operatorPassword;  // the operator's product-data server
    QString ownUserDefault, ownPasswordDefault;            // the own server's account when unset
};
PullwrenParams ProdImageDownloadParams(const std::function<QString(const QString&, const QString&)>& getOption,
                                       const ProdImageSource& source, const QString& localFolder,
                                       const QString& lastUpdate);

}  // namespace order
