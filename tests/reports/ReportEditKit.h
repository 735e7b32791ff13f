#pragma once
// What the tests of the report lists' edits share: the supplier's session, the purchase price of
// RP01 as stored, and keys and clicks on a shown list.
#include <QApplication>
#include <QTest>

#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "support/TestSupport.h"
#include "reports/OrdReportFixture.h"
#include "reports/SafeInvnFixture.h"

namespace reportedit {

// A case's start: the remaining-orders rows as the fixture has them, the supplier's session,
// questions answered Yes.
inline void StartCase() {
    reportfixture::SupplierSignIn();
    db::gsUserOfficeName = QStringLiteral("본사 구매");
    testing::Env().messages->yesToQuestions = true;
}

// The end of the program's cases: the fixtures' databases go.
inline void DropFixtures() {
    if (!testing::TestServer::Promised()) return;
    reportfixture::Drop();
    safefixture::Drop();
}

// Purchase and sale price of RP01 at office 1.
inline QString StoredPrice() {
    return testing::TestServer::Scalar(
        "SELECT CONCAT(buyprice, '/', saleprice) FROM qreport.product_d WHERE pcode = 'RP01' AND ocode = 1");
}

inline void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Keys as the user types them: to the control that has the focus.
inline void Type(const QString& text) {
    for (QChar ch : text) {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClick(f, ch.toLatin1());
    }
    Settle();
}

// One click on a cell of the shown list.
inline void ClickCell(grid::SpreadGrid* sp, int col, int row) {
    sp->scrollTo(sp->model()->index(row - 1, col - 1));
    const QRect r = sp->visualRect(sp->model()->index(row - 1, col - 1));
    QVERIFY(r.isValid());
    QTest::mouseClick(sp->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    Settle();
}

inline void Activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    Settle();
}

}  // namespace reportedit
