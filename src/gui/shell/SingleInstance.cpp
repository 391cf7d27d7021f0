#include "gui/shell/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdlib>

namespace velmora::gui {

namespace {
constexpr char kShowRequest[] = "show\n";
}

SingleInstance::SingleInstance(const std::filesystem::path& dataDir, QObject* parent)
    : QObject(parent), name_(serverName(dataDir)) {}

SingleInstance::~SingleInstance() = default;

// The socket lives in a folder only this user may enter: $XDG_RUNTIME_DIR, or else a
// folder of ours under /tmp, so that no other user can take the name first.
QString SingleInstance::serverName(const std::filesystem::path& dataDir) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(dataDir, ec);
    if (ec) canonical = dataDir;
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QString::fromStdString(PrivateSocketFolder().string()) + QStringLiteral("/velmora-") +
           QString::fromLatin1(hash);
}

std::filesystem::path SingleInstance::PrivateSocketFolder() {
    auto mine = [](const std::filesystem::path& dir) {
        struct stat st {};
        return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
               (st.st_mode & 077) == 0;
    };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && mine(runtime)) return runtime;
    std::filesystem::path own = "/tmp/velmora-" + std::to_string(::getuid());
    ::mkdir(own.c_str(), 0700);
    return own;  // checked by listen() and activateRunning()
}

bool SingleInstance::folderIsPrivate() const {
    const std::filesystem::path dir = std::filesystem::path(name_.toStdString()).parent_path();
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

bool SingleInstance::activateRunning(int timeoutMs) {
    if (!folderIsPrivate()) return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Only a program of this user is asked (and believed) to be the running one.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != ::getuid()) {
        socket.abort();
        return false;
    }
    socket.write(kShowRequest);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    if (!folderIsPrivate()) return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // Nobody answered a moment ago, so the socket was left by a program that died.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("show")) emit activationRequested();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace velmora::gui
