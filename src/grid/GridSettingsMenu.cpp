/*
 * Turns a right click on a list grid into a menu and carries out the command picked from it.
 * ShowSpreadMenu packs its arguments into a SpreadMenuArgs, builds the item texts from it, and
 * passes the id the popup returns, with the same arguments, to DoSpreadMenuCommand, which picks
 * the handler. Font, back colour, row tag and hidden state go through the grid's current column
 * and row, so these must be set before such a property is read or written. The even-row colour
 * commands only save a setting and leave open grids as they are.
 */
#include "grid/GridSettingsMenu.h"

#include <QWidget>
#include <cmath>
#include <functional>

#include "grid/FrmSprRPTCol.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "shell/ModWinApi.h"
#include "shell/modFrmCtrl.h"

namespace grid {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kReopen = QStringLiteral("현재 열려진 창을 닫고 다시 열어야 적용된 색상을 확인하실 수 있습니다.");

QString WholeText(double v) { return QString::number(qlonglong(std::trunc(v))); }

// Asks until the answer's leading number is 0 or lies within lo..hi (or within lo..hi only,
// without zeroOk). False when the user cancelled or answered nothing.
bool AskNumber(const QString& prompt, const QString& title, const QString& def, double lo, double hi, bool zeroOk,
               QString* answer, double* number) {
    // An answer out of range asks again without a message and offers the same default. With lo 8
    // and hi 300, 5 asks again, while 0 passes only with zeroOk.
    for (;;) {
        const QString a = platform::InputBox(prompt, title, def);
        if (a.isEmpty()) return false;
        const double n = platform::Val(a);
        if ((zeroOk && n == 0) || (n >= lo && n <= hi)) {
            *answer = a;
            *number = n;
            return true;
        }
    }
}

// Runs f on the main grid first, then on the mirror, which needs both the flag and a grid. The
// mirror must be a different grid: with the same one, SubTotalOnly would flip its rows twice and
// hide nothing.
void EachGrid(const SpreadMenuArgs& a, const std::function<void(SpreadGrid*)>& f) {
    f(a.sp);
    if (a.bMirror && a.spMirror) f(a.spMirror);
}

// A row's tag sits in its column 0 cell. Reading it moves the grid's current column and row there,
// so a caller has to set them again before it works on another cell.
QString RowTag(SpreadGrid* sp, int row) {
    sp->setCol(0);
    sp->setRow(row);
    return sp->CellTag();
}

void SetHidden(SpreadGrid* sp, int row, bool hidden) {
    sp->setRow(row);
    sp->setRowHidden(hidden);
}

void ToggleHidden(SpreadGrid* sp, int row) {
    sp->setRow(row);
    sp->setRowHidden(!sp->RowHidden());
}

void RowHeight(const SpreadMenuArgs& a) {
    // The fraction is cut off, and the answer is compared with this whole number: at a height of
    // 13.5 the box offers 13, and answering 13 changes nothing.
    const double def = std::trunc(a.sp->RowHeight(-1));
    QString answer;
    double n;
    if (!AskNumber(QStringLiteral("변경할 그리드의 줄높이를 입력하세요.(입력범위: 8~300, 0:기본값)"),
                   QStringLiteral("그리드의 줄높이 변경"), WholeText(def), 8, 300, true, &answer, &n))
        return;
    if (n == def) return;
    EachGrid(a, [&](SpreadGrid* g) {
        if (n != 0) {
            g->SetRowHeight(-1, n);
            // The heading row stays 2 higher than the others: an answer of 20 gives it 22.
            g->SetRowHeight(0, n + 2);
        } else {
            ApplyGridDefaults(g);
        }
        // Stores the answer as the user typed it, also when it is 0.
        SaveSpreadIni_Gn(a.frm, g, QStringLiteral("RowHeight"), answer, a.suffix, a.bIndexed);
    });
}

void FontSize(const SpreadMenuArgs& a) {
    // FontSize() reads the current cell, so the first data cell stands for the whole grid in the
    // default offered.
    a.sp->setCol(1);
    a.sp->setRow(1);
    const double def = std::nearbyint(a.sp->FontSize());
    QString answer;
    double n;
    if (!AskNumber(QStringLiteral("변경할 글자의 크기를 입력하세요.(입력범위: 8~60, 0:기본값)"),
                   QStringLiteral("그리드내 글자크기 변경"), WholeText(def), 8, 60, true, &answer, &n))
        return;
    if (n == def) return;
    EachGrid(a, [&](SpreadGrid* g) {
        if (n != 0) {
            g->setCol(-1);
            g->setRow(-1);
            g->setFontSize(n);
            // Column -1 is still in force from above, so this sets the font size across the
            // heading row, not in one cell.
            g->setRow(0);
            g->setFontSize(n);
        } else {
            ApplyGridDefaults(g);
        }
    });
    EachGrid(a, [&](SpreadGrid* g) {
        SaveSpreadIni_Gn(a.frm, g, QStringLiteral("FontSize"), answer, a.suffix, a.bIndexed);
    });
}

void Reset(const SpreadMenuArgs& a) {
    const QString ask = QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이") + kCrLf + kCrLf +
                        QStringLiteral(", 줄높이, 글자크기등이 모두 초기화 됩니다.") + kCrLf + kCrLf +
                        QStringLiteral("초기화 하시겠습니까?");
    if (platform::MsgYesNo(ask, QString(), true) != platform::vbYes) return;
    // Without an owner window the section name is the suffix alone.
    DelFormIni((a.frm ? a.frm->objectName() : QString()) + a.suffix);
    EachGrid(a, [](SpreadGrid* g) { ApplyGridDefaults(g); });
    platform::MsgInfo(QStringLiteral("초기화를 완료하였습니다.") + kCrLf + kCrLf +
                      QStringLiteral("현재창을 닫고 다시 열어 주셔야 초기화된 형태가 제대로 보여집니다."));
}

void ReportCols(const SpreadMenuArgs& a) {
    // The dialog is a local object that ends with this function, so its parameters go in before
    // the modal call.
    FrmSprRPTCol dlg(a.frm);
    dlg.SetParam(a.frm, a.sp, false);
    shell::ShowModalForm(&dlg, a.frm);
}

void SubTotalHide(const SpreadMenuArgs& a) {
    SpreadGrid* sp = a.sp;
    // Without bToggleTag the command hides the subtotal rows on each run. With it, the first run
    // finds no marker, hides the rows and sets the marker; the next run finds it, shows them and
    // empties the Tag. Such a grid cannot keep other text in its Tag.
    bool hide = true;
    if (a.bToggleTag) {
        hide = sp->Tag() != kSubTotalHiddenTag;
        sp->setTag(hide ? kSubTotalHiddenTag : QString());
    }
    // Redrawing stays off while the rows change one by one. A return added before it is switched
    // on again would leave the grid without redraw.
    sp->setReDraw(false);
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (RowTag(sp, r) == kTagSubTotal) SetHidden(sp, r, hide);
    sp->SetActiveCell(1, 1);
    sp->setReDraw(true);
    if (a.bMirror && a.spMirror) {
        SpreadGrid* m = a.spMirror;
        m->setReDraw(false);
        if (a.bToggleTag) m->setTag(sp->Tag());
        for (int r = 1; r <= m->MaxRows(); ++r)
            if (RowTag(m, r) == kTagSubTotal) ToggleHidden(m, r);
        m->SetActiveCell(1, 1);
        m->setReDraw(true);
    }
}

void SubTotalOnly(const SpreadMenuArgs& a) {
    // Detail rows are flipped, so a second run brings back the rows the first one hid. Subtotal
    // and grand total rows are always shown, which also undoes an earlier SubTotalHide on them.
    EachGrid(a, [](SpreadGrid* g) {
        g->setReDraw(false);
        for (int r = 1; r <= g->MaxRows(); ++r) {
            const QString tag = RowTag(g, r);
            if (tag != kTagSubTotal && tag != kTagGrandTotal) {
                ToggleHidden(g, r);
            } else {
                SetHidden(g, r, false);
            }
        }
        g->SetActiveCell(1, 1);
        g->setReDraw(true);
    });
}

void Separators(const SpreadMenuArgs& a) {
    QString def = QStringLiteral("5");
    long n = 0;
    for (;;) {
        const QString answer = platform::InputBox(QStringLiteral("몇줄마다 구분선을 표시하시겠습니까?") + kCrLf + kCrLf +
                                                      QStringLiteral("가능범위: 2 ~ 10000"),
                                                  QString(), def);
        if (answer.isEmpty()) return;
        // The next round offers what the user typed, so a slip can be corrected instead of typed
        // again.
        def = answer;
        double v = 0;
        if (!IsNumericText(answer) || !ParseNumber(answer, &v)) {
            platform::MsgInfo(QStringLiteral("입력값이 숫자가 아닙니다. 다시 입력해 주십시요."));
            continue;
        }
        const double whole = std::nearbyint(v);  // halves to the even neighbour
        // The range is checked after rounding: 1.5 becomes 2 and passes, 1.4 becomes 1 and is
        // refused, 10000.5 becomes 10000 and passes.
        if (whole < 2 || whole > 10000) {
            platform::MsgInfo(QStringLiteral("입력값이 범위를 벗어났습니다. 다시 입력해 주십시요."));
            continue;
        }
        n = long(whole);
        break;
    }
    EachGrid(a, [n](SpreadGrid* g) {
        g->setCol(-1);
        // Earlier separator rows turn white first. Otherwise going from every 5 rows to every 4
        // would leave the old row 5 coloured.
        for (int r = 1; r <= g->MaxRows(); ++r) {
            g->setRow(r);
            if (g->BackColor() == kSeparatorBackColor) g->setBackColor(RGB(255, 255, 255));
        }
        // With n = 5 and 12 rows this colours rows 5 and 10. When n is larger than the row count
        // no row is coloured, and the command only removes the old separators.
        for (long r = n; r <= g->MaxRows(); r += n) {
            g->setRow(int(r));
            g->setBackColor(kSeparatorBackColor);
        }
        g->Refresh();
    });
}

void RowNumberWidth(const SpreadMenuArgs& a) {
    const double def = std::trunc(a.sp->ColWidth(0));
    QString answer;
    double n;
    if (!AskNumber(QStringLiteral("변경할 그리드의 줄번호 넓이를 입력하세요.(입력범위: 1~9)"),
                   QStringLiteral("그리드 줄번호 넓이 변경"), WholeText(def), 1, 9, false, &answer, &n))
        return;
    if (n == def) return;
    EachGrid(a, [n](SpreadGrid* g) { g->SetColWidth(0, n); });
}

void EvenColor() {
    const long current = GetEvenRowBackColor();
    // The menu leaves this entry out without a dialog, but DoSpreadMenuCommand can be called with
    // its id directly.
    if (!gCMDialog) return;
    const long chosen = shell::ShowColorDialog(gCMDialog, QStringLiteral("짝수줄 배경색 선택"), current);
    // A negative result, or the colour already in use, saves nothing and shows no message.
    if (chosen < 0 || chosen == current) return;
    SaveEvenRowBackColor(QString::number(chosen));
    platform::MsgInfo(QStringLiteral("짝수줄 배경색이 변경되었습니다.") + kCrLf + kCrLf + kReopen);
}

void EvenColorDefault() {
    if (platform::MsgYesNo(QStringLiteral("짝수줄 배경색을 기본색상으로 변경하시겠습니까?"),
                           QStringLiteral("짝수줄 기본 색상")) != platform::vbYes)
        return;
    SaveEvenRowBackColor(QString());
    platform::MsgInfo(QStringLiteral("짝수줄 배경색이 기본색상으로 변경되었습니다.") + kCrLf + kCrLf + kReopen);
}

}  // namespace

// The two digits before each caption must match the SpreadMenuCommand values, since the choice
// comes back as that id: "08" stands for kMenuSeparator. The order on screen is free of the ids. A
// separator line is added together with the group below it, so a group left out leaves no double
// line.
QStringList SpreadMenuItems(const SpreadMenuArgs& a) {
    QStringList items;
    items << QStringLiteral("08구분선 표시");
    if (a.sp && a.sp->RowHeadersShow()) items << QStringLiteral("09그리드 줄번호 넓이 변경");
    items << QStringLiteral("-") << QStringLiteral("01그리드 【줄높이】변경") << QStringLiteral("02【글자크기】       변경")
          << QStringLiteral("-") << QStringLiteral("03폼 및 그리드 설정【초기화】");
    if (a.bRptCol) items << QStringLiteral("-") << QStringLiteral("04【보고서】용 칼럼 설정");
    if (a.bRptCol && a.bShortcut) items << QStringLiteral("-") << QStringLiteral("05시트내 【단축키】 목록");
    if (a.bSubTot)
        items << QStringLiteral("-") << QStringLiteral("06【소계】숨김/보기") << QStringLiteral("07【소계만】보기/해제");
    if (gCMDialog)
        items << QStringLiteral("-") << QStringLiteral("10짝수줄 배경색 설정") << QStringLiteral("11짝수줄 기본 배경색");
    items << QStringLiteral("-") << QStringLiteral("00메    뉴      닫    기");
    return items;
}

void DoSpreadMenuCommand(int id, const SpreadMenuArgs& a) {
    if (!a.sp) return;
    switch (id) {
    case kMenuRowHeight:
        RowHeight(a);
        break;
    case kMenuFontSize:
        FontSize(a);
        break;
    case kMenuReset:
        Reset(a);
        break;
    case kMenuReportCols:
        ReportCols(a);
        break;
    case kMenuShortcuts:
        ShowSpreadShortcutKeys(a.sp);
        break;
    case kMenuSubTotalHide:
        SubTotalHide(a);
        break;
    case kMenuSubTotalOnly:
        SubTotalOnly(a);
        break;
    case kMenuSeparator:
        Separators(a);
        break;
    case kMenuRowNumberWidth:
        RowNumberWidth(a);
        break;
    case kMenuEvenColor:
        EvenColor();
        break;
    case kMenuEvenColorDefault:
        EvenColorDefault();
        break;
    // kMenuClose and unknown ids end here and do nothing.
    default:
        break;
    }
}

void ShowSpreadMenu(QWidget* frm, SpreadGrid* sp, bool bRptCol, const QString& suffix, bool bShortcut, bool bSubTot,
                    bool bMirror, SpreadGrid* spMirror, bool bIndexed, bool bToggleTag) {
    // The values fill the struct by position. Several neighbours are bool, so a changed field
    // order would still compile and swap their meaning.
    const SpreadMenuArgs a{frm, sp, bRptCol, suffix, bShortcut, bSubTot, bMirror, spMirror, bIndexed, bToggleTag};
    const int id = shell::ShowPopupMenu(frm ? frm : sp, SpreadMenuItems(a));
    DoSpreadMenuCommand(id, a);
}

void ShowSpreadShortcutKeys(SpreadGrid* sp) {
    const QString text = QStringLiteral(" - Ctrl + H : 단축키 목록보기") + kCrLf + kCrLf +
                         QStringLiteral(" - Ctrl + F : 찾기") + kCrLf + kCrLf + QStringLiteral(" - Ctrl + E : 행숨김") +
                         kCrLf + kCrLf + QStringLiteral(" - Ctrl + W : 행숨김 취소(아래/위행)");
    platform::MsgInfo(text, QStringLiteral("시트내 단축키 목록"));
    if (sp) sp->setFocus(Qt::OtherFocusReason);
}

}  // namespace grid
