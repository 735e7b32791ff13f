/*
 * Makes the plugin's password store on first use and keeps it for later calls.
 */
#include "KeychainOnDemand.h"

#include "platform/OnDemand.h"

shell::PasswordStore& KeychainOnDemand::Keychain() {
    if (!keychain_) {
        using NewStoreFn = shell::PasswordStore* (*)();
        // The plugin's factory hands over a new object, which keychain_ then owns.
        keychain_.reset(reinterpret_cast<NewStoreFn>(
            platform::PluginFunction(ORDAVO_KEYCHAIN_FILE, "ordavo_new_password_store"))());
    }
    return *keychain_;
}
