#pragma once
// The remembered sign-in password in the desktop keyring (Secret Service or KWallet). When no
// keyring answers, nothing is stored and nothing is read back.
#include "shell/PasswordStore.h"

class KeychainStore : public shell::PasswordStore {
  public:
    bool Read(const QString& key, QString& secret) override;
    bool Write(const QString& key, const QString& secret) override;
    void Remove(const QString& key) override;
};
