// The vault switch of the settings: refused without a password, made with its recovery
// code shown once, opened at the next start by the password alone, and turned off.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/calendar/Pauses.h"
#include "core/keys/KeyStore.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/DayStore.h"
#include "core/vault/Vault.h"
#include "gui/settings/LoginWindow.h"
#include "gui/settings/PasswordPrompt.h"
#include "gui/settings/VaultPasswordDialog.h"
#include "gui/shell/FolderWatcher.h"
#include "gui/shell/VaultLock.h"
#include "gui/ui/MessageBox.h"
#include "support/DiaryHelpers.h"
#include "support/GuiFixture.h"

using namespace velmora;
using testing::answerPasswordPrompt;
using testing::child;
using testing::GuiFixture;

namespace {

int answerLogin(QDialog& d, const QString& pw) {
    if (!qobject_cast<gui::LoginWindow*>(&d)) return 0;
    d.show();
    QTest::keyClicks(child<QLineEdit>(d, "txtPassword"), pw);
    QTest::keyClicks(child<QLineEdit>(d, "txtConfirm"), pw);
    QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    return d.result();
}

int answerVaultPassword(QDialog& d, const QString& current, const QString& fresh) {
    if (!qobject_cast<gui::VaultPasswordDialog*>(&d)) return 0;
    d.show();
    QTest::keyClicks(child<QLineEdit>(d, "txtCurrent"), current);
    QTest::keyClicks(child<QLineEdit>(d, "txtNewPassword"), fresh);
    QTest::keyClicks(child<QLineEdit>(d, "txtRepeat"), fresh);
    QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    return d.result();
}

}  // namespace

class VaultTest : public QObject {
    Q_OBJECT
private slots:
    void switchOnRestartAndOff();
    void aVaultMadeElsewhereIsOpenedAndShown();
    void lockHidesEverythingUntilThePassword();
    void aNewPasswordAndANewCodeRunBehindProgress();
};

void VaultTest::switchOnRestartAndOff() {
    GuiFixture f;
    QVERIFY(f.start());
    f.window().tabs()->setCurrentIndex(4);
    auto* box = child<QCheckBox>(f.window(), "chkVault");
    // Without a password the vault offers to set one in the same step; declined, nothing happens.
    gui::MessageBox::setAnswer([](const gui::ShownMessage& m) {
        return m.text.contains(QStringLiteral("Set a password now?")) ? QMessageBox::No : QMessageBox::Yes;
    });
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(gui::MessageBox::shown().back().text.contains(QStringLiteral("Set a password now?")));
    QVERIFY(!box->isChecked());
    QVERIFY(!HasVault(f.dir()));

    // Accepted: the password window, then the vault with that password. Every question is
    // answered Yes.
    gui::MessageBox::setAnswer([](const gui::ShownMessage&) { return QMessageBox::Yes; });
    f.modal = [](QDialog& d) { return answerLogin(d, QStringLiteral("Secret 1")); };
    const std::string key = f.state().dataKey;
    const Pause pause{Date{2023, 7, 19}, Date{2024, 1, 23}, PauseKind::Pregnancy};
    QCOMPARE(PauseList({pause}).Save(f.state().settingsFile()), std::string());
    // The password window sets the password in the same step; then the vault asks for a new
    // password, and the present one is refused as the vault's.
    f.modal = [](QDialog& d) {
        if (qobject_cast<gui::VaultPasswordDialog*>(&d))
            return answerVaultPassword(d, QStringLiteral("Secret 1"), QStringLiteral("Secret 1"));
        return answerLogin(d, QStringLiteral("Secret 1"));
    };
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!HasVault(f.dir()));
    QVERIFY(gui::MessageBox::shown().back().text.contains(QStringLiteral("new password")));
    bool saved = false;
    f.modal = [&](QDialog& d) {
        const int r = answerVaultPassword(d, QStringLiteral("Secret 1"), QStringLiteral("Vault 2"));
        // For a person to look at: the dialog as it was filled in.
        if (qobject_cast<gui::VaultPasswordDialog*>(&d)) {
            QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
            saved = d.grab().save(QStringLiteral(VELMORA_SCREENSHOT_DIR) + QStringLiteral("/vault-password.png"));
        }
        return r;
    };
    // While the folder is sealed on a worker the window answers: a timer fires, the
    // progress window is up, and Exit is refused until the work is done.
    bool working = false, stayed = false;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (working || !progress || progress->objectName() != QStringLiteral("frmFolderWork")) return;
        working = f.state().folderBusy && progress->isVisible();
        f.window().requestExit();
        stayed = f.window().isVisible() && !f.window().unloaded();
        progress->grab().save(QStringLiteral(VELMORA_SCREENSHOT_DIR) + QStringLiteral("/vault-progress.png"));
    });
    probe.start();
    QTest::mouseClick(box, Qt::LeftButton);
    probe.stop();
    QVERIFY(working);
    QVERIFY(stayed);
    QVERIFY(!f.state().folderBusy);
    QVERIFY(saved);
    QVERIFY(HasVault(f.dir()));
    QVERIFY(box->isChecked());
    const QString shown = gui::MessageBox::shown().back().text;
    QVERIFY2(shown.contains(QStringLiteral("recovery code")) && shown.contains(QStringLiteral("nobody can recover")),
             qPrintable(shown));

    // For a person to look at: the settings with the switch, and the recovery code's box.
    const QString dir = QStringLiteral(VELMORA_SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(dir));
    QCoreApplication::processEvents();
    QVERIFY(f.window().grab().save(dir + QStringLiteral("/vault-settings.png")));
    auto message = gui::MessageBox::build(&f.window(), gui::MessageBox::shown().back(), QMessageBox::Ok,
                                          QMessageBox::Information, QMessageBox::NoButton);
    message->show();
    QCoreApplication::processEvents();
    QVERIFY(message->grab().save(dir + QStringLiteral("/vault-recovery-code.png")));
    message.reset();

    // The start-up prompt opens the vault with its own password; the old one is said to be
    // wrong and asked again.
    int asked = 0;
    QString said;
    f.modal = [&](QDialog& d) {
        if (++asked == 2) said = child<QLabel>(d, "lblWrong")->text();
        return answerPasswordPrompt(d, asked == 1 ? QStringLiteral("Secret 1") : QStringLiteral("Vault 2"));
    };
    QVERIFY(f.start());
    QCOMPARE(asked, 2);
    QCOMPARE(said, QStringLiteral("Wrong password"));
    QCOMPARE(f.state().dataKey, key);
    // The pause left the plain settings file and comes back from the sealed one.
    std::string settings;
    QVERIFY(ReadWholeFile(f.state().settingsFile(), settings));
    QCOMPARE(settings.find("2023-07-19"), std::string::npos);
    QCOMPARE(f.state().pauses.items(), std::vector<Pause>{pause});
    f.window().tabs()->setCurrentIndex(4);
    box = child<QCheckBox>(f.window(), "chkVault");
    QVERIFY(box->isChecked());

    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!HasVault(f.dir()));
    QVERIFY(!box->isChecked());
}

// The window is open when the companion program turns the vault on: no password is kept
// for the session, so the new vault's is asked for, and again when it is made anew. The
// texts stay shown, and a save goes into the new vault.
void VaultTest::aVaultMadeElsewhereIsOpenedAndShown() {
    GuiFixture f;
    testing::SeedDiary(f, "written before", "Secret 1");
    int prompts = 0;
    QString typed = QStringLiteral("Secret 1");
    f.modal = [&](QDialog& d) { return ++prompts, answerPasswordPrompt(d, typed); };
    QVERIFY(f.startOnTab(1));
    auto* diary = testing::DiaryBox(f);
    QCOMPARE(diary->toPlainText(), QStringLiteral("written before"));
    gui::MessageBox::clearShown();

    testing::TurnVaultOnWithCli(f, "Secret 1", "Vault 2");
    typed = QStringLiteral("Vault 2");
    f.window().folderWatcher()->lookNow();
    QCOMPARE(prompts, 2);
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(1));
    QVERIFY(gui::MessageBox::shown().front().text.contains(QStringLiteral("enter the data folder's password")));
    QCOMPARE(diary->toPlainText(), QStringLiteral("written before"));

    testing::Cli(f,
                 {QStringLiteral("--password-file"), QStringLiteral("-"), QStringLiteral("set-password"),
                  QStringLiteral("--new-password-file"), QStringLiteral("-")},
                 "Vault 2\nOther 3\n");
    typed = QStringLiteral("Other 3");
    f.window().folderWatcher()->lookNow();
    QCOMPARE(prompts, 3);
    // The prompt closed once its key was derived; a desktop gives the window the focus back.
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QCOMPARE(diary->toPlainText(), QStringLiteral("written before"));

    QTest::mouseClick(diary->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    testing::typeText(diary, QStringLiteral(", then sealed"));
    QVERIFY(f.window().finishPendingEdits());
    testing::Cli(f, {QStringLiteral("--password-file"), QStringLiteral("-"), QStringLiteral("check")}, "Other 3\n");
    QCOMPARE(testing::Stored(f, f.today), std::string("written before, then sealed"));
}

// Locked by hand or after the idle time: the key and the data key go, the panels hide
// behind the prompt, and only the password shows them again.
void VaultTest::lockHidesEverythingUntilThePassword() {
    GuiFixture f;
    testing::SeedDiary(f, "written before", "Secret 1");
    f.modal = [](QDialog& d) { return answerPasswordPrompt(d, QStringLiteral("Secret 1")); };
    QVERIFY(f.startOnTab(1));
    testing::TurnVaultOnWithCli(f, "Secret 1", "Vault 2");
    f.modal = [](QDialog& d) { return answerPasswordPrompt(d, QStringLiteral("Vault 2")); };
    f.window().folderWatcher()->lookNow();
    QVERIFY(f.window().storage().folder().vaultKey());
    auto* diary = testing::DiaryBox(f);

    int asked = 0;
    bool allHidden = true;
    bool opening = false;
    QString said;
    f.modal = [&](QDialog& d) {
        ++asked;
        // Behind the prompt: no diary shown, no key, no data key.
        allHidden =
            allHidden && !diary->isVisible() && !f.window().storage().folder().vaultKey() && f.state().dataKey.empty();
        if (asked == 1) {
            // For a person to look at: the locked window.
            f.window().grab().save(QStringLiteral(VELMORA_SCREENSHOT_DIR) + QStringLiteral("/vault-locked.png"));
            return answerPasswordPrompt(d, QStringLiteral("Secret 1"));  // the old password opens nothing
        }
        said = child<QLabel>(d, "lblWrong")->text();
        const int r = answerPasswordPrompt(d, QStringLiteral("Vault 2"));
        // The key is being derived off the window's thread: the prompt is still there and
        // says so, its box and buttons waiting.
        opening = d.isVisible() && child<QLabel>(d, "lblOpening")->isVisible() &&
                  child<QProgressBar>(d, "barBusy")->isVisible() && !child<QPushButton>(d, "cmdOk")->isEnabled() &&
                  !f.window().storage().folder().vaultKey();
        d.grab().save(QStringLiteral(VELMORA_SCREENSHOT_DIR) + QStringLiteral("/vault-opening.png"));
        return r;
    };
    gui::MessageBox::clearShown();
    // The idle time run out at once (no waiting): the timer fires on the next events.
    f.window().vaultLock()->idleTimer()->start(0);
    QTRY_VERIFY(asked >= 1);
    QTRY_VERIFY(!f.window().locked());
    QCOMPARE(asked, 2);
    QVERIFY(allHidden);
    QVERIFY(opening);
    // A wrong password is said in the prompt, which asks again.
    QCOMPARE(said, QStringLiteral("Wrong password"));
    QCOMPARE(gui::MessageBox::shown().size(), std::size_t(0));
    QVERIFY(diary->isVisible());
    QCOMPARE(diary->toPlainText(), QStringLiteral("written before"));
    QVERIFY(!f.state().dataKey.empty());
}

// In a vault a new password and a new recovery code seal every file anew: both run behind
// the progress window, and afterwards only the new password and the new code open the data.
void VaultTest::aNewPasswordAndANewCodeRunBehindProgress() {
    GuiFixture f;
    testing::SeedDiary(f, "written before", "Secret 1");
    testing::TurnVaultOnWithCli(f, "Secret 1", "Vault 2");
    f.modal = [](QDialog& d) { return answerPasswordPrompt(d, QStringLiteral("Vault 2")); };
    QVERIFY(f.startOnTab(4));

    int progressShown = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress && progress->objectName() == QStringLiteral("frmFolderWork") && f.state().folderBusy)
            ++progressShown;
    });
    probe.start();
    gui::MessageBox::clearShown();
    f.modal = [](QDialog& d) {
        if (!qobject_cast<gui::LoginWindow*>(&d)) return 0;
        d.show();
        QTest::keyClicks(child<QLineEdit>(d, "txtOldPassword"), QStringLiteral("Vault 2"));
        QTest::keyClicks(child<QLineEdit>(d, "txtPassword"), QStringLiteral("Other 3"));
        QTest::keyClicks(child<QLineEdit>(d, "txtConfirm"), QStringLiteral("Other 3"));
        QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        return d.result();
    };
    QTest::mouseClick(child<QPushButton>(f.window(), "Command5"), Qt::LeftButton);
    QVERIFY(progressShown > 0);
    QCOMPARE(gui::MessageBox::shown().back().text, QStringLiteral("Password set"));

    progressShown = 0;
    f.modal = [](QDialog& d) { return answerPasswordPrompt(d, QStringLiteral("Other 3")); };
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdRecoveryCode"), Qt::LeftButton);
    probe.stop();
    QVERIFY(progressShown > 0);
    const QString shown = gui::MessageBox::shown().back().text;
    const QRegularExpressionMatch code = QRegularExpression(QStringLiteral("<b>([A-Z0-9-]+)</b>")).match(shown);
    QVERIFY2(code.hasMatch(), qPrintable(shown));

    // The companion opens the folder with the new password and with the new code.
    testing::Cli(f, {QStringLiteral("--password-file"), QStringLiteral("-"), QStringLiteral("check")}, "Other 3\n");
    testing::Cli(f, {QStringLiteral("--recovery-code-file"), QStringLiteral("-"), QStringLiteral("check")},
                 code.captured(1).toLatin1() + "\n");
    QCOMPARE(testing::Stored(f, f.today), std::string("written before"));
}

QTEST_MAIN(VaultTest)
#include "tst_vault.moc"
