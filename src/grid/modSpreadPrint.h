#pragma once
// The print service in front of the grid's print engine: turns a caller's title, sub-headings,
// margins and footer and the user's stored print set-up into the grid's print settings, then
// prints at once or opens the modal print preview, from which the print dialog, the page set-up
// and the header and footer editor are reached. One print is in progress at a time; its state is
// kept here and read and changed by the print windows while the preview is open.
//
// The print set-up store is the per-user settings store under the application name
// gsPrintAppName + "_PritSetUp", section gsPrintSection (the printing window's name): margins in
// inches ("PrintMarginTop", "PrintMarginBottom", "PrintMarginLeft", "PrintMarginRight"),
// "PrintOrientation" (1 portrait, 2 landscape), "PrintZoomType" (0-13), the print options
// "CheckBox_0" to "CheckBox_8" and the copies "인쇄시여러장인쇄"; section "Config" holds
// "PC별프린터기기", the printer chosen for this computer, used while the program's own setting
// "PC별프린터사용" (application gsAppTitle, section "Config") is 1.
//
// Printers are named per print job. The system's default printer is never changed: a printer
// picked in the print dialog becomes the printer of this program's prints (gsPrintPrinter), or,
// with the per-computer printer on, is stored for this computer.
#include <QPointer>
#include <QString>

namespace grid {

class SpreadGrid;
class FrmSPPrint_Preview;

// ---- the print in progress ----
extern QPointer<SpreadGrid> gPrintGrid;  // the grid being printed
extern QString gsPrintAppName;           // prefix of the store's application name
extern QString gsPrintSection;           // the store's section for this print
extern int giPrintZoomType;              // the preview's zoom type, 0-13
extern QString gsPrintFooter;            // the footer as built for this print
extern int giPrintScaling;               // the caller's scaling method; 0: no fitting offered
extern QString gsPrintTitle;             // the title, also the print jobs' document name
// The printer this program's prints go to when no other is named; "" for the system's default.
extern QString gsPrintPrinter;
// The PDF file the print in progress goes to when the printer dialog chose printing to a file;
// "" for a printer. Each print starts on a printer again, so no earlier file is overwritten
// unasked.
extern QString gsPrintPdfFile;
// The preview window while it is open.
extern QPointer<FrmSPPrint_Preview> gPrintPreview;

// Keys of the print set-up store.
inline const QString kPrintSetupSuffix = QStringLiteral("_PritSetUp");
inline const QString kKeyMarginTop = QStringLiteral("PrintMarginTop");
inline const QString kKeyMarginBottom = QStringLiteral("PrintMarginBottom");
inline const QString kKeyMarginLeft = QStringLiteral("PrintMarginLeft");
inline const QString kKeyMarginRight = QStringLiteral("PrintMarginRight");
inline const QString kKeyOrientation = QStringLiteral("PrintOrientation");
inline const QString kKeyZoomType = QStringLiteral("PrintZoomType");
inline const QString kKeyCheckBox = QStringLiteral("CheckBox_");
inline const QString kKeyCopies = QStringLiteral("인쇄시여러장인쇄");
inline const QString kKeyPcPrinter = QStringLiteral("PC별프린터기기");
inline const QString kKeyPcPrinterOn = QStringLiteral("PC별프린터사용");

// The store's application name: gsPrintAppName + "_PritSetUp".
QString PrintSetupApp();
// A value of section gsPrintSection.
QString GetPrintSetting(const QString& key, const QString& defaultValue);
void SavePrintSetting(const QString& key, const QString& value);
// The stored value of print option i (0-8) as the print windows read it: default "1", for
// option 7 "0"; a value that is not a number reads as the default.
bool PrintOptionStored(int option);
// Puts print option i (0-8, 4 has no setting) on the grid; option 8 puts gsPrintFooter or "".
void SetPrintOption(SpreadGrid* grid, int option, bool on);

// The header and footer texts the service builds (exposed for the windows and tests).
QString PrintFontBlock(int titleFontSize);
QString BuildPrintHeader(const QString& sTitle, const QString& sHeadLeft, const QString& sHeadCenter, int titleFontSize);
QString BuildPrintFooter(bool bPrintFoot, const QString& sPrintFootText, int titleFontSize, bool bPageView,
                         bool bPageFootView);

// Puts the stored print set-up, the header and the footer on the grid.
void ApplyPrintSettings(SpreadGrid* grid, const QString& sTitle, const QString& sHeadLeft, const QString& sHeadCenter,
                        long printOT, double fLeft, double fRight, double fTop, double fBottom, bool bPrintFoot,
                        const QString& sPrintFootText, int sTitleFont, bool bPageView, bool bPageFootView);
// Sets the open preview's view for a zoom type (0-6 percentages 200 to 10, 7 page width, 8 page
// height, 9 whole page, 10-13 two, three, four and six pages); others change nothing.
void ApplyPreviewZoom(int zoomType);

// Whether the per-computer printer is switched on ("PC별프린터사용" = 1).
bool PcPrinterOn();
// The printer the program prints to: gsPrintPrinter, else the system's default.
QString CurrentPrinter();

// Prints the grid with its print settings, copies times, each copy one print job to printer.
// With a PDF file the print is written into that file once, whatever the copies. Copies below 1
// print nothing. A job that fails stops the print with a warning box; false then.
bool PrintGridJobs(SpreadGrid* grid, const QString& printer, int copies, const QString& pdfFile = QString());

// The print service object the windows call; one lives in the session's gFpPreview.
class cFpPreview {
  public:
    cFpPreview() = default;
    // Unloads the print windows still loaded.
    ~cFpPreview();
    cFpPreview(const cFpPreview&) = delete;
    cFpPreview& operator=(const cFpPreview&) = delete;

    void SetAppName(const QString& sName);
    // Prints obj with a title, sub-headings and footer; the margins and orientation are defaults
    // that the stored print set-up of section sRegKey replaces. Shows the modal preview unless
    // bSkipPreview. True when the grid was printed.
    bool SpreadPreview(SpreadGrid* obj, const QString& sRegKey, const QString& sTitle, const QString& sHeadLeft,
                       const QString& sHeadCenter, long printOT = 1, double fLeft = 0.25, double fRight = 0.25,
                       double fTop = 0.5, double fBottom = 0.5, bool bPrintFoot = true, int iPrintScalingMethod = 1,
                       const QString& sPrintFootText = QString(), bool bSkipPreview = false, int sTitleFont = 16,
                       bool bPageView = true, bool bPageFootView = true);
};

// The session's one print service (gFpPreview): the order window installs it at start-up and
// takes it away when it unloads; the report windows print through it. nullptr while none is
// installed.
void SetSessionPreview(cFpPreview* p);
cFpPreview* SessionPreview();

}  // namespace grid
