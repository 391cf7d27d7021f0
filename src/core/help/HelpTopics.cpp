// The help pages. Each body is plain prose about one panel; "\r\n" ends a paragraph and
// an empty line stands between paragraphs when the page is drawn.
#include "core/help/HelpText.h"

namespace velmora {

namespace {

// Ends a paragraph with two CR LF pairs; WrapText turns the first into a line break and the second
// into an empty line. The string literals on either side join with it into one string at compile
// time.
#define PARA "\r\n\r\n"

// Body of the first topic, in four paragraphs: the month calendar and its day menu, the tabs and
// the list under the calendar, the data folder and password, and how the window closes to the
// system tray. Like every body, it ends without PARA, so the page ends on its last sentence.
const char* const kIntroduction =
    "Velmora is a personal calendar that keeps track of your menstrual cycle and gives you a "
    "private diary, an events reminder, a picture album and twenty notebooks, all in one window." PARA
    "The month calendar on the left is always in view. Click a day to select it; the panels on the "
    "right then show what belongs to that day. Use the month and year selectors or the arrow "
    "buttons to move to another month, and right-click a day to open its menu of marks." PARA
    "The tabs on the right switch between the panels: Diary, Events, Image, Note, Statistic and "
    "settings, and this Help. The list under the calendar changes with the tab: it shows the "
    "diary days of the month, the events, the pictures with comments, the notebooks or the help "
    "topics." PARA
    "Everything you write is kept in the data folder and scrambled, which keeps it from casual "
    "reading; it is not strong encryption, so keep the folder private and back it up. You can "
    "protect the program with a password on the Statistic and settings tab. When you close the window, Velmora keeps running in the system tray and "
    "reminds you of your events; choose Exit from the tray menu to end it.";

// Six paragraphs: setting and removing menstruation and intercourse marks, how the forecast is
// worked out and the 28-day cycle and 5-day bleeding it assumes without data, the forecast's
// limits, and tool tips and keys. The escaped quotes name day-menu entries as the menu shows them.
const char* const kMenstrualCalendar =
    "The month calendar shows your marks and the forecast computed from them." PARA
    "To mark a menstruation, right-click its first day and choose \"First day of menstruation\", "
    "then mark the last day with \"Last day of menstruation\". Days in between can be marked as "
    "days of menstruation. The same choices are in the Menstruation selector of the Diary tab. "
    "Choosing a marked entry again removes the mark." PARA
    "Intercourse is marked from the day menu or with the Intercourse box of the Diary tab, where "
    "you may also type a short note such as a time." PARA
    "From the first days you have marked, Velmora works out the average, shortest and longest "
    "cycle and the average length of bleeding. It then paints the coming menstruations, the "
    "fertile days and the probable day of ovulation into the calendar. The more cycles you mark, "
    "the better the forecast becomes; until then a cycle of 28 days and a bleeding of 5 days are "
    "assumed." PARA
    "The forecast is only an estimate. It is no method of contraception and no replacement for "
    "the advice of a doctor." PARA
    "Rest the mouse on a day to read its status as a tool tip. The arrow keys move the selection "
    "by a day or a week, and Page Up and Page Down change the month.";

// Six paragraphs on the Plan and Diary boxes: when text is saved, the month list under the
// calendar, the divider between the boxes, the order in which search visits the days, and saving
// to a text file.
const char* const kDiary =
    "The Diary tab holds two texts for every day: the Plan on the left and the Diary on the "
    "right. Select a day in the calendar and type." PARA
    "Your text is saved when you leave the box, when you click another day, or when you press the "
    "Save button. The Save button is enabled as soon as something has been changed." PARA
    "The list under the calendar shows the diary records of the shown month with the beginning "
    "of each text. Double-click an entry to go to that day." PARA
    "Drag the narrow bar between the two boxes to give one of them more room." PARA
    "To find a word, type it into the search box and press Search. Each press finds the next "
    "place where the word occurs: first in the selected day, then in the other days of the "
    "diary, and at last again from the beginning of the selected day. Letter case does not "
    "matter." PARA
    "The Save as file button writes the diary to a text file. You may save only the text of the "
    "selected day, or all records: every day with its date, its Diary and its Plan, in calendar "
    "order.";

// Five paragraphs on adding an event, its repetitions and advance reminder, the alarm and its
// reminder window, painting an event's day, and the month list with its Delete button.
const char* const kEventsReminder =
    "The Events tab reminds you of birthdays, appointments and anything else that comes back "
    "on a certain day." PARA
    "Select the day in the calendar, press Add and type a description. You can give the event a "
    "time, a repetition (once only, daily, weekly, every two weeks, monthly, every two months or "
    "yearly), either without end or a given number of times, and an advance reminder some days "
    "before. Press Save to keep the event." PARA
    "Switch on the alarm to be reminded at the time of the event or a chosen time before it. "
    "While Velmora runs, even hidden in the system tray, a reminder window appears at the right "
    "time and can play a sound. In the reminder window you may choose not to be reminded again "
    "that day, or pick a new lead time to be reminded once more before the event." PARA
    "An event can also paint its day in the calendar in a font and colour of its own, so that "
    "important days stand out." PARA
    "The list under the calendar shows all events and advance reminders of the shown month. "
    "Double-click an entry to go to its day. To remove an event, select it and press Delete.";

// Four paragraphs on the picture and comment kept for each day, the scrambled copy of the picture,
// fitting it into the frame, and the list of commented days.
const char* const kImageAlbum =
    "The Image tab keeps one picture and one comment for every day, like a photo album." PARA
    "Select a day in the calendar and press the Image button to choose a picture file. Velmora "
    "stores a scrambled copy of the picture in its data folder, so that the album can only be "
    "looked at through the program; your original file is left as it was. Choosing another "
    "picture for the same day replaces the old one." PARA
    "The picture is fitted into the frame with its proportions kept. A day without a picture of "
    "its own shows a default picture." PARA
    "Type a comment for the picture into the box under it; it is saved when you leave the box. "
    "The list under the calendar shows every day that has a comment, with its date. "
    "Double-click an entry to go to that day and see its picture.";

// Five paragraphs on the statistics shown, the number of cycles they use, the paint switches with
// the startup and font settings, the password, and the version 1 import.
const char* const kStatisticSettings =
    "The Statistic and settings tab shows what Velmora has worked out from your marks: the "
    "average cycle, the longest and the shortest cycle with the dates on which they began, the "
    "average length of bleeding and the date of the last menstruation." PARA
    "Choose how many of the most recent cycles the statistics use. A small number follows recent "
    "changes quickly; a large number gives a steadier average." PARA
    "The switches decide what the calendar paints: the intercourse marks, the menstruation marks, "
    "the forecast of menstruations, and the forecast of ovulation and fertile days. You can also "
    "let Velmora start when you log in, and choose the fonts of the diary and of the notebooks. "
    "The reminder sound is switched on and off in the reminder window." PARA
    "Set Password protects the program: after a restart Velmora asks for the password before "
    "it shows anything. To change the password, type the old one first; to remove it, leave the "
    "new password empty. Keep your password in a safe place, because it cannot be recovered." PARA
    "Import 1.x file brings the diary, the marks and the events of the old version 1 into "
    "this calendar. Point it at any file in the folder of the old version.";

// Five paragraphs on the twenty notebooks and their letter pages, saving a page, the letter each
// notebook remembers, renaming, search, and saving pages to a file.
const char* const kNotes =
    "The Note tab holds twenty notebooks for phone numbers, addresses, recipes and anything "
    "else you want to keep. Each notebook has one page for every letter from A to Z." PARA
    "Choose a notebook in the list under the calendar and a letter in the letter list, then type "
    "on the page. The page is saved when you leave it or press the Save button. A page you empty "
    "completely is saved empty." PARA
    "Each notebook remembers the letter you looked at last and opens there the next time." PARA
    "To rename a notebook, press the edit button beside its caption, type the new caption and "
    "press the save button or leave the box. An empty caption brings back the notebook's "
    "original name." PARA
    "The search box finds a word in the pages of the selected notebook, page after page. The "
    "Save as file button writes the shown page, or all pages of the notebook, to a text file.";

// Three paragraphs on the cycle line, the spread as one standard deviation, the note shown for
// counted cycles over 90 days, and the late and coming period alerts.
const char* const kCycleLine =
    "Under the statistics, the Statistic tab tells in one line where you are in your cycle: the "
    "day of the cycle and when the next period is expected, or by how many days it is late. "
    "Beside it, the spread tells how much your cycle length varies: one standard deviation of "
    "the counted cycles, so that a forecast day may come that many days earlier or later." PARA
    "A counted cycle of more than 90 days is hardly one cycle: a first day may be missing, or a "
    "mark may be damaged. The tab then says so under the spread; check the marks around it." PARA
    "Two switches let Velmora tell you when your period is late by a number of days, and a "
    "number of days before it is expected. The alert comes once a day in the reminder window, "
    "never during a pause.";

// Three paragraphs on pauses: how to start, type, end and remove one, and how pauses keep cycles
// out of the statistics and hold back the forecast.
const char* const kPauses =
    "A pregnancy, breastfeeding or hormonal contraception changes the cycle for a while. Mark "
    "such a time as a pause, so that it does not spoil your statistics and forecast." PARA
    "Right-click the first day of the pause in the calendar and choose \"Start pause here\", "
    "then choose what kind of pause it is. The paused days are painted in grey. When the pause "
    "is over, right-click its last day and choose \"End pause here\". \"Remove this pause\" "
    "takes it away again." PARA
    "Cycles that overlap a pause are left out of the statistics. During a pause nothing is "
    "forecast, and after it the forecast waits for the first day of your next menstruation: the "
    "rhythm from before the pause says nothing about the cycles after it. The calendar, the "
    "cycle line, the exports and the report all follow this rule.";

// Three paragraphs on the cycle chart, the two-page PDF report, and where the report is saved.
const char* const kChartReport =
    "The Chart button on the Statistic tab opens a chart of your counted cycles: one bar for "
    "each cycle with its length and its days of bleeding, the average cycle as a line and the "
    "spread as a band around it. Rest the mouse on a bar to read its dates. Press Escape to "
    "close the chart." PARA
    "The Report button saves a summary of two pages as a PDF file, for example for your doctor: "
    "the statistics, the counted cycles, the pauses, and the last six months as small "
    "calendars with the marked days and the forecast." PARA
    "Velmora asks where to save the report, starting in your documents folder, and then tells "
    "you where the file went, with a button that opens its folder.";

// Three paragraphs on the iCalendar and CSV exports, where they are saved, and that the exported
// files are not scrambled.
const char* const kExports =
    "The iCalendar button saves your events, your menstruations and the forecast of the next "
    "cycles as an iCalendar file, which other calendar programs and phones can import. Events "
    "keep their repetition and alarms. Importing a newer file again updates the entries instead "
    "of adding copies." PARA
    "The CSV button saves the marked days and the counted cycles as a table that spreadsheet "
    "programs open." PARA
    "Both ask where to save the file, starting in your documents folder, and tell you where it "
    "went. An exported file is not scrambled: keep it as private as the diary itself. The Diary "
    "and Note tabs save their texts as text files with their Save as file buttons.";

// Three paragraphs on the vault: turning it on, the recovery code shown once, and turning it off
// again.
const char* const kVault =
    "The scrambling of the texts is a privacy screen, not strong encryption. For real "
    "encryption turn on the vault: tick \"Encrypt the data folder (vault)\" on the Statistic "
    "and settings tab. If the data has no password yet, Velmora offers to set one first." PARA
    "With the vault on, every file holding your data is encrypted under your password, and a "
    "recovery code is shown once. Write it down and keep it apart from the computer: without the "
    "password and the recovery code nobody can recover your data. Should you forget the "
    "password, the recovery code lets you set a new one with velmora-cli." PARA
    "While the vault is on, other programs that read these files cannot read them. Untick the "
    "box to write the files back unencrypted.";

// Three paragraphs on the automatic backups, restoring one, and copying the data folder.
const char* const kBackups =
    "Velmora keeps backups of your data in the folder backups inside the data folder: one "
    "before the first change of each day, and one before an import, a password change or a "
    "restore. Older backups are thinned out, so that recent days and a few weeks back are "
    "kept." PARA
    "To go back to an earlier state, press \"Restore a backup\" on the Statistic and settings "
    "tab, choose a backup by its date and confirm. Everything changed since then is replaced; "
    "the state before the restore is itself kept as a backup." PARA
    "To copy your data folder elsewhere, for example to another disk, make a backup with "
    "velmora-cli backup and copy that, or copy the folder while Velmora is not running. A copy "
    "taken while a text is being saved may hold half a change.";

// Two paragraphs on the quick check made at start and the full check run from the command-line
// tool.
const char* const kIntegrityCheck =
    "Each time it starts, Velmora checks its data files quickly. If a file is damaged, it tells "
    "you which one and shows what can still be read; restoring a backup brings the lost entries "
    "back. If a program stopped in the middle of saving, that unfinished change is undone and "
    "you are told so: your data is as it was before it." PARA
    "The full check is run with velmora-cli check. It reads every file, record by record, with "
    "the pictures of the album, and changes nothing. It also names marks that are suspicious, "
    "such as a day far in the future, which one damaged byte can cause.";

// Three paragraphs on read-only folders and on the choices offered when a text cannot be saved.
const char* const kReadOnly =
    "Velmora can show a data folder it may not change: another user's files, a folder on a disk "
    "that is mounted read-only, or a copy on a CD. The window title then ends in (read-only), "
    "and a line under the lists tells why." PARA
    "Everything can be read, searched and copied, and the texts can be saved to files, but the "
    "text boxes take no typing and no mark can be set." PARA
    "Should a folder become read-only while you type, or the disk become full, Velmora cannot "
    "save your text. It then offers to copy the text to the clipboard, to save it to a file of "
    "your choice, or to discard it, and lets you go on; Cancel takes you back to the text.";

#undef PARA

}  // namespace

// Builds the list once, on the first call, as a function-local static and returns the same object
// each time, so callers may keep the reference. Each entry pairs the list text, the page title and
// a body, and the fifteen topics keep this order.
const std::vector<HelpTopic>& HelpTopics() {
    // Titles keep their leading blanks, five for the first two entries and six for the rest,
    // because they are drawn as they stand.
    static const std::vector<HelpTopic> topics = {
        {"Introduction", "     Introduction.", kIntroduction},
        {"Menstrual Calendar", "     Menstrual Calendar.", kMenstrualCalendar},
        {"Diary", "      Diary.", kDiary},
        {"Events Reminder", "      Events Reminder.", kEventsReminder},
        {"Image album", "      Image(Photo) Album.", kImageAlbum},
        {"Statistic and settings", "      Statistic and settings.", kStatisticSettings},
        {"Notes", "      Notes.", kNotes},
        {"Cycle line and alerts", "      Cycle line and alerts.", kCycleLine},
        {"Pauses", "      Pauses.", kPauses},
        {"Chart and report", "      Chart and report.", kChartReport},
        {"Exports", "      Exports.", kExports},
        {"Vault", "      Vault.", kVault},
        {"Backups and restore", "      Backups and restore.", kBackups},
        {"Integrity check", "      Integrity check.", kIntegrityCheck},
        {"Read-only folder", "      Read-only folder.", kReadOnly},
    };
    return topics;
}

}  // namespace velmora
