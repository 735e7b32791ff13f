#pragma once
// Where the sign-in window remembers the password: the desktop keyring. The settings file never
// holds it. Without a keyring that answers, nothing is remembered. The application installs the
// keyring implementation at start; tests install a stand-in.
#include <QString>
#include <memory>

namespace shell {

class PasswordStore {
  public:
    virtual ~PasswordStore() = default;
    // The stored secret, or no value (false) when there is none or the keyring does not answer.
    virtual bool Read(const QString& key, QString& secret) = 0;
    // Stores the secret; false when the keyring does not answer.
    virtual bool Write(const QString& key, const QString& secret) = 0;
    virtual void Remove(const QString& key) = 0;
};

PasswordStore& Passwords();
// nullptr installs the store that remembers nothing.
void SetPasswordStore(std::unique_ptr<PasswordStore> store);

}  // namespace shell
