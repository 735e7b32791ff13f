#pragma once
// The order-line actions that the order-line benchmarks run, and the product window in them: the
// window is loaded and runs its search for the typed word, as a user's line does (its statements
// are part of the line's), and the user's pick is the first g_picks of five fixed products.
#include <QString>
#include <QStringList>

#include <memory>

#include "BenchSupport.h"
#include "controls/FindBoxFinders.h"
#include "db/SessionState.h"
#include "order/FrmMain.h"
#include "order/OrderWindows.h"
#include "select/FrmProd_sel.h"
#include "select/SelectionWindow.h"

enum Scenario { kFirstLine, kLaterLine, kQuantity, kMultiPick, kScenarios };
inline const char* kNames[kScenarios] = {"first line, new order", "later line", "changed quantity",
                                         "five-product pick"};

inline int g_picks = 1;

class FixedPick : public controls::FindBoxFinders {
  public:
    QString FindProduct(const QString& word, QString& code, QWidget*, int, bool, bool, const QString& param,
                        QWidget*) override {
        selection::LoadSelectionWindow(selection::kFrmProdSel)->FindRecords(word, param);
        const char* codes[5] = {"A00001", "A00002", "A00004", "D00001", "D00004"};
        QStringList recs;
        for (int i = 0; i < g_picks; ++i)
            recs << order::MakeProdPickRec({QString::fromLatin1(codes[i]), QStringLiteral("상품"), QStringLiteral("규격"),
                                            QString(), QStringLiteral("1000"), QStringLiteral("개"), QStringLiteral("2"),
                                            QString()});
        const QString all = recs.join(QChar(u'\0') + order::ProdPickSeparator());
        const int cut = all.indexOf(QChar(u'\0'));
        code = all.left(cut);
        return all.mid(cut + 1);
    }
};

// The session of customer 000001 of the hanbit subscriber (connected already) with the product
// window answering FixedPick, and the order window the actions run in (purchase orders, VAT
// added).
inline order::FrmMain* OpenOrderLineWindow() {
    bench::HanbitCustomerSession();
    selection::RegisterFrmProdSel();
    controls::SetFindBoxFinders(std::make_unique<FixedPick>());
    auto* w = new order::FrmMain;
    w->m_ordPart = 1;
    w->m_custTaxMode = 2;
    return w;
}
