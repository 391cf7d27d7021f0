// The integrity check on hand-made damage, the marks that never reach the statistics, and
// the export targets that are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/calendar/CycleHistory.h"
#include "core/calendar/Marks.h"
#include "core/check/IntegrityCheck.h"
#include "core/check/MarkPlausibility.h"
#include "core/check/RecordChecks.h"
#include "core/crypto/clsR.h"
#include "core/events/EventRecord.h"
#include "core/keys/KeyStore.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"
#include "core/storage/ExportFile.h"
#include "support/Bytes.h"
#include "support/DiarymIo.h"
#include "support/FaultyIo.h"
#include "support/TempDir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::DayRecord;
using test::Le32;
using test::NoteRecord;
using test::Padded;
using test::Zeros;

// Builds one 79-byte mark record: a status flag byte, the day number as 32-bit little-endian, an
// 8-byte date text, an empty 30-byte field, the kind, and 32 zero bytes; 79 is the record size the
// cut-off check reports, and flag '*' marks a deleted record.
std::string MarkBytes(std::int32_t day, std::int32_t kind, char flag = '\0') {
    return std::string(1, flag) + Le32(day) + Padded("01/01/24", 8) + Padded("", 30) + Le32(kind) + Zeros(32);
}

// Starts from a valid weekly event and lets one captureless lambda change fields before encoding,
// so each case differs from the good event only where it edits.
std::string EventBytes(void (*edit)(EventRecord&)) {
    EventRecord r;
    r.firstDay = DateToDayNumber({2024, 3, 1});
    r.frequency = "Weekly";
    r.time = "09:30";
    r.alarmLead = "5 min";
    edit(r);
    return EncodeEventRecord(r);
}

// Hands the raw record bytes to one of the per-record checks and returns the problems it appends,
// in order.
std::vector<std::string> Problems(void (*check)(const char*, std::vector<std::string>&), const std::string& rec) {
    std::vector<std::string> out;
    check(rec.data(), out);
    return out;
}

TEST(RecordChecks, EachFieldOutOfRangeIsNamed) {
    using Check = void (*)(const char*, std::vector<std::string>&);
    const DayNumber kDay = DateToDayNumber({2024, 3, 1});
    // Each row pairs a check with a record and the one problem text it must give, or none; the
    // rows also pin down what is accepted, such as a deleted record with a bad day and kind, or an
    // invalid time while the time flag is off.
    struct Case {
        const char* name;
        Check check;
        std::string record;
        const char* expected;  // nullptr: no problem
    } cases[] = {
        {"good mark", CheckMarkRecord, MarkBytes(kDay, 1), nullptr},
        {"mark kind", CheckMarkRecord, MarkBytes(kDay, 12345), "mark kind 12345 is not 0 to 3"},
        {"negative kind", CheckMarkRecord, MarkBytes(kDay, -1), "mark kind -1 is not 0 to 3"},
        {"mark day", CheckMarkRecord, MarkBytes(2147483647, 1), "day number 2147483647 is no date of the calendar"},
        {"flag", CheckMarkRecord, MarkBytes(kDay, 1, 'X'), "unknown status flag 0x58"},
        {"deleted is not read", CheckMarkRecord, MarkBytes(-2000000000, 99, '*'), nullptr},
        {"good day text", CheckDayRecord, DayRecord(kDay, "Diary", "x", -1), nullptr},
        {"event note", CheckDayRecord, DayRecord(kDay, "12", "x", -1), nullptr},
        {"kind word", CheckDayRecord, DayRecord(kDay, "Diarx", "x", -1), "unknown kind word \"Diarx\""},
        {"good event", CheckEventRecord, EventBytes([](EventRecord&) {}), nullptr},
        {"frequency", CheckEventRecord, EventBytes([](EventRecord& r) { r.frequency = "Hourly"; }),
         "unknown frequency \"Hourly\""},
        {"time", CheckEventRecord, EventBytes([](EventRecord& r) { r.timeFlag = true, r.time = "25:99"; }),
         "time \"25:99\" is no time of day"},
        {"unused time", CheckEventRecord, EventBytes([](EventRecord& r) { r.time = "25:99"; }), nullptr},
        {"repeat", CheckEventRecord, EventBytes([](EventRecord& r) { r.repeatLimited = true, r.repeatCount = -3; }),
         "repeat count -3 is out of range"},
        {"lead", CheckEventRecord, EventBytes([](EventRecord& r) { r.alarm = true, r.alarmLead = "soon"; }),
         "alarm lead \"soon\" is not a lead time"},
        {"advance", CheckEventRecord, EventBytes([](EventRecord& r) { r.advance = true, r.advanceDays = -1; }),
         "advance days -1 is out of range"},
        {"note id", CheckEventRecord, EventBytes([](EventRecord& r) { r.noteId = -7; }), "note number -7 is negative"},
        {"event day", CheckEventRecord, EventBytes([](EventRecord& r) { r.firstDay = -900000000; }),
         "first day -900000000 is no date of the calendar"},
        {"good page", CheckNoteRecord, NoteRecord(3, "Q", "x", -1), nullptr},
        {"key backup", CheckNoteRecord, NoteRecord(0, "fsi", "x", -1), nullptr},
        {"notebook", CheckNoteRecord, NoteRecord(21, "A", "x", -1), "notebook number 21 is not 0 to 20"},
        {"note key", CheckNoteRecord, NoteRecord(2, "AB", "x", -1), "unknown key \"AB\""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = Problems(c.check, c.record);
        // A good record must give no problem; front() in the failure message is only evaluated
        // when the expectation fails, so the list is not empty there.
        if (!c.expected) {
            EXPECT_TRUE(found.empty()) << c.name << ": " << found.front();
        } else {
            // A damaged record must give exactly one problem, so a single bad field may not
            // cascade into others.
            ASSERT_EQ(found.size(), 1u) << c.name;
            EXPECT_EQ(found.front(), c.expected) << c.name;
        }
    }
    // The flag field of an event holds 16 bits: 7 is neither yes nor no.
    std::string flags = EventBytes([](EventRecord&) {});
    // Only the byte at the alarm flag's offset is set, leaving the field holding 7; the check must
    // name that value rather than read it as yes.
    flags[kEvAlarm] = 7;
    EXPECT_EQ(Problems(CheckEventRecord, flags), std::vector<std::string>{"alarm flag holds 7, not a yes or no"});
}

// Each helper opens a fresh Storage on the temporary folder, so a check sees the files as the test
// last wrote them; quick leaves out the pictures, as the key test shows.
class FolderCheck : public ::testing::Test {
protected:
    test::TempDir dir;

    IntegrityReport Report(bool quick = false) {
        Storage storage(dir.path());
        IntegrityOptions options;
        options.quick = quick;
        return CheckDataFolder(storage, options);
    }
    std::vector<IntegrityProblem> Check(bool quick = false) { return Report(quick).problems(); }
    // The problems as "file#record: problem", for readable failures.
    std::vector<std::string> Lines(bool quick = false) {
        std::vector<std::string> out;
        // Joins file, record number and problem text; record 0 stands for the file as a whole.
        for (const IntegrityProblem& p : Check(quick))
            out.push_back(p.file + "#" + std::to_string(p.record) + ": " + p.problem);
        return out;
    }
};

TEST_F(FolderCheck, AFolderWrittenByTheProgramIsClean) {
    {
        Storage s(dir.path());
        const std::string key = KeySetup(s, "").dataKey;
        // A 650-byte text rewritten as a short one, and likewise a 450-byte note, must leave
        // nothing the check calls damage.
        ASSERT_TRUE(WriteDayText(s, {2024, 1, 5}, "Diary", EncryptForStorage(std::string(650, 'd'), key)));
        ASSERT_TRUE(WriteDayText(s, {2024, 1, 5}, "Diary", EncryptForStorage("short now", key)));
        MonthMarks marks;
        ASSERT_TRUE(marks.SetKind(s, {2024, 1, 2}, kFirstDay));
        ASSERT_TRUE(WriteNoteField(s, 4, "B", std::string(450, 'n')));
        ASSERT_TRUE(WriteNoteField(s, 4, "B", "now one piece"));
        ASSERT_TRUE(WriteCaption(s, 4, "Garden"));
        // An album picture: a PNG signature, scrambled as the album stores it.
        std::string png = "\x89PNG\r\n\x1A\n rest of a picture";
        // The picture is scrambled with the same data key, so the full check can unscramble it and
        // accept it as a picture.
        clsR cipher;
        cipher.EncryptByte(png, key);
        dir.write("im050124.vwc", png);
    }
    // CRLF line endings and a cycle count of 6, inside the accepted 2 to 24, give no complaint.
    dir.write("Calendar.ini", "[Main]\r\nCalcp=6\r\n");
    // The full check, pictures included, must find nothing.
    EXPECT_EQ(Lines(), std::vector<std::string>{});
}

// The check's pass over diarym.db also indexes its texts: the data key's copies, and the
// texts read after the check through the same storage, cost only their own records.
TEST_F(FolderCheck, ReadsTheDiaryOnceAndLeavesItsIndexBehind) {
    std::string key;
    {
        Storage s(dir.path());
        key = KeySetup(s, "").dataKey;
        // Twenty-eight texts of 300 bytes, one per day, make the file large enough that a second
        // full read would show in the byte count.
        for (int day = 1; day <= 28; ++day)
            ASSERT_TRUE(WriteDayText(s, {2024, 2, day}, "Diary",
                                     EncryptForStorage(std::string(300, static_cast<char>('a' + day % 26)), key)));
        ASSERT_TRUE(WriteDayText(s, {2024, 2, 9}, "Plan", EncryptForStorage("the plan", key)));
    }
    // The size is taken after all writes: the bytes one complete pass must read.
    const std::size_t fileSize = dir.read("diarym.db").size();
    Storage storage(dir.path());
    // Reads are counted from here on through io, which stays alive for the reads made after the
    // check.
    test::DiarymIo io;
    IntegrityOptions options;
    options.quick = true;
    const IntegrityReport report = CheckDataFolder(storage, options);
    EXPECT_TRUE(report.ok());
    // One pass, and then the data key's own record.
    EXPECT_EQ(io.bytesRead(), fileSize + static_cast<std::size_t>(kDiarymLength));

    io.reads.clear();
    // After clearing the count, two texts are read through the same storage.
    EXPECT_EQ(DecryptStored(ReadDayText(storage, {2024, 2, 9}, "Plan"), key), "the plan");
    // Day 9 was filled with 'a' + 9 % 26, that is 'j'.
    EXPECT_EQ(DecryptStored(ReadDayText(storage, {2024, 2, 9}, "Diary"), key), std::string(300, 'j'));
    // Less than a quarter of the file: the two texts are found through the index the check left,
    // not by a new scan.
    EXPECT_LT(io.bytesRead(), fileSize / 4);
}

TEST_F(FolderCheck, BrokenChainsAreFoundWithTheirRecords) {
    // Record numbers count from 1; a next of -1 ends a text, and 0 points at no record.
    const DayNumber d = DateToDayNumber({2024, 2, 1});
    dir.write("diarym.db", DayRecord(d, "Diary", "a", 1) +          // 1: loops to itself
                               DayRecord(d + 1, "Diary", "b", 4) +  // 2: leads into another text (4)
                               DayRecord(d + 2, "Plan", "c", 2) +   // 3: points back
                               DayRecord(d + 3, "Plan", "d", 0) +   // 4: dangles
                               DayRecord(d + 4, "Diary", "e", 9));  // 5: past the end
    // notem: an emptied leftover has next 0; two records lead to the same third.
    dir.write("notem.db", NoteRecord(1, "A", "x", 3) + NoteRecord(1, "A", "y", 3) + NoteRecord(1, "A", "z", -1) +
                              NoteRecord(1, "B", "", 0));
    // The quick check must list exactly these problems in this order: diarym.db's chains, then
    // notem.db's, then the missing key, reported against the whole file since KeySetup was never
    // run.
    EXPECT_EQ(Lines(true),
              (std::vector<std::string>{
                  "diarym.db#1: its next piece is itself: the text loops",
                  "diarym.db#3: its next piece, record 2, lies before it: the text loops back",
                  "diarym.db#4: belongs to another text than record 2, which leads to it as its next piece",
                  "diarym.db#4: its next piece is record 0: the text dangles",
                  "diarym.db#5: its next piece, record 9, is past the end of the file: the text is cut short",
                  "notem.db#2: leads to record 3, as record 1 does: two texts share it",
                  "diarym.db#0: no data key is stored, so no text can be unscrambled",
              }));
}

TEST_F(FolderCheck, FilesCutOffOrInThePlaceOfAFileAreNamed) {
    const DayNumber d = DateToDayNumber({2024, 2, 1});
    // The second mark keeps only its first 40 of 79 bytes.
    dir.write("diaryr.db", MarkBytes(d, 1) + MarkBytes(d + 3, 3).substr(0, 40));
    // A folder where a record file is expected is named, not read.
    fs::create_directory(dir / "eventsr.db");
    // Calcp=99 lies outside 2 to 24.
    dir.write("Calendar.ini", "[Main]\nCalcp=99\n");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "diaryr.db#2: the file ends inside this record: 40 of 79 bytes are there, so the record is cut off",
                  "eventsr.db#0: is a folder, not a file",
                  "Calendar.ini#0: the count of cycles \"99\" is not 2 to 24",
              }));
}

// The lock file keeps the counter and each record file's size after the last commit: a
// copy taken during a change, or an older file put back, is shorter or missing.
TEST_F(FolderCheck, RecordFilesShorterThanTheLastCommitAreNamed) {
    const DayNumber d = DateToDayNumber({2024, 2, 1});
    // Eight 0xFF bytes stand for a file that did not exist at the last commit; each other entry is
    // a 32-bit value followed by four zero bytes.
    const std::string none(8, '\xff');
    const auto size = [](std::int32_t n) { return Le32(n) + Le32(0); };
    // Two day records of 241 bytes each: 482 bytes now.
    dir.write("diarym.db", DayRecord(d, "Diary", "a", -1) + DayRecord(d + 1, "Diary", "b", -1));
    dir.write("diaryr.db", MarkBytes(d, 1));
    // Counter 7; diarym had three records, diaryr one (as now), eventsr was there, notem not.
    dir.write("velmora.lock", size(7) + size(3 * 241) + size(79) + size(0) + none);
    const std::vector<std::string> lines = Lines(true);
    const std::vector<std::string> expected = {
        "diarym.db#0: is shorter (482 bytes) than the last committed change left it (723 bytes): a copy taken during a "
        "change, or an older file put back",
        "eventsr.db#0: is missing, though the last committed change left it with 0 bytes",
    };
    // Other problems, such as the missing data key, may follow, so only the first two lines are
    // compared.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), expected);
    // A lock file of the earlier kind holds only the counter: nothing to compare.
    dir.write("velmora.lock", size(7));
    // No line may speak of a committed change once the sizes are gone.
    for (const std::string& line : Lines(true)) EXPECT_EQ(line.find("committed"), std::string::npos) << line;
}

TEST_F(FolderCheck, KeysAndPicturesThatDoNotUnscramble) {
    std::string key;
    {
        Storage s(dir.path());
        // KeySetup stores the data key in diarym.db and a backup copy in notem.db.
        key = KeySetup(s, "").dataKey;
    }
    dir.write("im010124.vwc", "these bytes were never a picture");
    EXPECT_EQ(Lines(true), std::vector<std::string>{});  // the quick form leaves pictures out
    // The full check tries to unscramble the picture with the data key and reports the file as a
    // whole.
    EXPECT_EQ(Lines(), std::vector<std::string>{"im010124.vwc#0: does not unscramble to a picture"});

    // The key record's text replaced by letters: neither copy gives digits any more.
    std::string diarym = dir.read("diarym.db"), notem = dir.read("notem.db");
    // Overwriting part of each copy's text keeps the records well formed, so only the key problems
    // are reported; the quick form keeps the bad picture out of view.
    diarym.replace(37, 21, std::string(21, 'Q'));
    notem.replace(19, 21, std::string(21, 'Q'));
    dir.write("diarym.db", diarym);
    dir.write("notem.db", notem);
    // Each copy is named at record 1, the key record of its file.
    EXPECT_EQ(Lines(true), (std::vector<std::string>{
                               "diarym.db#1: the data key does not unscramble to a key",
                               "notem.db#1: the backup copy of the data key does not unscramble to a key",
                           }));
}

// A stopped program's change undone (whole or up to a torn end) is the journal doing its
// work and is told as no damage; bytes that are no journal are damage.
TEST_F(FolderCheck, JournalsOfAStoppedProgramAreToldApartFromDamage) {
    std::string kKey;
    {
        Storage s(dir.path());
        kKey = KeySetup(s, "").dataKey;
        // The first write stores 900 bytes of 'a'; the interrupted second write of 1900 bytes of
        // 'c' must never show.
        ASSERT_TRUE(WriteDayText(s, {2024, 1, 5}, "Diary", EncryptForStorage(std::string(900, 'a'), kKey)));
    }
    {
        // Stopped after the journal was written and synced, at the first record write.
        test::FaultyIo io(test::FaultyIo::Mode::Stop, 3);
        Storage s(dir.path());
        // The result is not checked: FaultyIo cuts the write short, and only the journal it left
        // behind is used below.
        WriteDayText(s, {2024, 1, 5}, "Diary", EncryptForStorage(std::string(1900, 'c'), kKey));
    }
    const std::string journal = dir.read(kJournalFile);
    ASSERT_GT(journal.size(), 64u);
    struct Case {
        std::string bytes;
        const char* note;
        const char* problem;
    } cases[] = {
        {journal, "held an unfinished change of a program that stopped (2 entries); it was undone", nullptr},
        {journal.substr(0, journal.size() - 5),
         "held an unfinished change of a program that stopped, its end torn off; the 1 whole entries were undone",
         nullptr},
        {std::string(40, 'J'), nullptr,
         "velmora.journal#0: held bytes that are no journal; they were set aside and nothing was undone"},
    };
    for (const Case& c : cases) {
        // The journal is written anew for each case, as the previous check undid or set aside the
        // one before.
        dir.write(kJournalFile, c.bytes);
        const IntegrityReport report = Report(true);
        std::vector<std::string> problems, notes;
        for (const IntegrityProblem& p : report.problems())
            problems.push_back(p.file + "#" + std::to_string(p.record) + ": " + p.problem);
        // Notes tell of recovery, not damage, and are listed without a record number.
        for (const IntegrityProblem& n : report.notes()) notes.push_back(n.file + ": " + n.problem);
        EXPECT_EQ(problems, c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{});
        EXPECT_EQ(notes, c.note ? std::vector<std::string>{std::string(kJournalFile) + ": " + c.note}
                                : std::vector<std::string>{});
        // A recovery message is produced exactly when a note was written.
        EXPECT_EQ(RecoveryMessage(report).empty(), c.note == nullptr);
        Storage storage(dir.path());
        // Whatever the journal held, the text reads back as the first, complete write.
        EXPECT_EQ(DecryptStored(ReadDayText(storage, {2024, 1, 5}, "Diary"), kKey), std::string(900, 'a'));
    }
}

TEST_F(FolderCheck, RandomBytesListAFewHundredProblemsAndCountTheRest) {
    // 2000 records of 79 bytes filled by a linear congruential generator with a fixed seed, so
    // every run checks the same bytes.
    std::string bytes(79 * 2000, '\0');
    unsigned seed = 7;
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    dir.write("diaryr.db", bytes);
    const std::vector<IntegrityProblem> problems = Check(true);
    // Damage this widespread gives kListedPerFile listed problems and one last entry that counts
    // the rest.
    ASSERT_EQ(problems.size(), IntegrityReport::kListedPerFile + 1);
    EXPECT_EQ(problems.back().file, "diaryr.db");
    EXPECT_NE(problems.back().problem.find("more problems are not listed"), std::string::npos);
}

// One flipped bit of a day field moves a first day to 2048: told as suspicious (the check
// still passes: a reader takes the mark as it is), like a mark far in the future.
TEST_F(FolderCheck, MarksFarInTheFutureOrOutOfTheirFileOrderAreSuspicious) {
    const DayNumber jan5 = DateToDayNumber({2026, 1, 5});
    // Flipping that bit adds 8192 days, about 22 years, turning 2026-01-05 into 2048-06-10.
    const DayNumber flipped = jan5 ^ (1 << 13);  // bit 5 of the day field's second byte
    ASSERT_EQ(DayNumberToDate(flipped), (Date{2048, 6, 10}));
    // Records 1, 3 and 4 are first days 28 days apart around 2026-01-05; record 2 is the flipped
    // one and record 5 a kind-3 mark in 2031.
    dir.write("diaryr.db", MarkBytes(jan5 - 28, 1) + MarkBytes(flipped, 1) + MarkBytes(jan5 + 28, 1) +
                               MarkBytes(jan5 + 56, 1) + MarkBytes(DateToDayNumber({2031, 1, 1}), 3));
    Storage storage(dir.path());
    IntegrityOptions options;
    // With today 60 days after 2026-01-05, both marks dated more than a year ahead are named; the
    // report stays ok since suspicion is not damage.
    options.today = jan5 + 60;
    const IntegrityReport report = CheckDataFolder(storage, options);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.suspicious(),
              (std::vector<IntegrityProblem>{
                  {"diaryr.db", 2, "the mark of 2048-06-10 lies more than a year in the future"},
                  {"diaryr.db", 5, "the mark of 2031-01-01 lies more than a year in the future"}}));
    // Without today only the order tells; the last mark has one neighbour and is left alone.
    EXPECT_EQ(SuspiciousMarks({{1, jan5 - 28}, {2, jan5 - 9000}, {3, jan5 + 28}, {4, jan5 + 9000}}, 0),
              (std::vector<SuspectMark>{
                  {2, "the mark of 2001-05-16 lies far from the marks before and after it in the file"}}));
    // A year's break (a pregnancy) and marks entered afterwards for earlier days are no fault.
    EXPECT_TRUE(
        SuspiciousMarks({{1, jan5}, {2, jan5 + 400}, {3, jan5 + 428}, {4, jan5 - 30}, {5, jan5 - 2}}, jan5 + 430)
            .empty());
}

TEST(DamagedMarks, StayOutOfTheStatisticsAndTheMonth) {
    test::TempDir dir;
    const DayNumber jan1 = DateToDayNumber({2024, 1, 1});
    // Of seven records only the first three are usable; the rest lie outside the calendar or hold
    // a kind that is not 0 to 3.
    dir.write("diaryr.db", MarkBytes(jan1, 1) + MarkBytes(jan1 + 4, 3) + MarkBytes(jan1 + 30, 1) +
                               MarkBytes(2147483000, 1) +     // far past the calendar
                               MarkBytes(-2147483000, 3) +    // far before it
                               MarkBytes(jan1 + 10, 12345) +  // no kind
                               MarkBytes(jan1 + 12, 65537));  // 1 when taken as 16 bits
    Storage s(dir.path());
    std::vector<MarkPoint> marks;
    // Reading still succeeds: the damaged marks are skipped, not fatal.
    ASSERT_TRUE(ReadCycleMarks(s, marks));
    EXPECT_EQ(marks, (std::vector<MarkPoint>{{jan1, 1}, {jan1 + 4, 3}, {jan1 + 30, 1}}));
    // One cycle from Jan 1 to Jan 31 gives average 30; the first day at jan1 and the kind-3 mark
    // at jan1 + 4 give 5 bleeding days, counted inclusively.
    const CycleStats st = ComputeCycleHistory(marks, 12, PauseList()).stats;
    EXPECT_EQ(st.average, 30);
    EXPECT_EQ(st.duration, 5);
    EXPECT_EQ(st.lastStart, (Date{2024, 1, 31}));

    MonthMarks month;
    ASSERT_TRUE(month.LoadMonthMarks(s, 1, 2024));
    // Indices are days of the month: Jan 11 and Jan 13 held the marks of bad kind and show no
    // mark, while Jan 1 keeps its first day.
    EXPECT_EQ(month[11].kind, kNoMark);
    EXPECT_EQ(month[13].kind, kNoMark);
    EXPECT_EQ(month[1].kind, kFirstDay);
}

TEST(ExportTargets, NoFileOfTheDataFolderNorALinkToOne) {
    test::TempDir root;
    // data stands for the data folder, out for a folder outside it that holds links back in.
    const fs::path data = root / "data", out = root / "out";
    fs::create_directories(data / "backups");
    fs::create_directories(out);
    for (const char* f : {"diarym.db", "diaryr.db", "Calendar.ini", "velmora.lock", "old-export.txt", "1.jpg"})
        std::ofstream(data / f) << "x";
    std::ofstream(data / "backups" / "diarym.db") << "x";
    // A hard link outside the folder is the same file as diarym.db, so it must be refused as well.
    fs::create_hard_link(data / "diarym.db", out / "hard.txt");
    fs::create_symlink(data / "diaryr.db", out / "soft.txt");
    fs::create_directory_symlink(data, out / "dirlink");
    struct Case {
        fs::path target;
        bool refused;
    } cases[] = {
        {data / "diarym.db", true},
        {data / "." / "Calendar.ini", true},
        {data / "velmora.journal", true},  // not there yet, but the program's own name
        {data / "EVENTSR.DB", true},
        {data / "im010124.vwc", true},
        {data / "backups" / "diary.txt", true},  // inside the folder's own subfolders
        {data / "1.jpg", true},
        {data / "old-export.txt", false},  // the user's own file, an earlier export
        {out / "hard.txt", true},
        {out / "soft.txt", true},
        {out / "dirlink" / "diarym.db", true},
        {data, true},
        {data / "new-export.txt", false},
        {out / "diary.txt", false},
        {out / "diarym.db", false},
    };
    // A non-empty reason string means the target is refused.
    for (const Case& c : cases) EXPECT_EQ(!ExportTargetProblem(c.target, {data}).empty(), c.refused) << c.target;
}

TEST(ExportTargets, APlantedLinkIsReplacedNotFollowed) {
    test::TempDir root;
    const fs::path elsewhere = root / "elsewhere.txt";
    std::ofstream(elsewhere) << "keep me";
    // The target name is a symbolic link to a file that must survive.
    fs::create_symlink(elsewhere, root / "export.txt");
    // An empty string means the write succeeded.
    ASSERT_EQ(WriteExportFile(root / "export.txt", "plain text"), "");
    EXPECT_FALSE(fs::is_symlink(root / "export.txt"));
    EXPECT_EQ(root.read("export.txt"), "plain text");
    EXPECT_EQ(root.read("elsewhere.txt"), "keep me");
}

TEST(ExportTargets, TheOpenDataFolderIsProtectedWithoutBeingNamed) {
    test::TempDir dir;
    // The Storage opened on the folder stays open while the export is tried.
    Storage s(dir.path());
    ASSERT_TRUE(WriteDayText(s, {2024, 1, 5}, "Diary", "stored"));
    const std::string before = dir.read("diarym.db");
    // No data folder is passed here, yet the write is refused and diarym.db keeps its bytes.
    const std::string why = WriteExportFile(dir / "diarym.db", "exported text");
    EXPECT_NE(why.find("is a file of the data folder"), std::string::npos) << why;
    EXPECT_EQ(dir.read("diarym.db"), before);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(DamageMessage, NamesEachFileOnceWithItsFirstProblem) {
    // Finish is called before the message is built; the two diaryr.db problems become its first
    // problem and a count of one more.
    IntegrityReport report;
    report.Add("diaryr.db", 3, "mark kind 12345 is not 0 to 3");
    report.Add("diaryr.db", 7, "unknown status flag 0x58");
    report.Add("notem.db", 0, "cannot be read: Permission denied");
    report.Finish();
    // Record 0 is shown without a record number, as a problem of the whole file.
    EXPECT_EQ(DamageMessage(report),
              "Some of your data files are damaged or cannot be read: diaryr.db (record 3: mark kind 12345 is not 0 to "
              "3, and one more problem) and notem.db (cannot be read: Permission denied). What can still be read is "
              "shown; damaged entries are left out. If you have a backup of the data folder, restoring it brings the "
              "lost entries back.");
}

}  // namespace
}  // namespace velmora
