/*
 * Collects a print's state in namespace globals, translates caller texts and stored set-up into
 * the grid's print settings, and runs the print jobs. SpreadPreview drives the sequence: it fills
 * the globals first, because each lookup in the store builds its address from gsPrintAppName and
 * gsPrintSection, then applies the settings, and then either prints directly or hands over to the
 * modal preview. The print windows work on the same globals, so a second print must not start
 * before the first has ended.
 */
#include "grid/modSpreadPrint.h"

#include <cmath>

#include "grid/FrmSPPrint_Preview.h"
#include "grid/GridPrinter.h"
#include "grid/PrintService.h"
#include "grid/SpreadGrid.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "shell/modFrmCtrl.h"

namespace grid {

QPointer<SpreadGrid> gPrintGrid;
QString gsPrintAppName;
QString gsPrintSection;
int giPrintZoomType = 8;
QString gsPrintFooter;
int giPrintScaling = 1;
QString gsPrintTitle;
QString gsPrintPrinter;
QString gsPrintPdfFile;
QPointer<FrmSPPrint_Preview> gPrintPreview;

namespace {

// A stored value as a number; the default when the text is no number.
double StoredNumber(const QString& key, double defaultValue) {
    // The default makes the trip through text as well, so a missing entry and an unreadable one
    // both end in defaultValue.
    const QString text = GetPrintSetting(key, QString::number(defaultValue, 'g', 15));
    double v;
    return ParseNumber(text, &v) ? v : defaultValue;
}

// A slash starts a control code in header text, so a literal one is doubled: "A/B" becomes "A//B".
QString EscapeSlashes(QString s) { return s.replace(QLatin1Char('/'), QLatin1String("//")); }

}  // namespace

QString PrintSetupApp() { return gsPrintAppName + kPrintSetupSuffix; }

QString GetPrintSetting(const QString& key, const QString& defaultValue) {
    return platform::GetSetting(PrintSetupApp(), gsPrintSection, key, defaultValue);
}

void SavePrintSetting(const QString& key, const QString& value) {
    platform::SaveSetting(PrintSetupApp(), gsPrintSection, key, value);
}

bool PrintOptionStored(int option) {
    const double def = option == 7 ? 0 : 1;
    return StoredNumber(kKeyCheckBox + QString::number(option), def) != 0;
}

void SetPrintOption(SpreadGrid* grid, int option, bool on) {
    GridPrintSettings& s = PrintSettings(grid);
    switch (option) {
    case 0:
        s.colHeaders = on;
        break;
    case 1:
        s.rowHeaders = on;
        break;
    case 2:
        s.gridLines = on;
        break;
    case 3:
        s.border = on;
        break;
    case 5:
        s.colour = on;
        break;
    case 6:
        s.shadows = on;
        break;
    case 7:
        s.scalingMethod = on ? 1 : 0;
        break;
    case 8:
        // Relies on ApplyPrintSettings having filled gsPrintFooter for this print; the text can
        // therefore be switched off and on again without being rebuilt.
        s.footer = on ? gsPrintFooter : QString();
        break;
    default:
        break;
    }
}

// Defines five font slots, each closed by its fs number, which the header and footer then recall
// with f1 to f5. Only slot 1, the title, takes the given size; slots 2 and 4 are bold 10, slot 3
// plain 10 and slot 5 plain 9.
QString PrintFontBlock(int titleFontSize) {
    const QString font = QStringLiteral("/fn\"굴림체\"/fz\"");
    return font + QString::number(titleFontSize) + QStringLiteral("\"/fb1/fu0/fs1") +  //
           font + QStringLiteral("10\"/fb1/fu0/fs2") +                                 //
           font + QStringLiteral("10\"/fb0/fu0/fs3") +                                 //
           font + QStringLiteral("10\"/fb1/fu0/fs4") +                                 //
           font + QStringLiteral("9\"/fb0/fu0/fs5");
}

// Only the title is escaped. The sub-headings go in as given, so a slash in them is read as a
// control code.
QString BuildPrintHeader(const QString& sTitle, const QString& sHeadLeft, const QString& sHeadCenter, int titleFontSize) {
    return PrintFontBlock(titleFontSize) + QStringLiteral("/c/f1") + EscapeSlashes(sTitle) + QStringLiteral("/n/n/f2/l") +
           sHeadLeft + QStringLiteral("/f4/c") + sHeadCenter + QStringLiteral("/n");
}

QString BuildPrintFooter(bool bPrintFoot, const QString& sPrintFootText, int titleFontSize, bool bPageView,
                         bool bPageFootView) {
    const QString f = PrintFontBlock(titleFontSize);
    QString t;
    if (!sPrintFootText.isEmpty()) {
        QString text = sPrintFootText;
        // A line break in the caller's text becomes the control code for a new line.
        text.replace(QLatin1String("\r\n"), QLatin1String("/n"));
        t = f + QStringLiteral("/n/n/f2/l") + text;
    }
    // Without the standard foot the result is the caller's text alone, or empty when there is
    // none.
    if (!bPrintFoot) return t;
    // This part starts with "f5" and no slash because both pieces put before it below end in one.
    // In "/p///pc/" the codes are the page number, an escaped slash and the page count, as in 2/5,
    // and the last slash opens "/f5".
    const QString d = bPageFootView ? QStringLiteral("f5/c출력일:") + platform::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                    : QStringLiteral("f5/c");
    return t + f + (bPageView ? QStringLiteral("/n/f3/lPage: /p///pc/") : QStringLiteral("/n/")) + d;
}

void ApplyPrintSettings(SpreadGrid* grid, const QString& sTitle, const QString& sHeadLeft, const QString& sHeadCenter,
                        long printOT, double fLeft, double fRight, double fTop, double fBottom, bool bPrintFoot,
                        const QString& sPrintFootText, int sTitleFont, bool bPageView, bool bPageFootView) {
    GridPrintSettings& s = PrintSettings(grid);
    // Margins are stored in inches and set on the grid in 1440ths of an inch: 0.5 becomes 720.
    s.marginTop = StoredNumber(kKeyMarginTop, fTop) * 1440;
    s.marginBottom = StoredNumber(kKeyMarginBottom, fBottom) * 1440;
    s.marginLeft = StoredNumber(kKeyMarginLeft, fLeft) * 1440;
    s.marginRight = StoredNumber(kKeyMarginRight, fRight) * 1440;
    s.orientation = int(StoredNumber(kKeyOrientation, double(printOT)));
    s.header = BuildPrintHeader(sTitle, sHeadLeft, sHeadCenter, sTitleFont);
    s.footer = BuildPrintFooter(bPrintFoot, sPrintFootText, sTitleFont, bPageView, bPageFootView);
    // Kept before option 8 may clear the grid's footer below, so that SetPrintOption still has the
    // full text to put back.
    gsPrintFooter = s.footer;

    bool option[9];
    for (int i = 0; i < 9; ++i) {
        if (i == 7) {
            option[i] = false;
            // With a caller's method of 0 the store is not asked and the grid keeps the 0 set by
            // SpreadPreview. Any other method only opens the choice: the stored number replaces
            // it, and 0 applies when nothing is stored.
            if (giPrintScaling != 0) {
                option[i] = PrintOptionStored(7);
                s.scalingMethod = int(StoredNumber(kKeyCheckBox + QStringLiteral("7"), 0));
            }
            continue;
        }
        option[i] = PrintOptionStored(i);
    }
    s.printType = kPrintAll;
    s.colHeaders = option[0];
    s.rowHeaders = option[1];
    s.border = option[3];
    s.colour = option[5];
    s.gridLines = option[2];
    s.shadows = option[6];
    s.useDataMax = false;
    if (!option[8]) s.footer.clear();
}

void ApplyPreviewZoom(int zoomType) {
    if (gPrintPreview) gPrintPreview->SetZoomType(zoomType);
}

bool PcPrinterOn() {
    return platform::Val(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"), kKeyPcPrinterOn,
                                              QStringLiteral("0"))) == 1;
}

QString CurrentPrinter() { return gsPrintPrinter.isEmpty() ? Printing().DefaultPrinter() : gsPrintPrinter; }

bool PrintGridJobs(SpreadGrid* grid, const QString& printer, int copies, const QString& pdfFile) {
    // Nothing to print counts as success, here and for an empty page range below; false is kept
    // for a job that failed.
    if (!grid || copies < 1) return true;
    const GridPrinter gp(grid);
    int first, last;
    gp.JobPages(&first, &last);
    if (first > last) return true;
    PrintJob job;
    job.printer = printer;
    job.pdfFile = pdfFile;
    if (!pdfFile.isEmpty()) copies = 1;  // a second copy would only overwrite the file
    job.title = gsPrintTitle;
    job.firstPage = first;
    job.lastPage = last;
    job.pageCount = gp.PageCount();
    job.orientation = gp.Orientation();
    for (int i = 0; i < copies; ++i) {
        const bool ok = Printing().Print(job, [&](QPagedPaintDevice* d) { return gp.Print(d, first, last); });
        if (!ok) {
            platform::OverrideCursorPause pause;
            platform::MsgWarn(QStringLiteral("인쇄하지 못했습니다.\r\n프린터를 확인하세요."));
            // Copies sent before the failure stay printed, and the remaining ones are not tried.
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

cFpPreview::~cFpPreview() {
    // The dialogs reached from the preview go before the preview itself. Deletion is left to the
    // event loop, so a window still handling an event is not destroyed under it.
    for (const char* name : {"FrmSPPrint_HeaderFooter", "FrmSPPrint_PageSetup", "FrmSPPrint_PrintDlg", "FrmSPPrint_Preview"}) {
        if (QWidget* w = shell::FindForm(QString::fromLatin1(name))) {
            w->close();
            w->deleteLater();
        }
    }
}

void cFpPreview::SetAppName(const QString& sName) { gsPrintAppName = sName; }

namespace {
// Not owned: SetSessionPreview only swaps the pointer, so whoever installed the object must set
// nullptr before destroying it.
cFpPreview* gSessionPreview = nullptr;
}

void SetSessionPreview(cFpPreview* p) { gSessionPreview = p; }
cFpPreview* SessionPreview() { return gSessionPreview; }

bool cFpPreview::SpreadPreview(SpreadGrid* obj, const QString& sRegKey, const QString& sTitle, const QString& sHeadLeft,
                               const QString& sHeadCenter, long printOT, double fLeft, double fRight, double fTop,
                               double fBottom, bool bPrintFoot, int iPrintScalingMethod, const QString& sPrintFootText,
                               bool bSkipPreview, int sTitleFont, bool bPageView, bool bPageFootView) {
    if (!obj) return false;
    gPrintGrid = obj;
    giPrintScaling = iPrintScalingMethod;
    PrintSettings(obj).scalingMethod = iPrintScalingMethod;
    if (gsPrintAppName.isEmpty()) platform::MsgBox(QStringLiteral("사용 프로그램이 설정되지 않았습니다."), platform::vbOKOnly);
    gsPrintSection = sRegKey;
    gsPrintTitle = sTitle;
    gsPrintPdfFile.clear();
    ApplyPrintSettings(obj, sTitle, sHeadLeft, sHeadCenter, printOT, fLeft, fRight, fTop, fBottom, bPrintFoot,
                       sPrintFootText, sTitleFont, bPageView, bPageFootView);
    // Halves round to the even number, so a stored 8.5 gives 8. The range is not checked here.
    giPrintZoomType = int(std::nearbyint(platform::Val(GetPrintSetting(kKeyZoomType, QStringLiteral("8")))));

    if (bSkipPreview) {
        PrintSettings(obj).printType = kPrintAll;
        platform::WaitCursor wait;
        return PrintGridJobs(obj, CurrentPrinter(), 1);
    }
    auto* form = new FrmSPPrint_Preview(obj->window());
    shell::ShowModalForm(form, obj->window());
    // Read before the delete, since the flag lives in the form, which this function frees itself
    // although it has a parent window.
    const bool printed = form->m_bPrintedOK;
    delete form;
    return printed;
}

}  // namespace grid
