// Export of a list grid to an .xlsx file, read back with openpyxl: the refusals, the file and its
// log in the export folder, the heading rows, values, A1 formulas with their results and hidden
// columns, and a grid left exactly as it was.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include "grid/GridPrinter.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modSpread60.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "support/TestSupport.h"

using namespace grid;

namespace {

// What openpyxl reads from the file: the sheet names; per cell its stored value (formulas as
// text), its cached value, bold, horizontal alignment and number format; the hidden columns.
const char* const kReader = R"PY(
import json, sys, openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
cached = openpyxl.load_workbook(path, data_only=True)
ws = wb.worksheets[0]
wc = cached.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.font.b:
            continue
        cells[c.coordinate] = {"value": c.value, "cached": wc[c.coordinate].value, "bold": bool(c.font.b),
                               "align": c.alignment.horizontal, "valign": c.alignment.vertical,
                               "format": c.number_format}
hidden = []
for key, dim in ws.column_dimensions.items():
    if dim.hidden:
        hidden += [openpyxl.utils.get_column_letter(i) for i in range(dim.min, dim.max + 1)]
print(json.dumps({"sheets": wb.sheetnames, "cells": cells, "hidden": sorted(set(hidden)),
                  "maxRow": ws.max_row}, ensure_ascii=False))
)PY";

QJsonObject ReadBack(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    if (!p.waitForFinished(60000)) return {};
    const QByteArray out = p.readAllStandardOutput();
    if (out.isEmpty()) qWarning() << p.readAllStandardError();
    return QJsonDocument::fromJson(out).object();
}

// A list with two heading rows: code, product (hidden), quantity, unit price, amount; the amount
// a column formula, and a grand-total row summing it.
void FillList(SpreadGrid& sp) {
    CommonSpreadDesign(&sp, true, true, true, true, true);
    sp.setMaxCols(5);
    sp.setMaxRows(3);
    sp.setColHeaderRows(2);
    const QStringList top{QStringLiteral("상품"), QString(), QStringLiteral("주문"), QString(), QString()};
    const QStringList bottom{QStringLiteral("코드"), QStringLiteral("품명"), QStringLiteral("수량"),
                             QStringLiteral("단가"), QStringLiteral("금액")};
    for (int c = 1; c <= 5; ++c) {
        sp.SetText(c, 0, top[c - 1]);
        sp.SetText(c, kHeaderRow + 1, bottom[c - 1]);
    }
    sp.AddCellSpan(3, 0, 3, 1);
    SetNumberCell(&sp, 3, 0);
    SetNumberCell(&sp, 4, 2);
    SetNumberCell(&sp, 5, 0);
    const double price[3] = {1250.5, 300, 99.25};
    for (int r = 1; r <= 3; ++r) {
        sp.SetText(1, r, QStringLiteral("P%1").arg(r));
        sp.SetText(2, r, QStringLiteral("상품 '%1'").arg(r));
        sp.SetText(3, r, r * 2);
        sp.SetText(4, r, price[r - 1]);
    }
    sp.setCol(5);
    sp.setRow(-1);
    sp.setFormula(QStringLiteral("RC3*RC4"));
    InsertTotalRow(&sp, 1, true, QStringLiteral("[합 계]"), RGB(224, 240, 224));
    sp.setCol(5);
    sp.setRow(4);
    sp.setFormula(QStringLiteral("SUM(R1C5:R3C5)"));
    sp.setCol(2);
    sp.setColHidden(true);
}

// Everything of the grid an export could disturb.
QString Snapshot(SpreadGrid& sp) {
    QStringList s;
    s << QString::number(sp.MaxRows()) << QString::number(sp.MaxCols()) << QString::number(sp.ColHeaderRows())
      << QString::number(sp.GetRefStyle()) << QString::number(sp.DataRowCnt());
    for (int r = kHeaderRow + 1; r <= sp.MaxRows(); r = r == kHeaderRow + 1 ? 0 : r + 1)
        for (int c = 0; c <= sp.MaxCols(); ++c)
            s << sp.Model()->Text(c, r) + QLatin1Char('~') + sp.Model()->FormulaText(c, r < 1 ? 1 : r);
    const GridPrintSettings& p = PrintSettings(&sp);
    s << QString::number(p.colHeaders) << QString::number(p.rowHeaders);
    sp.setCol(2);
    s << QString::number(sp.ColHidden());
    return s.join(QLatin1Char('|'));
}

}  // namespace

class TestExport : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }
    void emptyGrid();
    void answerNo();
    void exportReadBack();
    void failure();
    void withheldColumns_data();
    void withheldColumns();
    void noDesktopHandler();
};

void TestExport::emptyGrid() {
    SpreadGrid sp;
    sp.setMaxCols(3);
    sp.setMaxRows(5);
    sp.SetText(1, 0, QStringLiteral("코드"));
    QCOMPARE(ExportToExcelFile(&sp, QStringLiteral("Sheet1")), QString());
    const auto& boxes = testing::Env().messages->boxes;
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("엑셀로 보낼 데이터가 없습니다.\r\n자료 조회 후 엑셀로 보내세요."));
    QCOMPARE(boxes[0].icon(), int(platform::vbInformation));
    QVERIFY(!QFile::exists(platform::DataPath(QStringLiteral("ExpExcel"))));
}

void TestExport::answerNo() {
    SpreadGrid sp;
    FillList(sp);
    const QString before = Snapshot(sp);
    testing::Env().messages->answers.push_back(platform::vbNo);
    QCOMPARE(ExportToExcelFile(&sp, QStringLiteral("Sheet1")), QString());
    const testing::Box box = testing::Env().messages->boxes.at(0);
    QCOMPARE(box.text, QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?"));
    QCOMPARE(box.buttons(), int(platform::vbYesNo));
    QCOMPARE(box.defaultButton(), 0);  // Yes is the default
    QVERIFY(!QFile::exists(platform::DataPath(QStringLiteral("ExpExcel"))));
    QVERIFY(testing::Env().processes->opened.isEmpty());
    QCOMPARE(Snapshot(sp), before);
}

void TestExport::exportReadBack() {
    SpreadGrid sp;
    FillList(sp);
    sp.SetRefStyle(kRefStyleR1C1);
    const QString before = Snapshot(sp);
    testing::Env().clock->now = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5));
    const QString path = ExportToExcelFile(&sp, QStringLiteral("Sheet1"));
    QCOMPARE(path, platform::DataPath(QStringLiteral("ExpExcel/Exp240315_143005.xlsx")));
    QCOMPARE(testing::Env().processes->opened, QStringList{path});
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const QString log = platform::DataPath(QStringLiteral("ExpExcel/Exp240315_143005LOG.TXT"));
    QVERIFY(QFile::exists(log));
    // The grid is untouched: rows, heading rows, reference style, formulas, hidden column.
    QCOMPARE(Snapshot(sp), before);

    const QJsonObject book = ReadBack(path);
    QCOMPARE(book.value(QStringLiteral("sheets")).toVariant().toStringList(), QStringList{QStringLiteral("Sheet1")});
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
    auto cell = [&](const char* ref) { return cells.value(QLatin1String(ref)).toObject(); };
    // Two heading rows, bold and centred.
    for (const char* ref : {"A1", "C1", "A2", "B2", "C2", "D2", "E2"}) {
        QVERIFY2(cell(ref).value(QStringLiteral("bold")).toBool(), ref);
        QCOMPARE(cell(ref).value(QStringLiteral("align")).toString(), QStringLiteral("center"));
        QCOMPARE(cell(ref).value(QStringLiteral("valign")).toString(), QStringLiteral("center"));
    }
    QCOMPARE(cell("A1").value(QStringLiteral("value")).toString(), QStringLiteral("상품"));
    QCOMPARE(cell("C1").value(QStringLiteral("value")).toString(), QStringLiteral("주문"));
    QCOMPARE(cell("E2").value(QStringLiteral("value")).toString(), QStringLiteral("금액"));
    // Values: texts, numbers as numbers in their format.
    QCOMPARE(cell("A3").value(QStringLiteral("value")).toString(), QStringLiteral("P1"));
    QVERIFY(!cell("A3").value(QStringLiteral("bold")).toBool());
    QCOMPARE(cell("B4").value(QStringLiteral("value")).toString(), QStringLiteral("상품 '2'"));
    QCOMPARE(cell("C5").value(QStringLiteral("value")).toDouble(), 6.0);
    QCOMPARE(cell("D3").value(QStringLiteral("value")).toDouble(), 1250.5);
    QCOMPARE(cell("D3").value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00"));
    QCOMPARE(cell("A6").value(QStringLiteral("value")).toString(), QStringLiteral("[합 계]"));
    // Formulas in A1 form, moved down by the heading rows, with their results.
    QCOMPARE(cell("E3").value(QStringLiteral("value")).toString(), QStringLiteral("=C3*D3"));
    QCOMPARE(cell("E3").value(QStringLiteral("cached")).toDouble(), 2501.0);
    QCOMPARE(cell("E5").value(QStringLiteral("value")).toString(), QStringLiteral("=C5*D5"));
    QCOMPARE(cell("E6").value(QStringLiteral("value")).toString(), QStringLiteral("=SUM(E3:E5)"));
    QCOMPARE(cell("E6").value(QStringLiteral("cached")).toDouble(), 2501.0 + 1200 + 595.5);
    QCOMPARE(book.value(QStringLiteral("maxRow")).toInt(), 6);
    // The hidden column stays hidden, so the letters match the grid's columns.
    QCOMPARE(book.value(QStringLiteral("hidden")).toVariant().toStringList(), QStringList{QStringLiteral("B")});
}

void TestExport::withheldColumns_data() {
    QTest::addColumn<QList<int>>("withheld");
    QTest::addColumn<QString>("headings");  // the second heading row, column by column
    QTest::addColumn<QString>("row1");      // the first data row: values, formulas as text
    QTest::addColumn<QString>("hidden");
    QTest::newRow("nothing withheld") << QList<int>{} << "코드,품명,수량,단가,금액" << "P1,상품 '1',2,1250.5,=C3*D3" << "B";
    QTest::newRow("unit price: the amount goes in as its value")
        << QList<int>{4} << "코드,품명,수량,금액" << "P1,상품 '1',2,2501" << "B";
    QTest::newRow("unit price and amount") << QList<int>{4, 5} << "코드,품명,수량" << "P1,상품 '1',2" << "B";
    QTest::newRow("a hidden column withheld") << QList<int>{2, 4} << "코드,수량,금액" << "P1,2,2501" << "";
}

void TestExport::withheldColumns() {
    // Columns withheld by a right or an option leave nothing in the file: no heading, no value, no
    // hidden column; the columns after them move left. A column the user hid stays hidden.
    QFETCH(QList<int>, withheld);
    QFETCH(QString, headings);
    QFETCH(QString, row1);
    QFETCH(QString, hidden);
    SpreadGrid sp;
    FillList(sp);
    const QString before = Snapshot(sp);
    testing::Env().clock->now = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5));
    const QString path = ExportToExcelFile(&sp, QStringLiteral("Sheet1"), withheld);
    QVERIFY(!path.isEmpty());
    QCOMPARE(Snapshot(sp), before);
    const QJsonObject book = ReadBack(path);
    const QJsonObject cells = book.value(QStringLiteral("cells")).toObject();
    auto row = [&](int r) {
        QStringList out;
        for (char col = 'A'; col <= 'Z'; ++col) {
            const QJsonObject cell = cells.value(QStringLiteral("%1%2").arg(QLatin1Char(col)).arg(r)).toObject();
            if (cell.isEmpty()) continue;
            out << cell.value(QStringLiteral("value")).toVariant().toString();
        }
        return out.join(QLatin1Char(','));
    };
    QCOMPARE(row(2), headings);
    QCOMPARE(row(3), row1);
    QCOMPARE(book.value(QStringLiteral("hidden")).toVariant().toStringList().join(QLatin1Char(',')), hidden);
    // Nothing of a withheld column anywhere in the file, hidden or not.
    const QString all = QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact));
    if (withheld.contains(4)) {
        QVERIFY2(!all.contains(QStringLiteral("단가")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("1250.5")) && !all.contains(QStringLiteral("99.25")), qPrintable(all));
    }
    if (withheld.contains(5)) QVERIFY2(!all.contains(QStringLiteral("금액")), qPrintable(all));
    // The grand total keeps its formula while it reads no withheld column.
    if (!withheld.contains(5)) {
        const QChar amountCol(char16_t(u'E' - withheld.size()));
        QVERIFY2(all.contains(QStringLiteral("=SUM(%1").arg(amountCol)), qPrintable(all));
    }
    // The export's log counts the columns the file holds.
    QFile log(platform::DataPath(QStringLiteral("ExpExcel/Exp240315_143005LOG.TXT")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    QVERIFY2(logText.contains(QStringLiteral(", columns: %1\r\n").arg(headings.count(QLatin1Char(',')) + 1)), qPrintable(logText));
    // The user learns where the file is, and it opens.
    QCOMPARE(testing::Env().processes->opened, QStringList{path});
    const testing::Box box = testing::Env().messages->boxes.last();
    QCOMPARE(box.text, QStringLiteral("엑셀 파일을 저장했습니다.\r\n") + QDir::toNativeSeparators(path));
    QCOMPARE(box.icon(), int(platform::vbInformation));
}

void TestExport::noDesktopHandler() {
    // Without a program for the file the user is told so, and where the file is.
    struct NoHandler : platform::ProcessService {
        bool Start(const QString&, const QStringList&, bool, bool) override { return false; }
        bool ShellOpen(const QString& target) override {
            asked << target;
            return false;
        }
        QStringList asked;
    };
    auto handler = std::make_unique<NoHandler>();
    NoHandler* h = handler.get();
    platform::SetProcessService(std::move(handler));
    SpreadGrid sp;
    FillList(sp);
    const QString path = ExportToExcelFile(&sp, QStringLiteral("Sheet1"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(h->asked, QStringList{path});
    QCOMPARE(testing::Env().messages->boxes.last().text,
             QStringLiteral("엑셀 파일을 저장했습니다.\r\n") + QDir::toNativeSeparators(path) +
                 QStringLiteral("\r\n이 파일을 열 프로그램을 찾지 못했습니다."));
    platform::SetProcessService(nullptr);
}

void TestExport::failure() {
    // The export folder cannot be made (a file stands in its place): the failure box, no result.
    QFile blocker(platform::DataPath(QStringLiteral("ExpExcel")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SpreadGrid sp;
    FillList(sp);
    const QString before = Snapshot(sp);
    QCOMPARE(ExportToExcelFile(&sp, QStringLiteral("Sheet1")), QString());
    QCOMPARE(testing::Env().messages->boxes.last().text, QStringLiteral("엑셀로 내보내기에 실패했습니다."));
    QCOMPARE(testing::Env().messages->boxes.last().icon(), int(platform::vbExclamation));
    QVERIFY(testing::Env().processes->opened.isEmpty());
    QCOMPARE(Snapshot(sp), before);
    // A sheet name the format refuses fails the same way.
    QString error;
    QTemporaryDir dir;
    QVERIFY(!WriteGridToXlsx(&sp, dir.filePath(QStringLiteral("x.xlsx")), QStringLiteral("a/b"), &error));
    QVERIFY(!error.isEmpty());
}

ORDAVO_TEST_MAIN(TestExport)
#include "tst_export.moc"
