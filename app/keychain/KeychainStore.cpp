// The keyring plugin the program loads when the sign-in window first reads, stores or forgets a
// password (see KeychainOnDemand.cpp).
#include "KeychainStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

namespace {

const QString kService = QStringLiteral("ordavo");

// Runs a keyring job to its end; the keyring answers over D-Bus, so a local loop waits for it,
// at most a few seconds.
bool Run(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done] { done = true; });
    job.start();
    if (!done) loop.exec();
    return done && job.error() == QKeychain::NoError;
}

}  // namespace

bool KeychainStore::Read(const QString& key, QString& secret) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!Run(job)) return false;
    secret = job.textData();
    return true;
}

bool KeychainStore::Write(const QString& key, const QString& secret) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return Run(job);
}

void KeychainStore::Remove(const QString& key) {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    Run(job);
}

extern "C" Q_DECL_EXPORT shell::PasswordStore* ordavo_new_password_store() {
    return new KeychainStore;
}
