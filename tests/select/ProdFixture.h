#pragma once
// A small product catalogue of the product search tests in scratch databases of their own (the
// subscriber tables copied from tallyn_hanbit): "qpick" with product types, "tallyn_qpick" whose
// product table has no type column, as the "tallyn_" databases keep it. The session connects to
// one of them with the tests' account.
//
// Classes: 문구 (10) > 필기구 (1010) > 볼펜류 QS1, 노트류 QS2; 식품 (20) > 음료 (2010) > 생수류 QS3.
// Products of office 1 (ptype: 0 finished, 1 half-finished, 2 raw material):
//   QP01 가나 볼펜   QS1 pt0 box 12  main supplier QV1  sale 1000 buy 800 base 900  colour 255
//   QP02 O'Neil 노트 QS2 pt1 box 10  QV2               sale 600  buy 400 base 500  memo "it's \ memo"
//   QP03 잉크 원료   QS1 pt2 box 0   QV1               sale 200  buy 100 base 150
//   QP04 필기 세트   QS1 set (QP01 x 3, QP02 x 0.5, QP08 x 1 without an office-1 price)   sale 3000
//   QP07 맑은 생수   QS3 pt0 box 6 tax-free QV1        sale 500  buy 300 base 400
//   never listed: QP05 hidden, QP06 hidden online, QP08 (office 2 only), QP09 (no class row).
// Price list 3 (part 1, office 1): QP01 90 % of the base, QP02 base + 50, QP07 777, QP04 type 7.
// Special prices of customer QC1 (part 1): QP01 1100 (from 2026-01-01) and 1200 (from 2026-06-01
// to 2027-01-01), QP02 700 ended 2026-12-13 and 650 of part 0, QP07 0; QP03 333 of QC2.
// Designated products of QC1: QP01, QP07 (order type 1), QP02 (type 0); classes: QS3 (1), QS2 (0).
// Storehouses of office 1: 5 and 7 (office 3 has none): QP01 30 + 10, QP02 4 (in 7), QP03 25,
// QP07 0. Class discount of QC1: 10 % on QS1.
#include <QString>
#include <QStringList>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

namespace prodfixture {

inline const QStringList kTables = {
    "product_m", "product_d", "pclass",     "multy_price",     "special_price", "custprodmatch",
    "custpclassmatch", "invn_real", "office_store", "storehouse", "prodset", "pclsdc", "options",
    "customer", "office"};

inline QStringList Rows() {
    return {
        "INSERT INTO pclass (code, name, fullpath, plevel) VALUES ('QL1', '문구', '10000000', 0), "
        "('QM1', '필기구', '10100000', 1), ('QS1', '볼펜류', '10100001', 2), ('QS2', '노트류', '10100002', 2), "
        "('QL2', '식품', '20000000', 0), ('QM2', '음료', '20100000', 1), ('QS3', '생수류', '20100001', 2)",
        "INSERT INTO product_m (code, code2, name, norm, bcode, bcode3, unit, packqnt, taxmode, bmanage, ptype, "
        "classcode, ccode, bigo, hidden, onlinehidden, color, weight, pic1) VALUES "
        "('QP01', 'K-1', '가나 볼펜', '0.5mm', '8800001', '7700001', '자루', 12, 1, 1, 0, 'QS1', 'QV1', "
        "'잘 써지는 볼펜', 0, 0, '255', 0.02, 'c:\\\\img\\\\qp01.jpg'), "
        "('QP02', 'K-2', 'O''Neil 노트', 'A4 ''줄''', '8800002', '', '권', 10, 1, 1, 1, 'QS2', 'QV2', "
        "'it''s \\\\ memo', 0, 0, '', 0.3, ''), "
        "('QP03', 'K-3', '잉크 원료', '1L', '8800003', '', 'L', 0, 1, 1, 2, 'QS1', 'QV1', '', 0, 0, '', 1, ''), "
        "('QP04', 'K-4', '필기 세트', '', '8800004', '', '세트', 0, 1, 2, 0, 'QS1', '', '', 0, 0, '', 0, ''), "
        "('QP05', 'K-5', '숨은 볼펜', '', '', '', '', 0, 1, 1, 0, 'QS1', '', '', 1, 0, '', 0, ''), "
        "('QP06', 'K-6', '온라인숨김 볼펜', '', '', '', '', 0, 1, 1, 0, 'QS1', '', '', 0, 1, '', 0, ''), "
        "('QP07', 'K-7', '맑은 생수', '2L', '8800007', '', '병', 6, 0, 1, 0, 'QS3', 'QV1', '', 0, 0, '', 2, ''), "
        "('QP08', 'K-8', '지점 볼펜', '', '', '', '', 0, 1, 1, 0, 'QS1', '', '', 0, 0, '', 0, ''), "
        "('QP09', 'K-9', '분류없는 볼펜', '', '', '', '', 0, 1, 1, 0, 'QZZ', '', '', 0, 0, '', 0, '')",
        "INSERT INTO product_d (pcode, ocode, buyprice, saleprice, baseprice, loadplace) VALUES "
        "('QP01', 1, 800, 1000, 900, 'A-1'), ('QP01', 2, 810, 1010, 910, ''), ('QP01', 3, 800, 1000, 900, ''), "
        "('QP02', 1, 400, 600, 500, ''), ('QP02', 3, 400, 600, 500, ''), ('QP03', 1, 100, 200, 150, ''), "
        "('QP04', 1, 2000, 3000, 2500, ''), ('QP05', 1, 1, 1, 1, ''), ('QP06', 1, 1, 1, 1, ''), "
        "('QP07', 1, 300, 500, 400, ''), ('QP08', 2, 1, 2, 3, ''), ('QP09', 1, 1, 1, 1, '')",
        "INSERT INTO multy_price (pcode, pseq, part, ocode, price, pricetype) VALUES "
        "('QP01', 3, 1, 1, 90, 2), ('QP02', 3, 1, 1, 50, 1), ('QP07', 3, 1, 1, 777, 0), ('QP04', 3, 1, 1, 5, 7), "
        "('QP01', 3, 0, 1, 1, 0), ('QP01', 4, 1, 1, 2, 0), ('QP03', 3, 1, 2, 3, 0)",
        "INSERT INTO special_price (pcode, ccode, part, amount, sdate, edate) VALUES "
        "('QP01', 'QC1', 1, 1100, '2026-01-01', ''), ('QP01', 'QC1', 1, 1200, '2026-06-01', '2027-01-01'), "
        "('QP02', 'QC1', 1, 700, '2026-01-01', '2026-12-13'), ('QP02', 'QC1', 0, 650, '2026-01-01', ''), "
        "('QP07', 'QC1', 1, 0, '2026-02-01', ''), ('QP03', 'QC2', 1, 333, '2026-01-01', '')",
        "INSERT INTO custprodmatch (pcode, ccode, btype) VALUES ('QP01', 'QC1', 1), ('QP07', 'QC1', 1), "
        "('QP02', 'QC1', 0)",
        "INSERT INTO custpclassmatch (pccode, ccode, btype) VALUES ('QS3', 'QC1', 1), ('QS2', 'QC1', 0)",
        "INSERT INTO office_store (ocode, scode) VALUES (1, 7), (1, 5)",
        "INSERT INTO storehouse (code, name) VALUES (5, '본창고'), (7, '별창고')",
        "INSERT INTO invn_real (pcode, ocode, scode, qnt) VALUES ('QP01', 1, 5, 30), ('QP01', 1, 7, 10), "
        "('QP02', 1, 7, 4), ('QP03', 1, 5, 25), ('QP07', 1, 5, 0)",
        "INSERT INTO prodset (pcode, pscode, qnt, seq) VALUES ('QP04', 'QP01', 3, 1), ('QP04', 'QP02', 0.5, 2), "
        "('QP04', 'QP08', 1, 3)",
        "INSERT INTO pclsdc (ccode, clscode, dcrate) VALUES ('QC1', 'QS1', 10)",
        "INSERT INTO office (code, compname) VALUES (1, '본사'), (2, '지점'), (3, '창고없는 지점')",
        "INSERT INTO customer (code, compname, multypriceno) VALUES ('QC1', '큐상사', 3), ('QC3', '무지정상사', 0)",
    };
}

// Creates both databases anew. False (with a warning) when a statement failed.
inline bool Create() {
    for (const QString& db : {QStringLiteral("qpick"), QStringLiteral("tallyn_qpick")}) {
        if (!testing::TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db))) return false;
        if (!testing::TestServer::Exec(
                QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr COLLATE euckr_korean_ci").arg(db)))
            return false;
        for (const QString& t : kTables)
            if (!testing::TestServer::Exec(QStringLiteral("CREATE TABLE %1.%2 LIKE tallyn_hanbit.%2").arg(db, t)))
                return false;
        for (QString row : Rows())
            if (!testing::TestServer::Exec(row.replace(QLatin1String("INSERT INTO "), QStringLiteral("INSERT INTO %1.").arg(db))))
                return false;
        if (db.startsWith(QLatin1String("tallyn_")) &&
            !testing::TestServer::Exec(QStringLiteral("ALTER TABLE %1.product_m DROP COLUMN ptype").arg(db)))
            return false;
    }
    return true;
}

inline void Drop() {
    testing::TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS qpick"));
    testing::TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS tallyn_qpick"));
}

// The session connection to one of them, as the sign-in makes it (character set euckr).
inline bool Connect(const QString& db = QStringLiteral("qpick")) {
    db::gsDBName = db;
    return db::DBInit(testing::TestServer::Host(), testing::TestServer::AdminUser(),
                      testing::TestServer::AdminPassword(), db, QString(), 1, QStringLiteral("euckr"));
}

// The session the catalogue's searches run in: customer QC1 of office 1, boxes and sets on,
// no staff, no special prices or discounts.
inline void SetSession() {
    db::giOCode = 1;
    db::giQtyDec = 0;
    db::giPriceDec = 0;
    db::giOnBoxMode = 1;
    db::gbSetManage = true;
    db::giSetProdMode = 0;
    db::gbOnDefaultQty0 = false;
    db::gbOn1BoxProc = true;
    db::gbOnNoMinusQty = false;
    db::gbStaffLoginAllowed = false;
    db::gbStaffLogin = false;
    db::giCustPriceNo = 0;
    db::giOnSpecialPrice = 0;
    db::giOnCustDc = 0;
    db::gdCustSaleDc = 0;
    db::giOnClassDc = 0;
    db::giHideRawMat = 0;
    db::gsCustCode = QStringLiteral("QC1");
}

}  // namespace prodfixture
