// A core dump of the desktop program (gcore) taken after the vault was opened at its
// password prompt and then locked holds neither the vault's master key nor the password,
// in the bytes the files use or in the window's own characters.
#include <unistd.h>

#include <sodium.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/AtomicFile.h"
#include "core/vault/VaultHeader.h"

using namespace velmora;

namespace {

const QString kPassword = QStringLiteral("quokka-vault-word-5813");

int Run(const QString& program, const QStringList& args, const QByteArray& input = {}, QByteArray* out = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted()) return -1;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) return -1;
    if (out) *out = p.readAllStandardOutput().trimmed();
    return p.exitCode();
}

// The visible window of that title, or empty.
QByteArray WindowNamed(const QString& title) {
    QByteArray id;
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}, {}, &id);
    return id.split('\n').value(0);
}

void TypeInto(const QByteArray& window, const QStringList& keys) {
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString(window)});
    Run(QStringLiteral("xdotool"), keys);
}

}  // namespace

class MemoryDumpTest : public QObject {
    Q_OBJECT
private slots:
    void aDumpOfTheLockedProgramHoldsNeitherKeyNorPassword();
};

void MemoryDumpTest::aDumpOfTheLockedProgramHoldsNeitherKeyNorPassword() {
    for (const char* tool : {"gdb", "gcore", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("no X display to type into the program");
    QTemporaryDir dir, elsewhere;
    const QString cli = QStringLiteral(VELMORA_CLI_PATH);
    const QStringList folder{QStringLiteral("--data-dir"), dir.path()};
    QCOMPARE(Run(cli, folder + QStringList{"write-day", "2024-03-05", "diary", "Diary about the okapi"}), 0);
    QCOMPARE(Run(cli, folder + QStringList{"set-password", "", "plain-word"}), 0);
    QCOMPARE(Run(cli, folder + QStringList{"--password-file", "-", "vault", "on", "--new-password-file", "-"},
                 "plain-word\n" + kPassword.toLatin1() + "\n"),
             0);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VELMORA_APP_PATH), folder);
    QVERIFY(program.waitForStarted());
    auto end = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });

    // The password typed at the prompt as a person does; the prompt goes once it opened.
    QTRY_VERIFY_WITH_TIMEOUT(!WindowNamed(QStringLiteral("^Password$")).isEmpty(), 30000);
    TypeInto(WindowNamed(QStringLiteral("^Password$")),
             {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), kPassword});
    Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(WindowNamed(QStringLiteral("^Password$")).isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!WindowNamed(QStringLiteral("^Velmora$")).isEmpty(), 30000);
    // Locked by its shortcut: the prompt comes back, and the dump is taken behind it.
    TypeInto(WindowNamed(QStringLiteral("^Velmora$")), {QStringLiteral("key"), QStringLiteral("ctrl+l")});
    QTRY_VERIFY_WITH_TIMEOUT(!WindowNamed(QStringLiteral("^Password$")).isEmpty(), 30000);

    const QString core = elsewhere.filePath(QStringLiteral("core"));
    const int dumped = Run(QStringLiteral("gcore"), {QStringLiteral("-o"), core, QString::number(program.processId())});
    // The program makes itself non-dumpable: without CAP_SYS_PTRACE nothing of this user,
    // gdb included, may read its memory, and so no dump can be taken to search.
    if (dumped != 0 && ::geteuid() != 0)
        QSKIP("gcore may not attach to the program without CAP_SYS_PTRACE (it is non-dumpable); run as root");
    QCOMPARE(dumped, 0);
    std::string dump;
    QVERIFY(ReadWholeFile((core + QLatin1Char('.') + QString::number(program.processId())).toStdString(), dump));
    QVERIFY2(dump.find("frmPWD") != std::string::npos || dump.find("Velmora") != std::string::npos,
             "no dump of the program was taken");

    std::string header;
    QVERIFY(ReadWholeFile(dir.filePath(QStringLiteral("velmora.vault")).toStdString(), header));
    const std::optional<SecretKey> key =
        VaultHeader::Parse(header)->UnlockWithPassword(kPassword.toStdString(), nullptr);
    QVERIFY(key.has_value());
    std::string keyBytes;
    {
        SecretKey::Access open(*key);
        keyBytes.assign(reinterpret_cast<const char*>(key->data()), SecretKey::kBytes);
    }
    const QByteArray utf16(reinterpret_cast<const char*>(kPassword.utf16()), kPassword.size() * 2);
    QVERIFY2(dump.find(kPassword.toStdString()) == std::string::npos, "the password is in the dump");
    QVERIFY2(dump.find(utf16.toStdString()) == std::string::npos, "the password (as the window's text) is in the dump");
    QVERIFY2(dump.find(keyBytes) == std::string::npos, "the master key is in the dump");
    sodium_memzero(keyBytes.data(), keyBytes.size());
}

QTEST_MAIN(MemoryDumpTest)
#include "tst_memory_dump.moc"
