#pragma once
// One running program per user and data folder: a later start asks the first one to
// show itself and ends.
#include <QObject>
#include <QString>
#include <filesystem>

class QLocalServer;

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
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace velmora::gui
