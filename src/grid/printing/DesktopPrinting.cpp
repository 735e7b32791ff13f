// The desktop's print service, the plugin the program loads at the first call of its print
// service (see grid/PrintService.cpp).
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include "grid/PrintService.h"

namespace grid {

namespace {

// The PDF file a print goes to unless the user names another: the print's name in the user's
// documents folder.
QString DefaultPdfFile(const QString& docName) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    QString name = docName.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty()) name = QStringLiteral("print");
    return dir + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

class DesktopPrinting : public PrintService {
  public:
    QStringList Printers() override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }
    bool ChoosePrinter(const PrinterChoice& current, const QString& docName, QWidget* owner,
                       PrinterChoice* chosen) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(docName);
        if (current.IsPdf() || Printers().isEmpty()) {
            // Without an installed printer the dialog starts on the PDF file.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(current.IsPdf() ? current.pdfFile : DefaultPdfFile(docName));
        } else if (!current.printer.isEmpty()) {
            printer.setPrinterName(current.printer);
        }
        QPrintDialog dlg(&printer, owner);
        dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dlg.exec() != QDialog::Accepted) return false;
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            if (printer.outputFileName().isEmpty()) return false;
            *chosen = PrinterChoice(QString(), printer.outputFileName());
        } else {
            *chosen = PrinterChoice(printer.printerName());
        }
        return true;
    }
    bool Print(const PrintJob& job, const std::function<bool(QPagedPaintDevice*)>& paint) override {
        QPrinter printer(QPrinter::HighResolution);
        if (!job.pdfFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(job.pdfFile);
        } else {
            // The job names its printer; the system's default stays as it is. Without a printer
            // Qt falls back to a PDF writer without a file: the job fails as it should.
            if (!job.printer.isEmpty()) printer.setPrinterName(job.printer);
            if (printer.outputFormat() != QPrinter::NativeFormat) return false;
        }
        if (!printer.isValid()) return false;
        printer.setDocName(job.title);
        printer.setCopyCount(1);
        return paint(&printer);
    }
};

}  // namespace

}  // namespace grid

extern "C" Q_DECL_EXPORT grid::PrintService* ordavo_new_print_service() {
    return new grid::DesktopPrinting;
}
