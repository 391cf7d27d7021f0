/*
 * Edits the calendar server settings and runs publishes from one dialog. The fields are filled
 * from the settings file. save() reads them back into a fresh load of that file, checks and writes
 * them, tells the runner, and stores any typed password through the publish module. Publishing
 * goes through the shared PublishRunner: its started signal disables the publish button, and its
 * finished signal passes the report to showReport, which can reveal the Replace and Trust buttons.
 * Those two buttons act on the conflicts and the untrusted certificate of the last report.
 */
#include "gui/settings/CalendarServerDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/publish/PublishSettings.h"
#include "gui/settings/PublishLibrary.h"

namespace velmora::gui {
namespace {

// Sets the object name and returns the same widget, so a widget is made and named in one
// expression.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

CalendarServerDialog::CalendarServerDialog(AppState& state, PublishRunner& runner, QWidget* parent)
    : QDialog(parent), state_(state), runner_(runner) {
    setObjectName(QStringLiteral("frmCalendarServer"));
    setWindowTitle(QStringLiteral("Calendar server"));
    // The password is not filled from the loaded settings; its box starts empty and is read only
    // when saving.
    const PublishSettings s = PublishSettings::Load(state_.settingsFile());

    txtServerUrl_ = Named(new QLineEdit(QString::fromStdString(s.url), this), "txtServerUrl");
    txtServerUrl_->setPlaceholderText(QStringLiteral("https://cloud.example.org/remote.php/dav/calendars/you/cycle/"));
    txtServerUrl_->setMinimumWidth(380);
    txtServerUser_ = Named(new QLineEdit(QString::fromStdString(s.user), this), "txtServerUser");
    txtServerPassword_ = Named(new QLineEdit(this), "txtServerPassword");
    txtServerPassword_->setEchoMode(QLineEdit::Password);
    txtServerPassword_->setPlaceholderText(QStringLiteral("kept in the desktop's secret store"));

    chkPublishEvents_ =
        Named(new QCheckBox(QStringLiteral("&Events, with repetition and alarms"), this), "chkPublishEvents");
    chkPublishMenstruation_ =
        Named(new QCheckBox(QStringLiteral("&Menstruation days"), this), "chkPublishMenstruation");
    chkPublishForecast_ =
        Named(new QCheckBox(
                  QStringLiteral("&Forecast of the next three cycles (menstruation, fertile days, ovulation)"), this),
              "chkPublishForecast");
    chkPublishEvents_->setChecked(s.events);
    chkPublishMenstruation_->setChecked(s.menstruation);
    chkPublishForecast_->setChecked(s.forecast);
    txtTitleWord_ = Named(new QLineEdit(QString::fromStdString(s.word), this), "txtTitleWord");
    txtTitleWord_->setMaxLength(30);
    chkPlainTitles_ = Named(new QCheckBox(QStringLiteral("Plain titles (\"Menstruation\", \"Fertile days\"): "
                                                         "others who see the calendar read them too"),
                                          this),
                            "chkPlainTitles");
    chkPlainTitles_->setChecked(s.plainTitles);
    chkAutoPublish_ =
        Named(new QCheckBox(QStringLiteral("Publish &automatically after changes"), this), "chkAutoPublish");
    chkAutoPublish_->setChecked(s.automatic);

    cmdPublishNow_ = Named(new QPushButton(QStringLiteral("&Publish now"), this), "cmdPublishNow");
    cmdServerSave_ = Named(new QPushButton(QStringLiteral("&Save"), this), "cmdServerSave");
    cmdReplace_ = Named(new QPushButton(QStringLiteral("&Replace them"), this), "cmdReplace");
    cmdReplace_->setToolTip(QStringLiteral("Send this computer's version of the items changed on the server"));
    cmdTrust_ = Named(new QPushButton(QStringLiteral("&Trust this certificate"), this), "cmdTrustCertificate");
    // Replace and Trust stay hidden until showReport shows them for a report that calls for them.
    cmdReplace_->hide();
    cmdTrust_->hide();
    lblPublishResult_ = Named(new QLabel(this), "lblPublishResult");
    lblPublishResult_->setWordWrap(true);
    lblPublishResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Calendar &URL:"), txtServerUrl_);
    form->addRow(QStringLiteral("User &name:"), txtServerUser_);
    form->addRow(QStringLiteral("Pass&word:"), txtServerPassword_);
    auto* what = new QVBoxLayout;
    what->addWidget(chkPublishEvents_);
    what->addWidget(chkPublishMenstruation_);
    what->addWidget(chkPublishForecast_);
    form->addRow(QStringLiteral("Publish:"), what);
    txtTitleWord_->setToolTip(
        QStringLiteral("The title of menstruation days; \" ?\" is added for an expected "
                       "menstruation, \" +\" for fertile days, \" ++\" for ovulation"));
    form->addRow(QStringLiteral("Title of cycle &days:"), txtTitleWord_);
    form->addRow(QString(), chkPlainTitles_);
    form->addRow(QString(), chkAutoPublish_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPublishNow_);
    buttons->addWidget(cmdReplace_);
    buttons->addWidget(cmdTrust_);
    buttons->addStretch(1);
    buttons->addWidget(cmdServerSave_);
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), this), "cmdServerClose");
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblPublishResult_);
    layout->addLayout(buttons);

    connect(cmdPublishNow_, &QPushButton::clicked, this, &CalendarServerDialog::cmdPublishNow_Click);
    connect(cmdReplace_, &QPushButton::clicked, this, &CalendarServerDialog::cmdReplace_Click);
    connect(cmdTrust_, &QPushButton::clicked, this, &CalendarServerDialog::cmdTrust_Click);
    connect(cmdServerSave_, &QPushButton::clicked, this, &CalendarServerDialog::cmdServerSave_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(chkPlainTitles_, &QCheckBox::toggled, this, &CalendarServerDialog::updateTitleField);
    connect(&runner_, &PublishRunner::started, this, [this] {
        cmdPublishNow_->setEnabled(false);
        lblPublishResult_->setText(QStringLiteral("Publishing\u2026"));
    });
    connect(&runner_, &PublishRunner::finished, this, &CalendarServerDialog::showReport);
    // Sets the title box's state once for the loaded settings; after that the toggled signal keeps
    // it in step.
    updateTitleField();
}

// Plain titles leave the title word unused, so its box is disabled while that option is checked.
void CalendarServerDialog::updateTitleField() { txtTitleWord_->setEnabled(!chkPlainTitles_->isChecked()); }

bool CalendarServerDialog::save() {
    // Loading the file first keeps any settings this dialog does not show.
    PublishSettings s = PublishSettings::Load(state_.settingsFile());
    s.url = txtServerUrl_->text().trimmed().toStdString();
    s.user = txtServerUser_->text().trimmed().toStdString();
    s.events = chkPublishEvents_->isChecked();
    s.menstruation = chkPublishMenstruation_->isChecked();
    s.forecast = chkPublishForecast_->isChecked();
    s.plainTitles = chkPlainTitles_->isChecked();
    const QString word = txtTitleWord_->text().trimmed();
    // An empty word is stored as a fixed default mark, so the stored word is never empty.
    s.word = word.isEmpty() ? std::string("\u25CF") : word.toStdString();
    s.automatic = chkAutoPublish_->isChecked();
    // A problem reported by the settings stops the save and is shown in the result label; nothing
    // is written.
    if (const std::string problem = s.Problem(); !problem.empty()) {
        lblPublishResult_->setText(QString::fromStdString(problem));
        return false;
    }
    const bool saved = s.Save(state_.settingsFile());
    // The runner is told even when writing failed.
    runner_.settingsChanged();
    if (!saved) {
        lblPublishResult_->setText(
            QStringLiteral("cannot write %1").arg(QString::fromStdString(state_.settingsFile().string())));
        return false;
    }
    const QString password = txtServerPassword_->text();
    // An empty box leaves any stored password alone.
    if (!password.isEmpty()) {
        QString why, failure;
        if (const caldav::PublishModule* module = LoadPublishModule(failure)) {
            // The password is stored under the collection URL the module derives from the typed
            // URL; an unusable URL skips storing it without a message.
            const QUrl url = module->collectionUrl(txtServerUrl_->text(), why);
            if (!url.isEmpty())
                failure = module->saveServerPassword(url.toString(), txtServerUser_->text().trimmed(), password);
        }
        // Without a secret store the password still serves while the program runs.
        runner_.rememberForSession(password);
        // For example, a failed store sets note_ to "<reason>; it is used until you exit."
        // showReport appends it to each later report until a later save with a password clears it.
        note_ = failure.isEmpty() ? QString() : failure + QStringLiteral("; it is used until you exit.");
        lblPublishResult_->setText(note_);
        // The box is emptied so the next save does not store the password again.
        txtServerPassword_->clear();
    }
    return true;
}

void CalendarServerDialog::cmdServerSave_Click() {
    // "Saved." appears only when save() left the label empty, so a password note stays visible.
    if (save() && lblPublishResult_->text().isEmpty()) lblPublishResult_->setText(QStringLiteral("Saved."));
}

void CalendarServerDialog::cmdPublishNow_Click() {
    // The old result is cleared first, so a failing save shows only its own problem.
    lblPublishResult_->clear();
    // Publishing uses the settings just saved, and does not run at all if the save failed.
    if (save()) runner_.publishNow();
}

void CalendarServerDialog::cmdReplace_Click() {
    // The button hides at once so the same conflicts are not sent twice; the second argument,
    // true, asks the runner for the replacing publish the tooltip describes.
    cmdReplace_->hide();
    runner_.publishNow({}, true);
}

void CalendarServerDialog::cmdTrust_Click() {
    QString why;
    const caldav::PublishModule* module = LoadPublishModule(why);
    // Without the publish module, the reason it failed to load is shown and nothing is trusted.
    if (!module) return lblPublishResult_->setText(why);
    const QUrl url = module->collectionUrl(txtServerUrl_->text(), why);
    // Nothing is done without a usable URL or a certificate from the last report.
    if (url.isEmpty() || untrusted_.isEmpty()) return;
    // The certificate is recorded in the settings file under the module's key for this server;
    // then the button hides and a new publish runs.
    if (!TrustCertificate(state_.settingsFile(), module->serverKey(url).toStdString(), untrusted_.toStdString())) {
        lblPublishResult_->setText(
            QStringLiteral("cannot write %1").arg(QString::fromStdString(state_.settingsFile().string())));
        return;
    }
    cmdTrust_->hide();
    untrusted_.clear();
    runner_.publishNow();
}

void CalendarServerDialog::showReport(const PublishReport& report) {
    cmdPublishNow_->setEnabled(true);
    // The report's text comes first, followed by the password note on its own line when one is
    // set.
    lblPublishResult_->setText(note_.isEmpty() ? report.text : report.text + QLatin1Char('\n') + note_);
    lblPublishResult_->setStyleSheet(report.ok ? QString() : QStringLiteral("color: #a00000;"));
    // Replace appears only for a successful publish that found conflicts. Trust appears only when
    // the report names an untrusted certificate, which is kept for cmdTrust_Click.
    cmdReplace_->setVisible(report.ok && report.conflicts > 0);
    untrusted_ = report.untrustedCertificate;
    cmdTrust_->setVisible(!untrusted_.isEmpty());
}

}  // namespace velmora::gui
