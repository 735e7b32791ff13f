// The lens order text composed and split back, and the lens dialog: a stored text shown in its
// cells and saved back unchanged, the right lens value copied to an empty left cell, an empty save
// refused, ";" kept out of the fields, a text longer than the line's remark column holds refused
// in the dialog, read-only use, and closing with unsaved edits.
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <optional>

#include "controls/YQText.h"
#include "db/Action.h"
#include "db/cMySQL.h"
#include "grid/SpreadGrid.h"
#include "select/FrmLensOrd.h"
#include "select/FrmProdBuyPrice_save.h"
#include "select/OrderLineWindows.h"
#include "select/LensOrdData.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;

namespace {

// Types text into a cell of the lens grid as the user does (the grid keeps its editor open on
// the active cell), ending with Enter.
void TypeInto(FrmLensOrd& w, int col, int row, const QString& text) {
    grid::SpreadGrid* sp = w.spList;
    if (sp->IsEditing()) sp->CancelEdit();
    sp->SetActiveCell(col, row);
    sp->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    sp->FlushEvents();
    for (QChar c : text) QTest::keyClicks(sp->IsEditing() ? sp->Editor() : static_cast<QWidget*>(sp), QString(c));
    QVERIFY(sp->IsEditing());
    QTest::keyClick(sp->Editor(), Qt::Key_Return);
    sp->FlushEvents();
    QApplication::processEvents();
}

QString Cell(FrmLensOrd& w, int col, int row) {
    return w.spList->Model()->Text(col, row);
}

const QString kStored = QStringLiteral("원근;-1.00;-0.50;180;;;;;-1.25;;;;;;;;;");

}  // namespace

class TestLensOrd : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void splitAndJoin_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("joined");
        QTest::newRow("complete") << kStored << 8 << "-1.25" << kStored;
        QTest::newRow("five fields") << "메모;1;2;3;4" << 4 << "4" << "메모;1;2;3;4;;;;;;;;;;;;;";
        QTest::newRow("five fields, the rest empty") << "메모;1;2;3;4" << 5 << "" << "메모;1;2;3;4;;;;;;;;;;;;;";
        QTest::newRow("extra fields dropped") << kStored + ";extra;more" << 17 << "" << kStored;
        QTest::newRow("empty") << "" << 0 << "" << QString(17, QLatin1Char(';'));
    }
    void splitAndJoin() {
        QFETCH(QString, text);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, joined);
        const QStringList f = SplitLensOrdData(text);
        QCOMPARE(f.size(), kLensFieldCount);
        QCOMPARE(f[field], value);
        QCOMPARE(JoinLensOrdData(f), joined);
        QCOMPARE(LensOrdDataBlank(JoinLensOrdData(f)), text.isEmpty());
    }

    void fieldCells() {
        QCOMPARE(LensFieldCell(1).col, 2);
        QCOMPARE(LensFieldCell(7).col, 8);
        QCOMPARE(LensFieldCell(8).row, 2);
        QCOMPARE(LensFieldCell(8).col, 2);
        QCOMPARE(LensFieldCell(15).row, 4);
        QCOMPARE(LensFieldCell(15).col, 6);
        QCOMPARE(LensFieldCell(17).col, 8);
    }

    // The stored text fills the memo and its cells; saved unchanged it comes back field for field.
    void showAndSaveUnchanged() {
        FrmLensOrd w;
        w.DispData(kStored, true);
        w.show();
        QCOMPARE(w.txtBigo->Text(), QStringLiteral("원근"));
        QCOMPARE(Cell(w, 2, 1), QStringLiteral("-1.00"));
        QCOMPARE(Cell(w, 3, 1), QStringLiteral("-0.50"));
        QCOMPARE(Cell(w, 4, 1), QStringLiteral("180"));
        QCOMPARE(Cell(w, 2, 2), QStringLiteral("-1.25"));
        QCOMPARE(Cell(w, 5, 1), QString());
        QCOMPARE(Cell(w, 6, 4), QString());
        QVERIFY(!w.Changed());
        w.btnSave_Click();
        QCOMPARE(w.LensData(), kStored);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // Five fields fill the memo and R sph to add; m/m, curve and inside land in row 4.
    void shortTextAndLastFields() {
        FrmLensOrd w;
        w.DispData(QStringLiteral("메모;1;2;3;4"), true);
        QCOMPARE(Cell(w, 5, 1), QStringLiteral("4"));
        QCOMPARE(Cell(w, 6, 1), QString());
        FrmLensOrd v;
        v.DispData(QStringLiteral(";;;;;;;;;;;;;;;60;8.6;2"), true);
        QCOMPARE(Cell(v, 6, 4), QStringLiteral("60"));
        QCOMPARE(Cell(v, 7, 4), QStringLiteral("8.6"));
        QCOMPARE(Cell(v, 8, 4), QStringLiteral("2"));
        QCOMPARE(Cell(v, 6, 3), QStringLiteral("m/m"));
    }

    // A right lens value goes down into an empty left cell, never over a value there; ";" cannot
    // be typed into a cell.
    void rightCopiedToEmptyLeft() {
        FrmLensOrd w;
        w.DispData(QStringLiteral("m;;;;;;;;;;+1.00"), true);  // L axis
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.Changed());
        TypeInto(w, 5, 1, QStringLiteral("2.00"));
        QCOMPARE(Cell(w, 5, 2), QStringLiteral("2.00"));
        QVERIFY(w.Changed());
        TypeInto(w, 4, 1, QStringLiteral("90"));
        QCOMPARE(Cell(w, 4, 2), QStringLiteral("+1.00"));
        TypeInto(w, 3, 1, QStringLiteral("0;5"));
        QCOMPARE(Cell(w, 3, 1), QStringLiteral("05"));
        w.btnSave_Click();
        QCOMPARE(SplitLensOrdData(w.LensData()).mid(0, 12),
                 (QStringList{"m", "", "05", "90", "2.00", "", "", "", "", "05", "+1.00", "2.00"}));
    }

    // Nothing entered: the message, nothing saved, the dialog stays. A ";" in the memo is refused,
    // and so are characters the database cannot hold, in the memo or a cell, named by the box.
    void refusedSaves_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("message");
        const QString tail = QStringLiteral("\r\n\r\n이 문자를 지우거나 다른 문자로 바꾸어 입력해 주십시오.");
        QTest::newRow("all empty") << "" << "" << "입력된 데이터가 없습니다.";
        QTest::newRow("semicolon in the memo") << "" << "a;b" << "특수문자(;)는 입력할수 없습니다.";
        QTest::newRow("unstorable memo") << "" << "원근☃" << "[비고]에 저장할 수 없는 문자가 있습니다: ☃" + tail;
        QTest::newRow("unstorable cell") << "m;-1.00;;;;;;;;;;;;;;;😀;" << "m"
                                         << "[curve]에 저장할 수 없는 문자가 있습니다: 😀" + tail;
    }
    void refusedSaves() {
        QFETCH(QString, data);
        QFETCH(QString, memo);
        QFETCH(QString, message);
        FrmLensOrd w;
        w.DispData(data, true);
        w.show();
        w.txtBigo->setText(memo);
        w.btnSave_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, message);
        QCOMPARE(w.LensData(), QString());
        QVERIFY(w.isVisible());
    }

    // Tab goes from value cell to value cell (R, then L, then the fitting values), Shift+Tab one
    // back; Tab after the last cell leaves the grid for the memo.
    void tabThroughCells() {
        FrmLensOrd w;
        w.DispData(QString(), true);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid::SpreadGrid* sp = w.spList;
        QTest::mouseClick(sp->viewport(), Qt::LeftButton, {}, sp->visualRect(sp->model()->index(0, 1)).center());
        auto focus = [&w] {
            QWidget* f = QApplication::focusWidget();
            return f ? f : static_cast<QWidget*>(&w);
        };
        // Keys as a person types them: the window handles each before the next.
        auto key = [&](int k, Qt::KeyboardModifiers mods = {}) {
            QTest::keyClick(focus(), Qt::Key(k), mods);
            QApplication::processEvents();
        };
        auto type = [&](const QString& text) {
            for (QChar c : text) {
                QTest::keyClick(focus(), c.toLatin1());
                QApplication::processEvents();
            }
        };
        type(QStringLiteral("9"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab, Qt::ShiftModifier);
        for (int i = 1; i < kLensFieldCount; ++i) {
            type(QString::number(i));
            key(Qt::Key_Tab);
        }
        QVERIFY(w.txtBigo->isAncestorOf(QApplication::focusWidget()) || w.txtBigo->hasFocus());
        type(QStringLiteral("m"));
        w.btnSave_Click();
        QStringList expected{QStringLiteral("m")};
        for (int i = 1; i < kLensFieldCount; ++i) expected << QString::number(i);
        QCOMPARE(SplitLensOrdData(w.LensData()), expected);
    }

    // Read-only with an empty text: everything disabled, F2 saves nothing, closing gives "".
    void readOnly() {
        FrmLensOrd w;
        w.DispData(QString(), false);
        w.show();
        QVERIFY(!w.spList->isEnabled());
        QVERIFY(!w.txtBigo->isEnabled());
        QVERIFY(!w.btnSave->isEnabled());
        QTest::keyClick(&w, Qt::Key_F2);
        w.btnClose->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.LensData(), QString());
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // Closing with unsaved edits asks (No the default): No keeps the dialog and the edits, Yes
    // closes without saving.
    void closeWithEdits() {
        FrmLensOrd w;
        w.DispData(kStored, true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TypeInto(w, 6, 1, QStringLiteral("3"));
        QVERIFY(w.Changed());
        Env().messages->answers = {platform::vbNo};
        w.btnClose->click();
        QVERIFY(w.isVisible());
        QCOMPARE(Cell(w, 6, 1), QStringLiteral("3"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("입력한 내용이 저장되지 않았습니다.\r\n그래도, 종료하시겠습니까?"));
        QCOMPARE(Env().messages->boxes[0].defaultButton(), 1);  // No
        Env().messages->answers = {platform::vbYes};
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.LensData(), QString());
        QCOMPARE(Env().messages->boxes.size(), 2);
    }

    // The order window stores the text in the line's remark column: a text longer than the column
    // holds is refused in the dialog when the user saves, with a message, and the dialog stays
    // open with everything typed; one character less is saved. The limit follows the column.
    void lengthHeldByTheRemarkColumn_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("saved");
        QTest::newRow("one under the limit") << 255 << 254 << true;
        QTest::newRow("at the limit") << 255 << 255 << true;
        QTest::newRow("one over the limit") << 255 << 256 << false;
        QTest::newRow("column narrowed, at its limit") << 80 << 80 << true;
        QTest::newRow("column narrowed, one over") << 80 << 81 << false;
    }
    void lengthHeldByTheRemarkColumn() {
        REQUIRE_SERVER();
        QFETCH(int, column);
        QFETCH(int, length);
        QFETCH(bool, saved);
        const auto widen = qScopeGuard([] {
            testing::TestServer::Exec(
                QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_d MODIFY bigo VARCHAR(255) NOT NULL DEFAULT ''"));
        });
        QVERIFY(testing::TestServer::Exec(
            QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_d MODIFY bigo VARCHAR(%1) NOT NULL DEFAULT ''").arg(column)));
        QVERIFY(testing::TestServer::ConnectSession());

        // The values of a prescription and a memo that makes up the rest of the length.
        const QString values = QStringLiteral(";-1.00;-0.50;180;+2.00;;;;-1.25;-0.75;90;+2.00;;;;60;8.6;2");
        const QString memo = QString(length - int(values.size()), QChar(u'원'));
        FrmLensOrd w;
        w.DispData(memo + values, true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        TypeInto(w, 3, 1, QStringLiteral("-0.25"));  // typed by the user, kept either way
        QTest::keyClick(&w, Qt::Key_F2);

        const QString text = memo + QStringLiteral(";-1.00;-0.25") + values.mid(12);
        QCOMPARE(text.size(), length);
        if (saved) {
            QCOMPARE(Env().messages->boxes.size(), 0);
            QCOMPARE(w.LensData(), text);
            QVERIFY(!w.isVisible());
            return;
        }
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("렌즈주문 내용이 너무 길어 저장할 수 없습니다.\r\n\r\n최대 %1자까지 저장할 수 있으며, 입력한 "
                                "내용은 칸 사이 구분 기호 17자를 포함하여 %2자입니다.\r\n비고나 값을 1자 이상 줄인 뒤 다시 "
                                "저장하세요.")
                     .arg(column)
                     .arg(length));
        QVERIFY(w.isVisible());
        QCOMPARE(w.LensData(), QString());
        QCOMPARE(w.txtBigo->Text(), memo);
        QCOMPARE(Cell(w, 3, 1), QStringLiteral("-0.25"));
        QCOMPARE(Cell(w, 8, 4), QStringLiteral("2"));
        QVERIFY(w.txtBigo->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == w.txtBigo);
        // One character less in the memo, and the save goes through.
        w.txtBigo->setText(memo.left(memo.size() - 1));
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(w.LensData(), memo.left(memo.size() - 1) + text.mid(memo.size()));
        QVERIFY(!w.isVisible());
    }

    // The order window opens the dialog inside its action for the line. The save's read of the
    // remark column's limit finds the server hung: one box says only that the read failed, and
    // the dialog keeps the text. The server answers again while the box is read: the next save
    // reads again and hands the text back, and the action ends with no box of its own.
    void saveAgainAfterFailedRead() {
        REQUIRE_SERVER();
        testing::faults::UseShortLimits();
        QVERIFY(testing::TestServer::ConnectSession());
        std::optional<testing::ThawWatch> watch;
        bool frozen = false;
        const auto thaw = qScopeGuard([&watch] {
            watch.reset();
            testing::TestServer::Thaw();
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
            Env().messages->openWhile = nullptr;
        });
        db::gConn[0]->SetFaultHook([&](const QString&) -> unsigned {
            if (!frozen) {
                frozen = testing::TestServer::Freeze();
                watch.emplace(testing::faults::kFreezeLimitMs);
            }
            return 0u;
        });
        Env().messages->openWhile = [&watch] {
            watch.reset();
            testing::TestServer::Thaw();
            return false;
        };
        FrmLensOrd w;
        w.DispData(kStored, true);
        w.show();
        db::Action action;
        w.btnSave_Click();
        QVERIFY(frozen);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString head = Env().messages->boxes[0].text.section(QStringLiteral("\r\n\r\n"), 0, 0);
        QCOMPARE(head, db::Action::NoAnswerText(testing::faults::kReadTimeout) + QStringLiteral("\r\n") +
                           db::cMySQL::ReadFailedText());
        QVERIFY(w.isVisible());
        QCOMPARE(w.LensData(), QString());
        w.btnSave_Click();
        QCOMPARE(w.LensData(), kStored);
        QCOMPARE(action.Finish(), db::Action::Verdict::Stored);
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // The order window gets the real dialogs once they are installed.
    void installedForTheOrderWindow() {
        RegisterOrderWindows({&order::SetLensOrderDialogFactory, &order::SetBuyPriceDialogFactory, {}});
        std::unique_ptr<order::LensOrderDialog> lens(order::NewLensOrderDialog());
        QVERIFY(dynamic_cast<FrmLensOrd*>(lens.get()));
        std::unique_ptr<order::BuyPriceDialog> price(order::NewBuyPriceDialog());
        QVERIFY(dynamic_cast<FrmProdBuyPrice_save*>(price.get()));
        order::SetLensOrderDialogFactory({});
        order::SetBuyPriceDialogFactory({});
    }
};

ORDAVO_TEST_MAIN(TestLensOrd)
#include "tst_lensord.moc"
