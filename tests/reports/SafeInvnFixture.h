#pragma once
// The stock of the safe-stock shortage tests, in a scratch database "qsafe" (the subscriber tables
// copied from tallyn_hanbit). The session office is 1; the period is 2026-12-01 to 2026-12-30
// (30 days).
//
// Classes: 볼펜류 QS1 10100001, 노트류 QS2 10200001.
// Office 1, storehouse 1 (all stock-managed, in office 1 unless said):
//   SP01 가 볼펜   12 a box, safe 10..29, stock 4 (99 in storehouse 2, 50 in office 2), price 500,
//                  place A-1, supplier SV1 공급; bought 12 in the period (5 before it, 7 in office 2);
//                  sold 20 (storehouse 1) and 4 (storehouse 2) in the period, 100 before it and
//                  50 in office 2; 6 consumed by set production in the period (9 by other production)
//   SP02 나 노트   no box, safe 10 with maximum 0, stock 4, price 300; no purchases, no sales
//   SP03 다 지우개 3 a box, safe 5..8, stock 5 (exactly the minimum), price 200, supplier SV2
//   SP04 라 자     3 a box, no safe quantities, stock -5, price 100
//   SP05 마 풀     no box, no safe quantities, stock 2, expected exhaustion: sold 4 before the
//                  period and 3 in it, 3 consumed by set production
//   SP06 (hidden), SP07 (not stock-managed) and 000000 have stock and are never listed; SP08 바
//   테이프 has stock in office 2 only (safe 5 there, stock 1).
// Offices 1 본사 and 2 지점; storehouses 1 가 본창고 (both offices) and 2 나 둘째창고 (office 1).
#include <QString>
#include <QStringList>

#include "ScratchDb.h"

namespace safefixture {

inline const QString kDb = QStringLiteral("qsafe");

inline const QStringList kTables = {"product_m", "product_d", "invn_real", "pclass", "customer",
                                    "buy",       "sale",      "makelist_m", "makelist_d", "options",
                                    "office",    "storehouse", "office_store"};

inline QStringList Rows() {
    return {
        "INSERT INTO pclass (code, name, fullpath, plevel) VALUES ('QS1', '볼펜류', '10100001', 2), "
        "('QS2', '노트류', '10200001', 2)",
        "INSERT INTO customer (code, compname, compalias, ocode) VALUES ('SV1', '공급상사', '공급', 1), "
        "('SV2', '둘째공급', 'O''Neil', 1)",
        "INSERT INTO product_m (code, code2, bcode, name, norm, packqnt, classcode, ccode, bmanage, hidden, stockuseup, "
        "bigo) VALUES "
        "('SP01', 'K-1', '8800001', '가 볼펜', '0.5mm', 12, 'QS1', 'SV1', 1, 0, 0, '잘 팔림'), "
        "('SP02', 'K-2', '', '나 노트', 'A5', 0, 'QS2', 'SV1', 1, 0, 0, ''), "
        "('SP03', 'K-3', '', '다 지우개', '', 3, 'QS1', 'SV2', 1, 0, 0, ''), "
        "('SP04', 'K-4', '', '라 자', '30cm', 3, 'QS1', 'SV1', 1, 0, 0, ''), "
        "('SP05', 'K-5', '', '마 풀', '', 0, 'QS2', 'SV1', 1, 0, 1, ''), "
        "('SP06', '', '', '사 숨김', '', 0, 'QS1', 'SV1', 1, 1, 0, ''), "
        "('SP07', '', '', '아 비관리', '', 0, 'QS1', 'SV1', 0, 0, 0, ''), "
        "('SP08', '', '', '바 테이프', '', 0, 'QS1', 'SV1', 1, 0, 0, ''), "
        "('000000', '', '', '자유품목', '', 0, 'QS1', '', 1, 0, 0, '')",
        "INSERT INTO product_d (pcode, ocode, buyprice, loadplace, safeqnt, safeqntmax) VALUES "
        "('SP01', 1, 500, 'A-1', 10, 29), ('SP01', 2, 510, 'B-1', 40, 50), ('SP02', 1, 300, '', 10, 0), "
        "('SP03', 1, 200, '', 5, 8), ('SP04', 1, 100, '', 0, 0), ('SP05', 1, 0, '', 0, 0), "
        "('SP06', 1, 0, '', 10, 0), ('SP07', 1, 0, '', 10, 0), ('SP08', 2, 0, '', 5, 0), ('000000', 1, 0, '', 10, 0)",
        "INSERT INTO invn_real (pcode, ocode, scode, qnt) VALUES ('SP01', 1, 1, 4), ('SP01', 1, 2, 99), "
        "('SP01', 2, 1, 50), ('SP02', 1, 1, 4), ('SP03', 1, 1, 5), ('SP04', 1, 1, -5), ('SP05', 1, 1, 2), "
        "('SP06', 1, 1, 1), ('SP07', 1, 1, 1), ('SP08', 2, 1, 1), ('000000', 1, 1, 1)",
        "INSERT INTO buy (ccode, ocode, scode, dealdate, pcode, qnt) VALUES ('SV1', 1, 1, '2026-12-03', 'SP01', 12), "
        "('SV1', 1, 1, '2026-11-20', 'SP01', 5), ('SV1', 2, 1, '2026-12-03', 'SP01', 7)",
        "INSERT INTO sale (ccode, ocode, scode, dealdate, pcode, qnt) VALUES ('C1', 1, 1, '2026-12-05', 'SP01', 20), "
        "('C1', 1, 2, '2026-12-20', 'SP01', 4), ('C1', 1, 1, '2026-11-15', 'SP01', 100), "
        "('C1', 2, 1, '2026-12-10', 'SP01', 50), ('C1', 1, 1, '2026-11-01', 'SP05', 4), "
        "('C1', 1, 1, '2026-12-02', 'SP05', 3)",
        "INSERT INTO makelist_m (code, dealdate, ocode, scode, maketype) VALUES (1, '2026-12-10', 1, 1, 3), "
        "(2, '2026-12-11', 1, 1, 1), (3, '2026-11-03', 1, 1, 3)",
        "INSERT INTO office (code, compname) VALUES (1, '본사'), (2, '지점')",
        "INSERT INTO storehouse (code, name) VALUES (1, '가 본창고'), (2, '나 둘째창고')",
        "INSERT INTO office_store (ocode, scode) VALUES (1, 1), (1, 2), (2, 1)",
        "INSERT INTO makelist_d (code, seq, pcode, qnt) VALUES (1, 1, 'SP01', 6), (2, 1, 'SP01', 9), (3, 1, 'SP05', 3)",
    };
}

inline bool Create() { return scratchdb::Create(kDb, kTables, Rows()); }

inline void Drop() { scratchdb::Drop(kDb); }

inline bool Connect() { return scratchdb::Connect(kDb, 1); }

}  // namespace safefixture
