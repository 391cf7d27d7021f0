/*
 * Reads and saves the calendar server's password through QtKeychain, filed under one service name
 * with a key built from the user and the URL. Each call builds a job on the stack, and Wait runs a
 * local event loop until the job signals finished. Both functions therefore block and return a
 * plain result: a flag with an error text, or an error text that is empty on success.
 */
#include "caldav/ServerPassword.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace velmora::caldav {
namespace {

const QString kService = QStringLiteral("Velmora calendar server");

QString Key(const QString& url, const QString& user) { return user + QLatin1Char('@') + url; }

void Wait(QKeychain::Job& job) {
    QEventLoop loop;
    // The connection is made before start(), so a finish signalled early is not missed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The job lives on the caller's stack, so it must not delete itself after finishing while
    // error() and textData() are still read.
    job.setAutoDelete(false);
    job.start();
    // Other events, such as the keychain's replies, are still handled, but no keys or clicks reach
    // the interface while waiting.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool ReadServerPassword(const QString& url, const QString& user, QString& password, QString& error) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(Key(url, user));
    Wait(job);
    if (job.error() != QKeychain::NoError) {
        // A missing entry gets its own message naming the user; every other error passes on
        // QtKeychain's text.
        error = job.error() == QKeychain::EntryNotFound
                    ? QStringLiteral("no password for %1 is saved in the secret store").arg(user)
                    : QStringLiteral("the secret store cannot be read: %1").arg(job.errorString());
        return false;
    }
    password = job.textData();
    return true;
}

QString SaveServerPassword(const QString& url, const QString& user, const QString& password) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(Key(url, user));
    job.setTextData(password);
    Wait(job);
    if (job.error() != QKeychain::NoError)
        return QStringLiteral("the password cannot be saved in the secret store: %1").arg(job.errorString());
    return {};
}

}  // namespace velmora::caldav
