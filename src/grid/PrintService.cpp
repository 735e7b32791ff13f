#include "grid/PrintService.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace grid {

namespace {

class DesktopPrinting : public PrintService {
  public:
    QStringList Printers() override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }
    QString ChoosePrinter(const QString& current, QWidget* owner) override {
        QPrinter printer(QPrinter::HighResolution);
        if (!current.isEmpty()) printer.setPrinterName(current);
        QPrintDialog dlg(&printer, owner);
        if (dlg.exec() != QDialog::Accepted) return QString();
        return printer.printerName();
    }
    bool Print(const PrintJob& job, const std::function<bool(QPagedPaintDevice*)>& paint) override {
        QPrinter printer(QPrinter::HighResolution);
        // The job names its printer; the system's default stays as it is.
        if (!job.printer.isEmpty()) printer.setPrinterName(job.printer);
        if (!printer.isValid()) return false;
        printer.setDocName(job.title);
        printer.setCopyCount(1);
        return paint(&printer);
    }
};

std::unique_ptr<PrintService>& Slot() {
    static std::unique_ptr<PrintService> s;
    return s;
}

}  // namespace

PrintService& Printing() {
    auto& s = Slot();
    if (!s) s = std::make_unique<DesktopPrinting>();
    return *s;
}

void SetPrintService(std::unique_ptr<PrintService> s) { Slot() = std::move(s); }

}  // namespace grid
