#include "grid/modExcel_sp.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

#include "grid/Formula.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"

namespace grid {

namespace {

// The formats of the sheet: the heading rows' and one per number format.
class Formats {
  public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}
    lxw_format* Heading() {
        if (!heading_) {
            heading_ = workbook_add_format(wb_);
            format_set_bold(heading_);
            format_set_align(heading_, LXW_ALIGN_CENTER);
            format_set_align(heading_, LXW_ALIGN_VERTICAL_CENTER);
        }
        return heading_;
    }
    // The number format of a number cell: thousands separators and decimals as the grid shows them.
    lxw_format* Number(int decimals, bool separators) {
        decimals = std::clamp(decimals, 0, 15);
        const int key = decimals * 2 + (separators ? 1 : 0);
        if (lxw_format* f = numbers_.value(key)) return f;
        QByteArray mask = separators ? "#,##0" : "0";
        if (decimals > 0) mask += "." + QByteArray(decimals, '0');
        lxw_format* f = workbook_add_format(wb_);
        format_set_num_format(f, mask.constData());
        numbers_.insert(key, f);
        return f;
    }

  private:
    lxw_workbook* wb_;
    lxw_format* heading_ = nullptr;
    QHash<int, lxw_format*> numbers_;
};

// A cell formula as the sheet takes it: A1 references, shifted down by the heading rows.
class FormulaWriter {
  public:
    FormulaWriter(const SheetModel* m, int rowOffset, std::function<int(int)> sheetCol,
                  std::function<bool(int)> withheld)
        : m_(m), rowOffset_(rowOffset), sheetCol_(std::move(sheetCol)), withheld_(std::move(withheld)) {}
    // The formula of the cell in A1 form; empty when it is none or when it reads a withheld column
    // (its value is written instead).
    QByteArray A1(int col, int row) {
        const QString text = m_->FormulaText(col, row);
        FormulaPtr& f = parsed_[text];
        if (!f) {
            // The model read the text in its reference style; fall back to the other one for a
            // text that is no formula in it.
            const int style = m_->RefStyle();
            f = Formula::Parse(text, style);
            if (f && !f->Valid()) {
                FormulaPtr other = Formula::Parse(text, style == kRefStyleA1 ? kRefStyleR1C1 : kRefStyleA1);
                if (other && other->Valid()) f = other;
            }
        }
        if (!f) return QByteArray();
        if (withheld_) {
            for (const FormulaArea& a : f->Areas()) {
                int c1 = a.first.ColAt(col), c2 = a.last.ColAt(col);
                if (c1 > c2) std::swap(c1, c2);
                for (int c = c1; c <= c2; ++c)
                    if (withheld_(c)) return QByteArray();
            }
        }
        return "=" + f->ToA1(col, row, sheetCol_, rowOffset_).toUtf8();
    }

  private:
    const SheetModel* m_;
    int rowOffset_;
    std::function<int(int)> sheetCol_;
    std::function<bool(int)> withheld_;
    QHash<QString, FormulaPtr> parsed_;
};

}  // namespace

QString ExportFolder() { return platform::DataSubfolder(QStringLiteral("ExpExcel")); }

bool WriteGridToXlsx(SpreadGrid* sp, const QString& path, const QString& sheetName, QString* error,
                     const QList<int>& withheldCols) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!sp) return fail(QStringLiteral("no grid"));
    const SheetModel* m = sp->Model();
    // The file is the user's alone, like everything in the data folder.
    if (!platform::MakePrivateFile(path)) return fail(QStringLiteral("the file cannot be created"));
    lxw_workbook_options options = {};
    options.constant_memory = 1;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb) return fail(QStringLiteral("the workbook cannot be created"));
    const QByteArray sheet = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.isEmpty() ? nullptr : sheet.constData());
    if (!ws) {
        workbook_close(wb);
        return fail(QStringLiteral("invalid sheet name"));
    }
    Formats formats(wb);
    const int cols = m->MaxCols(), rows = m->MaxRows(), heads = m->ColHeaderRows();

    // The sheet column (1-based) of each grid column; 0 for a withheld one, which is left out.
    std::vector<int> sheetCol(size_t(cols) + 1, 0);
    for (int c = 1, next = 1; c <= cols; ++c)
        if (!withheldCols.contains(c)) sheetCol[size_t(c)] = next++;
    const bool withholding = !withheldCols.isEmpty();
    auto toSheet = [&](int c) { return c >= 1 && c <= cols ? sheetCol[size_t(c)] : c; };
    auto isWithheld = [&](int c) { return c >= 1 && c <= cols && sheetCol[size_t(c)] == 0; };

    // Columns: the grid's widths; its hidden columns stay hidden in the sheet, so that the user
    // sees there what the grid shows.
    for (int c = 1; c <= cols; ++c) {
        if (isWithheld(c)) continue;
        const lxw_col_t xc = lxw_col_t(sheetCol[size_t(c)] - 1);
        lxw_row_col_options hide = {};
        hide.hidden = m->ColHidden(c) ? 1 : 0;
        worksheet_set_column_opt(ws, xc, xc, m->ColWidth(c), nullptr, &hide);
    }

    // The heading rows.
    for (int h = 0; h < heads; ++h) {
        const int addr = h == 0 ? 0 : kHeaderRow + h;
        for (int c = 1; c <= cols; ++c) {
            if (isWithheld(c)) continue;
            const lxw_col_t xc = lxw_col_t(sheetCol[size_t(c)] - 1);
            const QString text = GetCellText(sp, c, addr);
            if (text.isEmpty()) {
                worksheet_write_blank(ws, lxw_row_t(h), xc, formats.Heading());
            } else {
                worksheet_write_string(ws, lxw_row_t(h), xc, text.toUtf8().constData(), formats.Heading());
            }
        }
    }

    // The rows.
    FormulaWriter formulas(m, heads, withholding ? std::function<int(int)>(toSheet) : std::function<int(int)>(),
                           withholding ? std::function<bool(int)>(isWithheld) : std::function<bool(int)>());
    lxw_error err = LXW_NO_ERROR;
    for (int r = 1; r <= rows && err == LXW_NO_ERROR; ++r) {
        const lxw_row_t xr = lxw_row_t(heads + r - 1);
        for (int c = 1; c <= cols && err == LXW_NO_ERROR; ++c) {
            if (isWithheld(c)) continue;
            const lxw_col_t xc = lxw_col_t(sheetCol[size_t(c)] - 1);
            bool formula = m->HasFormula(c, r);
            if (!formula && m->IsEmpty(c, r)) continue;
            const int type = m->GetAttr(c, r, Attr::CellType).toInt();
            lxw_format* fmt = nullptr;
            if (type == kCellTypeNumber) {
                fmt = formats.Number(m->GetAttr(c, r, Attr::TypeNumberDecPlaces).toInt(),
                                     m->GetAttr(c, r, Attr::TypeNumberShowSep).toBool());
            }
            QByteArray f;
            if (formula) {
                f = formulas.A1(c, r);
                // A formula that reads a withheld column goes in as its value.
                if (f.isEmpty() && withholding) {
                    formula = false;
                    if (m->Text(c, r).isEmpty()) continue;
                }
            }
            if (formula) {
                if (f.isEmpty()) continue;
                if (m->Text(c, r).isEmpty()) {
                    err = worksheet_write_formula_str(ws, xr, xc, f.constData(), fmt, "");  // an error result
                } else {
                    err = worksheet_write_formula_num(ws, xr, xc, f.constData(), fmt, m->Number(c, r));
                }
                continue;
            }
            if (type == kCellTypeCheckBox) {
                err = worksheet_write_boolean(ws, xr, xc, m->Number(c, r) != 0, nullptr);
                continue;
            }
            if (type == kCellTypeNumber) {
                // A number cell holds a number, or a text that is none (written as text).
                double v = m->Number(c, r);
                if (v != 0 || ParseNumber(m->Text(c, r), &v)) {
                    err = worksheet_write_number(ws, xr, xc, v, fmt);
                    continue;
                }
            }
            err = worksheet_write_string(ws, xr, xc, m->Text(c, r).toUtf8().constData(), nullptr);
        }
    }
    const lxw_error closed = workbook_close(wb);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (err != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(err)));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
}

QString ExportToExcelFile(SpreadGrid* sp, const QString& sheetName, const QList<int>& withheldCols) {
    if (!sp) return QString();
    if (sp->DataRowCnt() == 0) {
        platform::MsgInfo(QStringLiteral("엑셀로 보낼 데이터가 없습니다.\r\n자료 조회 후 엑셀로 보내세요."));
        return QString();
    }
    if (platform::MsgYesNo(QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?"), QString(), true) != platform::vbYes)
        return QString();

    QString result;
    QString error;
    const QString folder = ExportFolder();
    const QDateTime now = platform::Now();
    const QString base = folder + QStringLiteral("/Exp") + now.toString(QStringLiteral("yyMMdd_HHmmss"));
    const QString path = base + QStringLiteral(".xlsx");
    const QString logPath = base + QStringLiteral("LOG.TXT");
    bool ok = false;
    {
        platform::WaitCursor wait;
        if (folder.isEmpty()) {
            error = QStringLiteral("the export folder cannot be created");
        } else {
            ok = WriteGridToXlsx(sp, path, sheetName, &error, withheldCols);
            // The export's log beside the file; its column count is that of the file, without the
            // withheld columns.
            int written = 0;
            for (int c = 1; c <= sp->MaxCols(); ++c)
                if (!withheldCols.contains(c)) ++written;
            if (platform::MakePrivateFile(logPath)) {
                QFile log(logPath);
                if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    QString text = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" export to ") +
                                   path + QStringLiteral("\r\nsheet: ") + sheetName + QStringLiteral("\r\nheading rows: ") +
                                   QString::number(sp->ColHeaderRows()) + QStringLiteral(", rows: ") +
                                   QString::number(sp->MaxRows()) + QStringLiteral(", columns: ") +
                                   QString::number(written) + QStringLiteral("\r\nresult: ") +
                                   (ok ? QStringLiteral("written") : QStringLiteral("failed: ") + error) +
                                   QStringLiteral("\r\n");
                    log.write(text.toUtf8());
                }
            }
        }
    }
    if (ok) {
        result = path;
        // The file opens in the desktop's program for it where there is one; either way the user
        // learns where it is.
        const bool opened = platform::Processes().ShellOpen(path);
        QString text = QStringLiteral("엑셀 파일을 저장했습니다.\r\n") + QDir::toNativeSeparators(path);
        if (!opened) text += QStringLiteral("\r\n이 파일을 열 프로그램을 찾지 못했습니다.");
        platform::MsgInfo(text);
    } else {
        if (!folder.isEmpty()) QFile::remove(path);
        platform::MsgWarn(QStringLiteral("엑셀로 내보내기에 실패했습니다."));
    }
    return result;
}

}  // namespace grid
