// publish: sends the events, menstruations and forecast to the user's CalDAV calendar.
// Only this command starts Qt Network; the local data is read, never written.
#include <QCoreApplication>
#include <cstdio>
#include <iostream>

#include "InsightCli.h"
#include "caldav/CalDavClient.h"
#include "caldav/Publisher.h"
#include "caldav/ServerPassword.h"
#include "caldav/ServerUrl.h"
#include "core/export/CalendarIcs.h"
#include "core/publish/PublishSettings.h"

namespace velmora::cli {
namespace {

// Empty strings and a false force mean the option was not given. One instance is shared by the
// option parser and the callback through a shared pointer.
struct PublishOptions {
    std::string url, user, passwordFile, trust;
    bool force = false;
};

// Tries the sources in a fixed order: the --server-password-file, then the secret store, then a
// prompt. Only when all three give nothing is the store's reason thrown, with a hint for the file
// option.
std::string ServerPassword(CliContext& ctx, const PublishOptions& o, const QString& url, const QString& user) {
    if (!o.passwordFile.empty()) return ctx.passwordInput.FromFile(o.passwordFile);
    QString password, why;
    // On failure, why holds the store's reason. It is kept for the final error in case the prompt
    // is not possible either.
    if (caldav::ReadServerPassword(url, user, password, why)) return password.toStdString();
    if (auto typed = ctx.passwordInput.Prompt("Password of " + user.toStdString() + " on the calendar server: "))
        return *typed;
    throw CliError(why.toStdString() + "; give it with --server-password-file FILE|-");
}

// Settings are checked before Qt starts. All local data is read before the password is fetched or
// the server is contacted, so a bad setting or unreadable data never reaches the network.
void RunPublish(CliContext& ctx, const PublishOptions& o, char** argv) {
    Storage& storage = ctx.storage();
    const std::filesystem::path ini = storage.file(kSettingsFile);
    PublishSettings settings = PublishSettings::Load(ini);
    // Given options override the stored ones only in memory. They are written back at the end, and
    // only after a publish without error.
    if (!o.url.empty()) settings.url = o.url;
    if (!o.user.empty()) settings.user = o.user;
    if (settings.url.empty()) throw CliError("no calendar URL: give it with --url URL (it is remembered)");
    if (settings.user.empty()) throw CliError("no user name: give it with --user NAME (it is remembered)");
    if (const std::string problem = settings.Problem(); !problem.empty()) throw CliError(problem);

    // Qt's notes about the environment (no session bus for the secret store) are not
    // failures of the command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        // Warnings and debug notes are dropped; only critical and fatal messages reach standard
        // error.
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    // Static so the count outlives the application object, which keeps a reference to it. The
    // value 1 shows Qt only the program name, not the command's options.
    static int qtArgc = 1;
    QCoreApplication qt(qtArgc, argv);
    QString why;
    const QUrl collection = caldav::CollectionUrl(QString::fromStdString(settings.url), why);
    // CollectionUrl signals failure with an empty URL and puts its reason in why.
    if (collection.isEmpty()) throw CliError(why.toStdString());

    // Everything local is read before the server is asked anything.
    const CycleInsight insight = LoadInsight(ctx, 0);
    std::vector<PublishItem> items;
    std::string error;
    if (!ReadPublishItems(&MakePublishItems, storage, ctx.readKey(), insight, LocalToUtc(ctx.now()), settings.Content(),
                          items, error))
        throw CliError(error);
    PublishState state;
    if (!PublishState::Load(storage.dataDir(), state, error)) throw CliError(error);

    const QString user = QString::fromStdString(settings.user);
    const std::string password = ServerPassword(ctx, o, collection.toString(), user);
    const std::string server = caldav::ServerKey(collection).toStdString();
    // The fingerprint is stored under the server's key before the client is built, so
    // TrustedCertificate below reads back the one just given.
    if (!o.trust.empty() && !TrustCertificate(ini, server, o.trust)) throw CliError("cannot write " + ini.string());
    caldav::CalDavClient client(user, QString::fromStdString(password),
                                QString::fromStdString(TrustedCertificate(ini, server)));
    const caldav::PublishOutcome out = caldav::Publish(client, collection, items, state, o.force);

    // The changed state is saved before the outcome's error is looked at, so it is written even
    // when that error then stops the command.
    if (out.stateChanged) {
        if (std::string failure = out.state.Save(storage.dataDir()); !failure.empty()) throw CliError(failure);
    }
    if (!out.error.isEmpty()) throw CliError(out.error.toStdString());
    // Remembered once the server has taken them.
    if (!settings.Save(ini)) throw CliError("cannot write " + ini.string());

    // Each conflict keeps its uid and reason, and the counts and conflicts come out as one JSON
    // object.
    nlohmann::json conflicts = nlohmann::json::array();
    for (const auto& c : out.conflicts) conflicts.push_back({{"uid", c.uid}, {"reason", c.reason}});
    PrintJson({{"created", out.counts.created},
               {"changed", out.counts.changed},
               {"deleted", out.counts.deleted},
               {"unchanged", out.counts.unchanged},
               {"conflicts", conflicts}});
    // The note goes to standard error so that standard output stays a single JSON object.
    if (!out.conflicts.empty())
        std::cerr << "velmora-cli: " << out.conflicts.size()
                  << " item(s) changed on the server were left alone; publish --force replaces them\n";
}

}  // namespace

// ctx is captured by reference and must outlive the parse. argv is handed to Qt only when the
// command runs.
void RegisterPublishCommand(CLI::App& app, CliContext& ctx, char** argv) {
    auto* cmd = app.add_subcommand("publish", "send events, menstruations and the forecast to your CalDAV calendar");
    auto o = std::make_shared<PublishOptions>();
    cmd->add_option("--url", o->url, "the calendar's URL (https://, or http:// on this computer); remembered");
    cmd->add_option("--user", o->user, "the user name on the server; remembered");
    cmd->add_option("--server-password-file", o->passwordFile,
                    "read the calendar server's password from the first line of FILE, - for standard input (not "
                    "the global --password-file, which is the data folder's; after it when both read standard "
                    "input); default: the secret store, else a prompt");
    cmd->add_option("--trust-certificate", o->trust,
                    "trust the server's certificate with this SHA-256 fingerprint (a self-signed server); remembered");
    cmd->add_flag("--force", o->force, "replace or delete items that were changed on the server");
    cmd->callback([&ctx, o, argv] { RunPublish(ctx, *o, argv); });
}

}  // namespace velmora::cli
