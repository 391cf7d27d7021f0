#include "gui/settings/VaultUnlock.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/vault/Vault.h"

namespace velmora::gui {

namespace {
// A password on the heap that wipes itself, so that handing it to the thread copies no
// bytes of it.
struct Secret {
    std::string bytes;
    ~Secret() { sodium_memzero(bytes.data(), bytes.size()); }
};
}  // namespace

void UnlockVaultInBackground(Folder& folder, const std::string& password, QObject* context,
                             std::function<void(const std::string& why)> done) {
    std::string error;
    std::optional<VaultHeader> header = ReadVaultHeader(folder, &error);
    if (!header) {
        QTimer::singleShot(0, context, [done, error] { done(error); });
        return;
    }
    auto secret = std::make_shared<Secret>();
    secret->bytes.reserve(password.size());
    secret->bytes.append(password);
    auto shared = std::make_shared<const VaultHeader>(std::move(*header));
    QPointer<QObject> guard(context);
    QThread* thread = QThread::create([secret, shared, guard, done = std::move(done), &folder]() mutable {
        std::string why;
        std::optional<SecretKey> derived = shared->UnlockWithPassword(secret->bytes, &why);
        sodium_memzero(secret->bytes.data(), secret->bytes.size());
        secret.reset();
        auto key = derived ? std::make_shared<const SecretKey>(*derived) : nullptr;
        derived.reset();
        // The folder is the window's: it is opened on the window's thread (the
        // application's object outlives the window; the guard tells whether it is still there).
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared, key, why, done, &folder, guard]() {
                if (!guard) return;
                done(key ? OpenVaultWithKey(folder, *shared, *key) : why);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace velmora::gui
