#pragma once
// Shared steps of the order window tests that type into the line grid and pick in the product
// window as a user does.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "grid/SpreadGrid.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "select/FrmProd_sel.h"
#include "select/ProdPickList.h"

namespace testing {

// Runs f on the modal window of type W once it is shown; closes a modal window that is left
// after a while, so that a failing step never leaves the test waiting. With a context, both go
// with it: a case that ends before the while is up leaves no timer to close a later case's window.
template <class W>
void WhenModalShown(std::function<void(W*)> f, QObject* context = nullptr) {
    QObject* on = context ? context : qApp;
    QTimer::singleShot(0, on, [f] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            qWarning("the expected modal window is not shown");
            return;
        }
        f(w);
    });
    QTimer::singleShot(15000, on, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
}

// Types a quantity into the product list's row of a product, which ticks the row.
inline void PickQty(selection::FrmProd_sel* w, const QString& code, const QString& qty) {
    grid::SpreadGrid* sp = w->spPList;
    int row = -1;
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->Model()->Text(selection::kColCode, r) == code) row = r;
    QVERIFY(row > 0);
    sp->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    sp->SetActiveCell(selection::kColQty, row);
    for (QChar c : qty) QTest::keyClicks(sp->IsEditing() ? sp->Editor() : static_cast<QWidget*>(sp), QString(c));
    QVERIFY(sp->IsEditing());
    QTest::keyClick(sp->Editor(), Qt::Key_Return);
    sp->FlushEvents();
    QApplication::processEvents();
}

// The user types text into the product cell of the input row (or of row) and presses Enter;
// Hangul arrives from the input method as committed text.
inline void TypeProduct(order::FrmMain* m, const QString& text, int row = 0) {
    grid::SpreadGrid* d = m->spDetail();
    d->setFocus(Qt::OtherFocusReason);
    d->SetActiveCell(order::dc::Name, row > 0 ? row : d->MaxRows());
    d->FlushEvents();
    QVERIFY(d->IsEditing());
    QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent ime;
    ime.setCommitString(text);
    QApplication::sendEvent(d->Editor(), &ime);
    QTest::keyClick(d->Editor(), Qt::Key_Return);
    d->FlushEvents();
    QApplication::processEvents();
}

// The user moves to a cell of the line grid and types text over what it holds, leaving the edit
// open; Hangul arrives from the input method as committed text.
inline void StartTypingCell(order::FrmMain* m, int col, int row, const QString& text) {
    grid::SpreadGrid* d = m->spDetail();
    d->setFocus(Qt::OtherFocusReason);
    d->SetActiveCell(col, row);
    d->FlushEvents();
    QVERIFY(d->IsEditing());
    QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
    bool latin = true;
    for (QChar c : text) latin = latin && c.unicode() < 0x80;
    if (latin) {
        QTest::keyClicks(d->Editor(), text);
    } else {
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(d->Editor(), &ime);
    }
}

// The user types text into a cell of a stored line and presses Enter.
inline void TypeCell(order::FrmMain* m, int col, int row, const QString& text) {
    grid::SpreadGrid* d = m->spDetail();
    m->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m));
    StartTypingCell(m, col, row, text);
    QTest::keyClick(d->Editor(), Qt::Key_Return);
    d->FlushEvents();
    QApplication::processEvents();
}

// A cell edit as the grid reports it to the order window: begun, the text typed, ended with a
// change (no keys are sent).
inline void ReportCellEdit(order::FrmMain* m, int col, int row, const QString& text) {
    m->spDetail_EditMode(col, row, 1, false);
    m->spDetail()->SetText(col, row, text);
    m->spDetail_EditMode(col, row, 0, true);
}

// The user types a quantity into a stored line and presses Enter.
inline void TypeQty(order::FrmMain* m, int row, const QString& text) { TypeCell(m, order::dc::Qty, row, text); }

}  // namespace testing
