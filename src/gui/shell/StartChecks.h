#pragma once
// What the start leaves until the window is painted: the quick integrity check and the
// day's backup. They run on a thread of their own with Storage objects of their own on the
// same folder (the folder's lock keeps them apart from the window's reads and writes, as
// from another program's), and the window hears of them only when they found something.
#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/keys/KeyStore.h"
#include "core/storage/Journal.h"
#include "core/storage/SecretKey.h"

namespace velmora::gui {

class StartChecks : public QObject {
    Q_OBJECT
public:
    struct Input {
        std::filesystem::path dataDir;
        std::string password;  // the data key's, for the check of its stored copies; wiped after
        std::shared_ptr<const SecretKey> vaultKey;
        std::string vaultId;
        Journal::State recovered;  // what the window's first read undid
        DateTime now;
        bool backup = true;  // false in a folder that cannot be written
    };
    // Each empty when there is nothing to tell. A backup that failed is not told here: the
    // first change of the day tries again and tells it then, once.
    struct Outcome {
        std::string recovery;  // a stopped program's change was undone
        std::string damage;    // files the check found damaged
    };
    using Tell = std::function<void(const Outcome&)>;

    StartChecks(Input input, Tell tell, QObject* parent = nullptr);
    // Waits for the thread: it reads the folder and may be writing a backup.
    ~StartChecks() override;

    // Starts the thread, once.
    void start();
    // Waits for the thread and tells its outcome now, if not told yet (a test's start, the
    // end of the program).
    void finish();

private:
    void run();
    void tell();

    Input input_;
    Tell tell_;
    Outcome outcome_;  // written by the thread, read after it ended
    std::thread thread_;
    std::atomic<bool> done_{false};
    bool started_ = false;
    bool told_ = false;
};

}  // namespace velmora::gui
