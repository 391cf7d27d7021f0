// The desktop's screen lock locks an open vault: the screen saver's ActiveChanged(true),
// sent on a session bus of the test's own (a private dbus-daemon), hides the panels and
// drops the key until the password is typed again.
#include <signal.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "gui/settings/PasswordPrompt.h"
#include "gui/shell/VaultLock.h"
#include "support/DiaryHelpers.h"
#include "support/GuiFixture.h"

using namespace velmora;
using testing::answerPasswordPrompt;
using testing::child;
using testing::GuiFixture;

namespace {

// A session bus for this process alone, started before the application asks for one.
struct PrivateBus {
    PrivateBus() {
        FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out) return;
        char address[1024] = {}, pid[32] = {};
        if (std::fgets(address, sizeof address, out) && std::fgets(pid, sizeof pid, out)) {
            address_ = QByteArray(address).trimmed();
            pid_ = QByteArray(pid).trimmed().toInt();
        }
        ::pclose(out);
        if (!address_.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    }
    ~PrivateBus() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    bool running() const { return !address_.isEmpty() && pid_ > 0; }

    QByteArray address_;
    int pid_ = 0;
};

PrivateBus* bus = nullptr;

}  // namespace

class ScreenLockTest : public QObject {
    Q_OBJECT
private slots:
    void theScreenSaverLocksTheVault();
};

void ScreenLockTest::theScreenSaverLocksTheVault() {
    if (!bus->running()) QSKIP("no dbus-daemon to start a private session bus");
    GuiFixture f;
    testing::SeedDiary(f, "written before", "Secret 1");
    testing::TurnVaultOnWithCli(f, "Secret 1", "Vault 2");
    f.modal = [](QDialog& d) { return answerPasswordPrompt(d, QStringLiteral("Vault 2")); };
    QVERIFY(f.startOnTab(1));
    QVERIFY(f.window().storage().folder().vaultKey());
    QVERIFY(f.window().vaultLock()->watchDesktop());

    int asked = 0;
    bool hidden = false;
    f.modal = [&](QDialog& d) {
        ++asked;
        hidden = f.window().locked() && !f.window().storage().folder().vaultKey() && f.state().dataKey.empty() &&
                 !testing::DiaryBox(f)->isVisible();
        return answerPasswordPrompt(d, QStringLiteral("Vault 2"));
    };
    // The screen saver as a desktop sends it: from another connection, to no one in particular.
    QDBusConnection saver = QDBusConnection::connectToBus(QString::fromLatin1(bus->address_), QStringLiteral("saver"));
    QVERIFY(saver.isConnected());
    QDBusMessage active =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
    active << true;
    QVERIFY(saver.send(active));
    QTRY_COMPARE(asked, 1);
    QVERIFY(hidden);
    QTRY_VERIFY(!f.window().locked());
    QCOMPARE(testing::DiaryBox(f)->toPlainText(), QStringLiteral("written before"));
    QDBusConnection::disconnectFromBus(QStringLiteral("saver"));
}

int main(int argc, char** argv) {
    PrivateBus privateBus;
    bus = &privateBus;
    QApplication app(argc, argv);
    ScreenLockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenlock.moc"
