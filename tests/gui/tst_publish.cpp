// The "Calendar server" settings: a refused URL said plainly, a publish to a Radicale
// server the test starts that leaves the window free while it runs, and the automatic
// publish that asks the server only when something changed; writes a screenshot of the
// dialog into <build>/screenshots.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "caldav/CalDavClient.h"
#include "core/publish/PublishState.h"
#include "gui/settings/CalendarServerDialog.h"
#include "gui/settings/PublishRunner.h"
#include "gui/settings/SettingsPanel.h"
#include "gui/statistic/StatisticTab.h"
#include "support/GuiFixture.h"

using namespace velmora;
using velmora::testing::child;
using velmora::testing::GuiFixture;

namespace {
constexpr int kStatisticTab = 4;
const QString kShots = QStringLiteral(VELMORA_SCREENSHOT_DIR);

// Radicale on 127.0.0.1 and a free port, with one user, until the end of the test.
class Radicale {
public:
    bool start(QString& why) {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("radicale"));
        if (exe.isEmpty()) {
            why = QStringLiteral("Radicale is not installed (scripts/setup.sh installs the Debian package radicale)");
            return false;
        }
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
        probe.close();
        const QString root = dir.path();
        std::ofstream(QDir(root).filePath(QStringLiteral("users")).toStdString()) << "alice:pw\n";
        std::ofstream(QDir(root).filePath(QStringLiteral("config")).toStdString())
            << "[server]\nhosts = 127.0.0.1:" << port
            << "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " << root.toStdString()
            << "/users\nhtpasswd_encryption = plain\ndelay = 0\n[rights]\ntype = owner_only\n"
            << "[storage]\nfilesystem_folder = " << root.toStdString() << "/collections\n[logging]\nlevel = info\n";
        process.start(exe, {QStringLiteral("--config"), QDir(root).filePath(QStringLiteral("config"))});
        return process.waitForStarted();
    }
    bool listening() {
        log += process.readAllStandardError();
        return log.contains("Listening on");
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/alice/cycle/").arg(port); }
    ~Radicale() {
        process.terminate();
        process.waitForFinished(30000);
    }

    QTemporaryDir dir;
    QProcess process;
    QByteArray log;
    quint16 port = 0;
};
}  // namespace

class PublishTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QDir().mkpath(kShots); }
    void refusedUrlAndPublishToARealServer();
};

void PublishTest::refusedUrlAndPublishToARealServer() {
    GuiFixture f;
    f.today = {2026, 6, 20};
    QVERIFY(f.startOnTab(kStatisticTab));
    for (Date first : {Date{2026, 4, 27}, Date{2026, 5, 25}}) {
        f.chooseFromDayMenu(first, "mnuFirstDay");
        f.chooseFromDayMenu(AddDays(first, 4), "mnuLastDay");
    }
    f.window().tabs()->setCurrentIndex(kStatisticTab);
    QTest::mouseClick(child<QPushButton>(f.window(), "cmdCalendarServer"), Qt::LeftButton);
    auto* dialog = f.window().findChild<gui::CalendarServerDialog*>(QStringLiteral("frmCalendarServer"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    auto* url = child<QLineEdit>(*dialog, "txtServerUrl");
    auto* result = child<QLabel>(*dialog, "lblPublishResult");
    auto* publish = child<QPushButton>(*dialog, "cmdPublishNow");

    // Plain HTTP to another computer is refused before anything is sent.
    url->setText(QStringLiteral("http://192.0.2.1/dav/cycle/"));
    child<QLineEdit>(*dialog, "txtServerUser")->setText(QStringLiteral("alice"));
    QTest::mouseClick(publish, Qt::LeftButton);
    QCOMPARE(result->text(), QStringLiteral("192.0.2.1 is not on this computer: use https://"));

    Radicale server;
    QString why;
    if (!server.start(why)) QSKIP(qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(server.listening(), 30000);
    caldav::CalDavClient setup(QStringLiteral("alice"), QStringLiteral("pw"));
    setup.Send("PROPFIND", QUrl(QStringLiteral("http://127.0.0.1:%1/alice/").arg(server.port)), {{"Depth", "0"}});
    QCOMPARE(setup.Send("MKCALENDAR", QUrl(server.url()), {}).status, 201);

    url->setText(server.url());
    child<QLineEdit>(*dialog, "txtServerPassword")->setText(QStringLiteral("pw"));
    QTest::mouseClick(publish, Qt::LeftButton);
    // The click has returned while the server is still being asked: the window stays free.
    QCOMPARE(result->text(), QStringLiteral("Publishing\u2026"));
    QVERIFY(!publish->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(result->text().startsWith(QStringLiteral("Published:")), 30000);
    QVERIFY2(result->text().contains(QStringLiteral(" new, 0 changed, 0 deleted, 0 unchanged")),
             qPrintable(result->text()));
    QVERIFY(std::filesystem::exists(f.dir() / kPublishStateFile));
    QVERIFY(publish->isEnabled());
    QVERIFY(dialog->grab().save(kShots + QStringLiteral("/calendar-server.png")));

    // Automatic: a change starts the quiet while; at its end only what changed is sent,
    // and with nothing changed the server is not asked at all.
    child<QCheckBox>(*dialog, "chkAutoPublish")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(*dialog, "cmdServerSave"), Qt::LeftButton);
    gui::PublishRunner* runner = f.window().statisticTab()->settings()->publisher();
    runner->debounce().stop();
    f.chooseFromDayMenu({2026, 6, 22}, "mnuFirstDay");
    QVERIFY(runner->debounce().isActive());
    runner->publishDue();
    QTRY_VERIFY_WITH_TIMEOUT(!runner->busy(), 30000);
    QVERIFY2(result->text().startsWith(QStringLiteral("Published:")), qPrintable(result->text()));
    QVERIFY2(!result->text().contains(QStringLiteral("0 new, 0 changed, 0 deleted")), qPrintable(result->text()));
    QSignalSpy started(runner, &gui::PublishRunner::started);
    runner->publishDue();
    QCOMPARE(started.count(), 0);
}

QTEST_MAIN(PublishTest)
#include "tst_publish.moc"
