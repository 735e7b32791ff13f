/*
 * Supplies the finders used until real ones are installed, and holds the one instance that the
 * whole program shares. Finders() hands out the current instance and SetFindBoxFinders replaces
 * it.
 */
#include "controls/FindBoxFinders.h"

namespace controls {

QString FindBoxFinders::FindCustomer(const QString&, QString&, const QString&, QWidget*, int, bool,
                                     QWidget*) {
    return QString();
}
QString FindBoxFinders::FindProduct(const QString&, QString&, QWidget*, int, bool, bool,
                                    const QString&, QWidget*) {
    return QString();
}
QString FindBoxFinders::FindConstSite(const QString&, QString&, QWidget*, int, bool, const QString&,
                                      QWidget*, bool) {
    return QString();
}
QString FindBoxFinders::FindStub1(const QString&, QString&) {
    return QString();
}
QString FindBoxFinders::FindStub2(const QString&, QString&) {
    return QString();
}
std::optional<QString> FindBoxFinders::GetCustName(const QString&, bool) {
    // This is a present but empty name, meaning no such record; nullopt would report a failed
    // read.
    return QString();
}
QString FindBoxFinders::GetNameStub1(const QString&) {
    return QString();
}
QString FindBoxFinders::GetNameStub2(const QString&) {
    return QString();
}
QString FindBoxFinders::GetNameStub3(const QString&) {
    return QString();
}

namespace {
// Built on first use, so Finders() works even during static initialisation.
std::unique_ptr<FindBoxFinders>& slot() {
    static std::unique_ptr<FindBoxFinders> finders = std::make_unique<FindBoxFinders>();
    return finders;
}
}  // namespace

FindBoxFinders& Finders() {
    return *slot();
}

void SetFindBoxFinders(std::unique_ptr<FindBoxFinders> finders) {
    // The slot is never left null, as Finders() dereferences it unchecked. Replacing destroys the
    // old object, so don't keep a reference across this call.
    slot() = finders ? std::move(finders) : std::make_unique<FindBoxFinders>();
}

}  // namespace controls
