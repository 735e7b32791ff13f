/*
 * Keeps the process's one password store in a function-local static that starts as NoStore, so
 * Passwords() has an object to return before any keyring is installed.
 */
#include "shell/PasswordStore.h"

namespace shell {

namespace {

class NoStore : public PasswordStore {
  public:
    bool Read(const QString&, QString&) override { return false; }
    bool Write(const QString&, const QString&) override { return false; }
    void Remove(const QString&) override {}
};

std::unique_ptr<PasswordStore>& Slot() {
    static std::unique_ptr<PasswordStore> s = std::make_unique<NoStore>();
    return s;
}

}  // namespace

PasswordStore& Passwords() {
    return *Slot();
}

void SetPasswordStore(std::unique_ptr<PasswordStore> store) {
    // Replacing the store destroys the previous one, so references from Passwords() must not be
    // kept across this call.
    Slot() = store ? std::move(store) : std::make_unique<NoStore>();
}

}  // namespace shell
