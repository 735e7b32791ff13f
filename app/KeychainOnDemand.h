#pragma once
// The remembered sign-in password in the desktop keyring, through the keyring plugin
// (keychain/KeychainStore.h), which is loaded at the first read, store or removal: a start-up
// that remembers no password does not load the keyring's libraries.
#include <memory>

#include "shell/PasswordStore.h"

class KeychainOnDemand : public shell::PasswordStore {
  public:
    bool Read(const QString& key, QString& secret) override { return Keychain().Read(key, secret); }
    bool Write(const QString& key, const QString& secret) override { return Keychain().Write(key, secret); }
    void Remove(const QString& key) override { Keychain().Remove(key); }

  private:
    shell::PasswordStore& Keychain();
    std::unique_ptr<shell::PasswordStore> keychain_;
};
