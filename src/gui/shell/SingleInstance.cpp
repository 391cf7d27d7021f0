#include "gui/shell/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velmora::gui {

namespace {
constexpr char kShowRequest[] = "show\n";
// A caller sends one short request; anything longer is not one of ours.
constexpr qsizetype kMaxRequest = 64;

// False when the path does not fit a socket address.
bool SocketAddress(const QString& name, sockaddr_un& address) {
    const QByteArray path = name.toLocal8Bit();
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Connects a blocking socket within timeoutMs (a full backlog waits, a missing or dead
// socket fails at once); -1 when nobody answers.
int ConnectTo(const sockaddr_un& address, int timeoutMs) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval limit{timeoutMs / 1000, static_cast<suseconds_t>(timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;  // kept for the caller: ECONNREFUSED tells a dead socket
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}
}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataDir, QObject* parent)
    : QObject(parent), name_(serverName(dataDir)) {}

SingleInstance::~SingleInstance() {
    for (auto& [fd, client] : clients_) {
        delete client.notifier;
        ::close(fd);
    }
    if (server_ < 0) return;
    delete serverNotifier_;
    ::close(server_);
    // The name is freed for the next start, unless another program has taken it since.
    const QByteArray path = name_.toLocal8Bit();
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && now.st_dev == boundDevice_ && now.st_ino == boundInode_)
        ::unlink(path.constData());
}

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
    sockaddr_un address;
    if (!folderIsPrivate() || !SocketAddress(name_, address)) return false;
    const int fd = ConnectTo(address, timeoutMs);
    if (fd < 0) return false;
    // Only a program of this user is asked (and believed) to be the running one.
    ucred peer{};
    socklen_t length = sizeof peer;
    bool asked = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
    if (asked) asked = ::send(fd, kShowRequest, sizeof kShowRequest - 1, MSG_NOSIGNAL) == sizeof kShowRequest - 1;
    ::close(fd);
    return asked;
}

bool SingleInstance::socketIsStale() const {
    sockaddr_un address;
    struct stat st {};
    const QByteArray path = name_.toLocal8Bit();
    if (!SocketAddress(name_, address) || ::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        st.st_uid != ::getuid())
        return false;
    const int fd = ConnectTo(address, 200);
    if (fd < 0) return errno == ECONNREFUSED;
    ::close(fd);
    return false;
}

bool SingleInstance::listen() {
    sockaddr_un address;
    if (server_ >= 0) return true;
    if (!folderIsPrivate() || !SocketAddress(name_, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    auto bindIt = [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bindIt();
    // A socket file nobody answers on was left by a program that died: the name is free.
    if (!bound && errno == EADDRINUSE && socketIsStale() && ::unlink(address.sun_path) == 0) bound = bindIt();
    if (!bound || ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        if (bound) ::unlink(address.sun_path);
        ::close(fd);
        return false;
    }
    struct stat st {};
    if (::lstat(address.sun_path, &st) == 0) {
        boundDevice_ = st.st_dev;
        boundInode_ = st.st_ino;
    }
    server_ = fd;
    serverNotifier_ = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(serverNotifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptAll);
    return true;
}

void SingleInstance::acceptAll() {
    for (;;) {
        const int fd = ::accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // EAGAIN: none waiting; anything else is tried at the next wake-up
        }
        Client& client = clients_[fd];
        client.notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
        connect(client.notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        // The request may already be there; the notifier reports it too, but only later.
        readFrom(fd);
    }
}

void SingleInstance::readFrom(int fd) {
    const auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    char buffer[kMaxRequest];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            it->second.received.append(buffer, n);
            if (it->second.received.contains("show")) {
                closeClient(fd);
                emit activationRequested();
                return;
            }
            if (it->second.received.size() > kMaxRequest) return closeClient(fd);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        return closeClient(fd);  // the caller hung up, or the connection failed
    }
}

void SingleInstance::closeClient(int fd) {
    const auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    // Called from the notifier's own signal: it goes once that has returned.
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    ::close(fd);
    clients_.erase(it);
}

}  // namespace velmora::gui
