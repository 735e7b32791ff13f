#include "select/SelectionWindow.h"

#include <QHash>

#include "platform/AppError.h"
#include "shell/modFrmCtrl.h"

namespace selection {
namespace {

QHash<QString, SelectionFactory>& selectionFactories() {
    static QHash<QString, SelectionFactory> m;
    return m;
}
QHash<QString, SiteRegistrationFactory>& registrationFactories() {
    static QHash<QString, SiteRegistrationFactory> m;
    return m;
}

template <class Map>
auto load(Map& map, const QString& name) {
    const auto it = map.constFind(name);
    if (it == map.constEnd() || !*it)
        throw platform::AppError(424, name, QStringLiteral("Object required"));
    auto w = (*it)();
    if (!w) throw platform::AppError(424, name, QStringLiteral("Object required"));
    return w;
}

}  // namespace

void PopupWindow::ShowModal(QWidget* owner) {
    shell::ShowModalForm(Form(), owner);
}

void RegisterSelectionWindow(const QString& name, SelectionFactory factory) {
    if (factory)
        selectionFactories().insert(name, std::move(factory));
    else
        selectionFactories().remove(name);
}

void RegisterSiteRegistrationWindow(const QString& name, SiteRegistrationFactory factory) {
    if (factory)
        registrationFactories().insert(name, std::move(factory));
    else
        registrationFactories().remove(name);
}

std::unique_ptr<SelectionWindow> LoadSelectionWindow(const QString& name) {
    return load(selectionFactories(), name);
}

std::unique_ptr<SiteRegistrationWindow> LoadSiteRegistrationWindow(const QString& name) {
    return load(registrationFactories(), name);
}

}  // namespace selection
