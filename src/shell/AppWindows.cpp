/*
 * Keeps one replaceable factory for each window that higher layers provide, and answers nullptr
 * for a window whose factory is not set.
 */
#include "shell/AppWindows.h"

#include "shell/modFrmCtrl.h"

namespace shell {

namespace {
MainWindowFactory g_main;
ZipCodeFormFactory g_zip;
HanBreakRepairFactory g_han;
}  // namespace

void SetMainWindowFactory(MainWindowFactory f) {
    g_main = std::move(f);
}

QWidget* ShowMainWindow() {
    // The installed factory may itself return nullptr, so its result is checked before the window
    // is shown.
    if (!g_main) return nullptr;
    QWidget* w = g_main();
    if (w) w->show();
    return w;
}

void SetZipCodeFormFactory(ZipCodeFormFactory f) {
    g_zip = std::move(f);
}
void ZipCodeForm::ShowModal() {
    ShowModalForm(Widget(), nullptr);
}

ZipCodeForm* NewZipCodeForm() {
    return g_zip ? g_zip() : nullptr;
}

void SetHanBreakRepairFactory(HanBreakRepairFactory f) {
    g_han = std::move(f);
}
HanBreakRepairForm* NewHanBreakRepairForm() {
    return g_han ? g_han() : nullptr;
}

}  // namespace shell
