#pragma once
// Answers the print preview the next print opens: its print button, then the print dialog's.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"

namespace reporttest {

inline void PrintFromPreview() {
    QTimer::singleShot(0, [] {
        auto* pv = qobject_cast<grid::FrmSPPrint_Preview*>(QApplication::activeModalWidget());
        QVERIFY(pv);
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<grid::FrmSPPrint_PrintDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->cmdPrint->click();
        });
        pv->ClickButton(grid::FrmSPPrint_Preview::kPrint);
    });
}

}  // namespace reporttest
