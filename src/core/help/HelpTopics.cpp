// The help pages. Each body is plain prose about one panel; "\r\n" ends a paragraph and
// an empty line stands between paragraphs when the page is drawn.
#include "core/help/HelpText.h"

namespace velmora {

namespace {

#define PARA "\r\n\r\n"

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

#undef PARA

}  // namespace

const std::vector<HelpTopic>& HelpTopics() {
    static const std::vector<HelpTopic> topics = {
        {"Introduction", "     Introduction.", kIntroduction},
        {"Menstrual Calendar", "     Menstrual Calendar.", kMenstrualCalendar},
        {"Diary", "      Diary.", kDiary},
        {"Events Reminder", "      Events Reminder.", kEventsReminder},
        {"Image album", "      Image(Photo) Album.", kImageAlbum},
        {"Statistic and settings", "      Statistic and settings.", kStatisticSettings},
        {"Notes", "      Notes.", kNotes},
    };
    return topics;
}

}  // namespace velmora
