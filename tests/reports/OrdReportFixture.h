#pragma once
// The orders of the orders-by-date and remaining-orders tests, in a scratch database "qreport"
// (the subscriber tables copied from tallyn_hanbit). The session customer is the supplier QV1, of
// office 1; the period is December 2026, today 2026-12-14.
//
// Classes: 문구 10000000 > 필기구 10100000 > 볼펜류 QS1 10100001, 노트류 QS2 10100002.
// Products of QV1: RP01 가나 볼펜 (QS1, 12 a box, office 1 at A-1 buying at 800, office 2 at B-1
//   buying at 810, stock 40, bought at 850 and 870 on 2026-12-10 and at 999 today), RP02 O'Neil 노트 (QS2, no box, office 1 without a place, no
//   stock, never bought), RP03 지점 볼펜 (office 2 only), RP04 무지점 노트 (no office data at all).
//   RP05 남의 볼펜 belongs to supplier QV2.
// The supplier's balance: 1,000,000 now, today's purchases 200,000 and payments 50,000 in office 1
// (more on other days and in office 2).
// Staff: U1 김담당 (first shipping clerk), U2 이담당 (not). Customers QC1 큐상사 (큐), QC2 둘째상사 (둘째).
// Orders (part 1 unless said):
//   101 QC1 12-01, delivery 12-03, U1: 1 RP01 25 open (confirmed, price 1000); 2 RP02 10 of which
//       the component lines 3 (delivered 6) and 4 (postponed 4) were processed
//   102 QC1 12-02, no delivery date (kept), U2: 1 RP01 10 delivered in full
//   103 QC2 12-05, delivery 12-06, nobody in charge: 1 RP01 10 cancelled after 3; 2 RP02 10 kept
//       after 3 (confirmed); 3 RP01 10 postponed after 3 (confirmed); 4 RP04 5 remark "취소된 주문";
//       5 RP03 5; 6 RP05 5; 7 RP02 2 remark "확인 된 주문" (not confirmed)
//   104 QC1 12-01, route 2, U1: 1 RP01 5 (confirmed, price 1200)
//   105 QC1 12-01, part 0: 1 RP01 7 (not confirmed)
//   106 QC2 11-20, delivery 12-10, U1: 1 RP01 4 open
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "ScratchDb.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "reports/OrdReportFilter.h"

namespace reportfixture {

inline const QString kDb = QStringLiteral("qreport");

inline const QStringList kTables = {"ordbook_m", "ordbook_d", "customer", "product_m", "product_d", "pclass",
                                    "local_user", "invn_real", "buy", "payment", "options"};

inline QStringList Rows() {
    return {
        "INSERT INTO pclass (code, name, fullpath, plevel) VALUES ('QL1', '문구', '10000000', 0), "
        "('QM1', '필기구', '10100000', 1), ('QS1', '볼펜류', '10100001', 2), ('QS2', '노트류', '10100002', 2)",
        "INSERT INTO product_m (code, code2, name, norm, bcode, packqnt, classcode, ccode) VALUES "
        "('RP01', 'K-1', '가나 볼펜', '0.5mm', '8800001', 12, 'QS1', 'QV1'), "
        "('RP02', '', 'O''Neil 노트', '', '', 0, 'QS2', 'QV1'), "
        "('RP03', 'K-3', '지점 볼펜', '', '', 0, 'QS1', 'QV1'), "
        "('RP04', 'K-4', '무지점 노트', '', '', 0, 'QS2', 'QV1'), "
        "('RP05', 'K-5', '남의 볼펜', '', '', 0, 'QS1', 'QV2')",
        "INSERT INTO product_d (pcode, ocode, buyprice, saleprice, loadplace) VALUES "
        "('RP01', 1, 800, 1000, 'A-1'), ('RP01', 2, 810, 1010, 'B-1'), ('RP02', 1, 400, 600, ''), ('RP03', 2, 100, 200, 'Z-9'), "
        "('RP05', 1, 1, 1, '')",
        "INSERT INTO invn_real (pcode, ocode, scode, qnt) VALUES ('RP01', 1, 1, 40), ('RP01', 1, 2, 99), "
        "('RP02', 2, 1, 50)",
        "INSERT INTO buy (code, ccode, dealdate, pcode, price) VALUES (1, 'QV1', '2026-12-10', 'RP01', 850), "
        "(2, 'QV1', '2026-12-10', 'RP01', 870), (3, 'QV1', '2026-12-14', 'RP01', 999), "
        "(4, 'QV1', '2026-11-01', 'RP01', 700)",
        "INSERT INTO buy (code, ccode, ocode, dealdate, pcode, total) VALUES (5, 'QV1', 1, '2026-12-14', 'RP02', 150000), "
        "(6, 'QV1', 1, '2026-12-14', '000000', 50000), (7, 'QV1', 2, '2026-12-14', '000000', 99999), "
        "(8, 'QV1', 1, '2026-12-13', '000000', 88888)",
        "INSERT INTO payment (ccode, ocode, dealdate, amount, dc, usepoint) VALUES ('QV1', 1, '2026-12-14', 40000, 5000, "
        "5000), ('QV1', 1, '2026-12-13', 77777, 0, 0), ('QV1', 2, '2026-12-14', 11111, 0, 0)",
        "INSERT INTO local_user (code, name, shippingclerk) VALUES ('U1', '김담당', 1), ('U2', '이담당', 0)",
        "INSERT INTO customer (code, compname, compalias, ocode) VALUES ('QC1', '큐상사', '큐', 1), "
        "('QC2', '둘째상사', '둘째', 1)",
        "INSERT INTO customer (code, compname, compalias, ocode, curn_baln_buy) VALUES "
        "('QV1', '공급상사', '공급', 1, 1000000)",
        "INSERT INTO ordbook_m (ordno, part, route, orddate, deldate, ordtime, ocode, ccode, ucode, bigo, "
        "shop_receiver_uname, regucode) VALUES "
        "(101, 1, 1, '2026-12-01', '2026-12-03', '2612010915', 1, 'QC1', 'U1', '첫 주문', '홍길동', 'U1'), "
        "(102, 1, 1, '2026-12-02', '', '2612021000', 1, 'QC1', 'U2', '', '', ''), "
        "(103, 1, 1, '2026-12-05', '2026-12-06', '26120511', 1, 'QC2', '', 'O''Brien', '', ''), "
        "(104, 1, 2, '2026-12-01', '2026-12-03', '', 1, 'QC1', 'U1', '', '', ''), "
        "(105, 0, 1, '2026-12-01', '2026-12-03', '', 1, 'QC1', 'U1', '', '', ''), "
        "(106, 1, 1, '2026-11-20', '2026-12-10', '', 1, 'QC2', 'U1', '', '', '')",
        "INSERT INTO ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo, delqnt, deltype, "
        "confirm) VALUES "
        "(101, 1, 1, 'RP01', '가나 볼펜', '0.5mm', 25, 1000, '', 0, 0, 1), "
        "(101, 2, 2, 'RP02', 'O''Neil 노트', '', 10, 500, '', 10, 0, 0), "
        "(101, 3, 2, 'RP02', 'O''Neil 노트', '', 6, 500, '', 6, 1, 0), "
        "(101, 4, 2, 'RP02', 'O''Neil 노트', '', 4, 500, '', 4, 4, 0), "
        "(102, 1, 1, 'RP01', '가나 볼펜', '0.5mm', 10, 1000, '', 10, 1, 0), "
        "(103, 1, 1, 'RP01', '가나 볼펜', '0.5mm', 10, 1000, '', 3, 2, 0), "
        "(103, 2, 2, 'RP02', 'O''Neil 노트', '', 10, 500, '', 3, 3, 1), "
        "(103, 3, 3, 'RP01', '가나 볼펜', '0.5mm', 10, 1000, '', 3, 4, 1), "
        "(103, 4, 4, 'RP04', '무지점 노트', '', 5, 300, '취소된 주문', 0, 0, 0), "
        "(103, 5, 5, 'RP03', '지점 볼펜', '', 5, 100, '', 0, 0, 0), "
        "(103, 6, 6, 'RP05', '남의 볼펜', '', 5, 100, '', 0, 0, 0), "
        "(103, 7, 7, 'RP02', 'O''Neil 노트', '', 2, 600, '확인 된 주문', 0, 0, 0), "
        "(104, 1, 1, 'RP01', '가나 볼펜', '0.5mm', 5, 1200, '', 0, 0, 1), "
        "(105, 1, 1, 'RP01', '가나 볼펜', '0.5mm', 7, 1000, '', 0, 0, 0), "
        "(106, 1, 1, 'RP01', '가나 볼펜', '0.5mm', 4, 1000, '', 0, 0, 0)",
    };
}

inline bool Create() { return scratchdb::Create(kDb, kTables, Rows()); }

inline void Drop() { scratchdb::Drop(kDb); }

// The session of the supplier QV1 at office 1, connected as the sign-in connects (euckr).
inline bool Connect() {
    db::gsCustCode = QStringLiteral("QV1");
    return scratchdb::Connect(kDb, 1);
}

// Resets what a test may have changed: the environment and the subtotal row setting.
inline void Reset() {
    testing::ResetEnvironment();
    db::giLedgerOneRowSubTot = 0;
}

// The report as the supplier QV1 signs in itself (its purchase prices shown and typed), without
// boxes or decimals.
inline void SupplierSignIn() {
    Reset();
    db::gbStaffLoginAllowed = true;
    db::gbStaffLogin = false;
    db::gbBuyPriceHide = false;
    db::gbOtherOfficeBuyPriceHide = false;
    db::giOnBoxMode = 0;
    db::giQtyDec = db::giPriceDec = db::giAmtDec = 0;
}

// Purchase and sale price of RP01 at office 1 as stored ("800.00/1000.00" as made), and the
// statement that stores those again.
inline QString StoredPrice() {
    return testing::TestServer::Scalar(
        "SELECT CONCAT(buyprice, '/', saleprice) FROM qreport.product_d WHERE pcode = 'RP01' AND ocode = 1");
}
inline void RestorePrice() {
    testing::TestServer::Exec(
        "UPDATE qreport.product_d SET buyprice = 800, saleprice = 1000 WHERE pcode = 'RP01' AND ocode = 1");
}

// The filter of December 2026 for the supplier QV1 at office 1 (sales orders).
inline void December(reports::OrdReportFilter& f) {
    f.busiMode = 1;
    f.from = QStringLiteral("2026-12-01");
    f.to = QStringLiteral("2026-12-31");
    f.custCode = QStringLiteral("QV1");
    f.officeCode = 1;
}

inline QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// "col=text" for the given columns of a row; empty cells are left out.
inline QString Cells(grid::SpreadGrid* sp, int row, std::initializer_list<int> cols) {
    QStringList parts;
    for (int c : cols) {
        const QString t = Cell(sp, c, row);
        if (!t.isEmpty()) parts << QStringLiteral("%1=%2").arg(c).arg(t);
    }
    return parts.join(QLatin1Char(','));
}

}  // namespace reportfixture
