#pragma once
// The desktop's printers and the print jobs sent to them. The printer is named per job; the
// program never changes the system's default printer. Tests replace the service with a stand-in
// that records the jobs (and prints them into PDF files) instead of a print server.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace grid {

// Where a print goes, as the printer dialog chose it: a printer by name, or a PDF file.
struct PrinterChoice {
    PrinterChoice(const QString& printerName = QString(), const QString& pdf = QString())
        : printer(printerName), pdfFile(pdf) {}
    QString printer;  // the printer's name; "" for the system's default printer
    QString pdfFile;  // not empty: the print is written into this PDF file, no printer takes it
    bool IsPdf() const { return !pdfFile.isEmpty(); }
};

struct PrintJob {
    QString printer;  // the printer's name; "" for the system's default printer
    QString pdfFile;  // not empty: the job is written into this PDF file instead
    QString title;    // the document name the job carries
    int firstPage = 1, lastPage = 1;  // the pages of the print this job holds
    int pageCount = 1;                // the pages of the whole print
    int orientation = 1;              // 1 portrait, 2 landscape
};

class PrintService {
  public:
    virtual ~PrintService() = default;
    // The names of the installed printers.
    virtual QStringList Printers() = 0;
    // The name of the system's default printer, "" when there is none.
    virtual QString DefaultPrinter() = 0;
    // The desktop's printer dialog, preset with current; it always offers printing to a PDF file
    // (named after docName unless current names one), also where no printer is installed. True
    // with the user's choice in chosen; false when the user cancelled.
    virtual bool ChoosePrinter(const PrinterChoice& current, const QString& docName, QWidget* owner,
                               PrinterChoice* chosen) = 0;
    // Sends one job to its printer: paint draws the job's pages onto the device it is handed and
    // answers whether that worked. False when the job could not be printed.
    virtual bool Print(const PrintJob& job, const std::function<bool(QPagedPaintDevice*)>& paint) = 0;
};

PrintService& Printing();
// Replaces the service; nullptr brings the desktop's back.
void SetPrintService(std::unique_ptr<PrintService> s);

}  // namespace grid
