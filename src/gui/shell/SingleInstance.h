#pragma once
// One running program per user and data folder: a later start asks the first one to
// show itself and ends. A plain Unix-domain socket watched by a QSocketNotifier, so that
// the start loads no network library for it.
#include <sys/types.h>
#include <QObject>
#include <QString>
#include <filesystem>
#include <map>

class QSocketNotifier;

namespace velmora::gui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const std::filesystem::path& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString serverName(const std::filesystem::path& dataDir);
    // Where the socket lives: a folder only this user may enter.
    static std::filesystem::path PrivateSocketFolder();

    // True when another instance answered and was asked to show itself.
    bool activateRunning(int timeoutMs = 1000);
    // Starts answering later starts; false when the name cannot be taken (or its folder is
    // not this user's alone).
    bool listen();

signals:
    void activationRequested();

private:
    bool folderIsPrivate() const;
    // A socket file nobody answers on: left by a program that was killed.
    bool socketIsStale() const;
    void acceptAll();
    void readFrom(int fd);
    void closeClient(int fd);

    QString name_;
    int server_ = -1;
    // The socket file this program made: removed at the end only if it is still that one.
    dev_t boundDevice_ = 0;
    ino_t boundInode_ = 0;
    QSocketNotifier* serverNotifier_ = nullptr;
    struct Client {
        QSocketNotifier* notifier = nullptr;
        QByteArray received;
    };
    std::map<int, Client> clients_;
};

}  // namespace velmora::gui
