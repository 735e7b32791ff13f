#pragma once
// Start-up registration of the customer and construction-site windows: the customer and site
// search windows and the site registration dialog with the selection-window registry, the
// telephone hyphenation of the search-field chooser, and the customer registration dialog as
// the order window's opener (handed in by the application, which knows the order window).
#include <QString>
#include <functional>

class QWidget;

namespace selection {

// Gives the search-field chooser the telephone hyphenation rule.
void InstallCustomerRules();

using CustSaveOpenerSetter = std::function<void(std::function<void(QWidget* owner)>)>;
// Registers the windows and installs the rule; setCustSaveOpener, when given, receives the
// opener of the customer registration dialog.
void RegisterCustomerWindows(const CustSaveOpenerSetter& setCustSaveOpener = {});

}  // namespace selection
