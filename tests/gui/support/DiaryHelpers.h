#pragma once
// What the tests of changes made outside the window share: the companion program run as a
// process of its own on the fixture's folder, and the diary as the window and the file hold it.
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/storage/DayStore.h"
#include "core/vault/PasswordChange.h"
#include "support/GuiFixture.h"

namespace velmora::testing {

// With input, the companion reads it on standard input (passwords, one a line).
inline void Cli(GuiFixture& f, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(VELMORA_CLI_PATH),
            QStringList{QStringLiteral("--data-dir"), QString::fromStdString(f.dir().string())} + args);
    p.write(input);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
}

inline std::string Stored(GuiFixture& f, const Date& d) {
    return DecryptStored(ReadDayText(f.window().storage(), d, "Diary"), f.state().dataKey);
}

// Today's diary text under a password, as an earlier run of the program left them.
inline void SeedDiary(GuiFixture& f, const std::string& text, const std::string& password) {
    Storage s(f.dir());
    const std::string key = KeySetup(s, "").dataKey;
    QVERIFY(WriteDayText(s, f.today, "Diary", EncryptForStorage(text, key)));
    QCOMPARE(static_cast<int>(ChangePassword(s, "", password).status), static_cast<int>(ChangeStatus::Changed));
}

// The CLI turns the folder into a vault: the present password, then the vault's new one.
inline void TurnVaultOnWithCli(GuiFixture& f, const QByteArray& present, const QByteArray& fresh) {
    Cli(f,
        {QStringLiteral("--password-file"), QStringLiteral("-"), QStringLiteral("vault"), QStringLiteral("on"),
         QStringLiteral("--new-password-file"), QStringLiteral("-")},
        present + "\n" + fresh + "\n");
}

inline QPlainTextEdit* DiaryBox(GuiFixture& f) { return child<QPlainTextEdit>(f.window(), "txtDiary"); }

}  // namespace velmora::testing
