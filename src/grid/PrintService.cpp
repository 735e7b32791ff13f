#include "grid/PrintService.h"

#include "platform/OnDemand.h"

namespace grid {

namespace {

// The desktop's printers are reached through Qt PrintSupport in a plugin, which is loaded at the
// service's first call: a program that never prints does not load PrintSupport.
class DesktopPrinting : public PrintService {
  public:
    QStringList Printers() override { return Desktop().Printers(); }
    QString DefaultPrinter() override { return Desktop().DefaultPrinter(); }
    bool ChoosePrinter(const PrinterChoice& current, const QString& docName, QWidget* owner,
                       PrinterChoice* chosen) override {
        return Desktop().ChoosePrinter(current, docName, owner, chosen);
    }
    bool Print(const PrintJob& job, const std::function<bool(QPagedPaintDevice*)>& paint) override {
        return Desktop().Print(job, paint);
    }

  private:
    PrintService& Desktop() {
        if (!desktop_) {
            using NewServiceFn = PrintService* (*)();
            desktop_.reset(reinterpret_cast<NewServiceFn>(
                platform::PluginFunction(ORDAVO_PRINTING_FILE, "ordavo_new_print_service"))());
        }
        return *desktop_;
    }
    std::unique_ptr<PrintService> desktop_;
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
