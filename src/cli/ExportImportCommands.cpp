// The version-1 import and the text exports.
#include "CliContext.h"
#include "core/diary/TextExport.h"
#include "core/import/ImportV1.h"
#include "core/notebook/NoteStore.h"
#include "core/storage/DayStore.h"

namespace velmora::cli {

// Of the three commands, only the import writes; the two exports read through the read key and
// leave the stored data as it is.
void RegisterExportImportCommands(CLI::App& app, CliContext& ctx) {
    {
        auto* cmd = app.add_subcommand("import-v1", "import the version 1.x files diary.dat and events.dat of DIR");
        auto dir = std::make_shared<std::string>();
        cmd->add_option("dir", *dir, "folder of the old version")->required();
        cmd->callback([&ctx, dir] {
            Storage& s = ctx.storage();
            const std::string& key = ctx.dataKey();
            // The backup runs first, before ImportVersion1 writes anything.
            BackupBeforeChange(ctx, "before import");
            ImportResult r = ImportVersion1(s, key, *dir);
            // The record files are closed whether or not the import succeeded, before any error is
            // thrown.
            s.CloseRecordFiles();
            if (!r.ok) {
                std::string message = r.error;
                // A failure after partial writes names the counts: after 12 marks and 3 day texts
                // the message ends "(already written: 12 marks, 3 day texts, 0 events)".
                if (r.marks || r.days || r.events)
                    message += " (already written: " + std::to_string(r.marks) + " marks, " + std::to_string(r.days) +
                               " day texts, " + std::to_string(r.events) + " events)";
                else
                    message += " (nothing was written)";
                throw CliError(message);
            }
            PrintJson({{"marks", r.marks}, {"days", r.days}, {"events", r.events}});
        });
    }
    {
        auto* cmd = app.add_subcommand("export-diary", "write all diary records to a text file");
        auto file = std::make_shared<std::string>();
        cmd->add_option("file", *file, "the text file to write")->required();
        cmd->callback([&ctx, file] {
            Storage& s = ctx.storage();
            const std::string& key = ctx.readKey();
            // The readability check runs before the day list is loaded, and checkReads runs after
            // the load and before the export writes the file.
            ctx.requireReadable({"diarym"});
            DiaryDays days;
            days.LoadDiaryDays(s);
            ctx.checkReads();
            std::string failure = ExportDiary(s, key, days.days(), *file);
            // ExportDiary returns an empty string on success and otherwise the failure text, which
            // becomes the error.
            if (!failure.empty()) throw CliError(failure);
            PrintJson({{"ok", true}});
        });
    }
    {
        auto* cmd = app.add_subcommand("export-notebook", "write all pages of a notebook to a text file");
        auto notebook = std::make_shared<int>(0);
        auto file = std::make_shared<std::string>();
        cmd->add_option("notebook", *notebook, "notebook number, 1 to 20")
            ->required()
            ->check(CLI::Range(1, kNotebookCount));
        cmd->add_option("file", *file, "the text file to write")->required();
        cmd->callback([&ctx, notebook, file] {
            Storage& s = ctx.storage();
            const std::string& key = ctx.readKey();
            ctx.requireReadable({"notem"});
            std::string failure = ExportNotebook(s, key, *notebook, *file);
            if (!failure.empty()) throw CliError(failure);
            PrintJson({{"ok", true}});
        });
    }
}

}  // namespace velmora::cli
