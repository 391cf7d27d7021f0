// Commands on the notebooks: captions and pages.
#include "CliContext.h"
#include "core/notebook/NoteStore.h"

namespace velmora::cli {

namespace {

// CLI11 refuses a number outside 1 to kNotebookCount, so the callbacks only see valid notebook
// numbers.
void AddNotebookOption(CLI::App* cmd, int& notebook) {
    cmd->add_option("notebook", notebook, "notebook number, 1 to 20")->required()->check(CLI::Range(1, kNotebookCount));
}

// A page letter A to Z in either case, stored under the upper-case letter as the letter list
// gives it (a check would validate a copy and leave the letter as typed).
void AddLetterOption(CLI::App* cmd, std::string& letter) {
    cmd->add_option("letter", letter, "page letter, A to Z")
        ->required()
        ->transform(CLI::Validator(
            [](std::string& value) -> std::string {
                int pos = LetterPosition(value);
                // A negative position means the text is not a single letter A to Z; returning a
                // non-empty string tells CLI11 the value is refused.
                if (pos < 0) return "expected one letter A to Z, got '" + value + "'";
                // The value is rewritten in place, so a typed "q" is stored as the letter list's
                // form at that position.
                value = LetterAt(pos);
                // An empty string tells CLI11 the value is accepted.
                return {};
            },
            "LETTER"));
}

}  // namespace

void RegisterNotebookCommands(CLI::App& app, CliContext& ctx) {
    {
        auto* cmd = app.add_subcommand("notebooks", "the twenty notebook captions as shown");
        cmd->callback([&ctx] {
            Storage& s = ctx.storage();
            // Readability is checked before the captions are read, and checkReads runs after all
            // of them.
            ctx.requireReadable({"notem"});
            nlohmann::json out = nlohmann::json::array();
            // Array element 0 holds notebook 1, through notebook kNotebookCount, each caption
            // converted from the code page.
            for (int n = 1; n <= kNotebookCount; ++n) out.push_back(FromCodePage(NotebookCaption(s, n)));
            ctx.checkReads();
            PrintJson(out);
        });
    }
    {
        auto* cmd = app.add_subcommand("note", "a notebook page, decrypted");
        auto notebook = std::make_shared<int>(0);
        auto letter = std::make_shared<std::string>();
        AddNotebookOption(cmd, *notebook);
        AddLetterOption(cmd, *letter);
        cmd->callback([&ctx, notebook, letter] {
            Storage& s = ctx.storage();
            ctx.requireReadable({"notem"});
            // Reading a page needs only the read key.
            const std::string& key = ctx.readKey();
            nlohmann::json out;
            out["caption"] = FromCodePage(NotebookCaption(s, *notebook));
            out["text"] = FromCodePage(ReadNotePage(s, key, *notebook, *letter));
            ctx.checkReads();
            PrintJson(out);
        });
    }
    {
        auto* cmd = app.add_subcommand("write-note", "store a notebook page as leaving the page box does");
        auto notebook = std::make_shared<int>(0);
        auto letter = std::make_shared<std::string>();
        auto text = std::make_shared<std::string>();
        AddNotebookOption(cmd, *notebook);
        AddLetterOption(cmd, *letter);
        cmd->add_option("text", *text, "the page text (empty clears the page)")->required();
        cmd->callback([&ctx, notebook, letter, text] {
            const std::string bytes = ToCodePage(*text);
            Storage& s = ctx.storage();
            // Writing a page takes the data key.
            const std::string& key = ctx.dataKey();
            // The text given is what the user left in the box, so an empty one clears the page.
            NoteLeaveResult r = LeaveNotePage(s, key, *notebook, *letter, bytes, true);
            // A failed leave is reported as a write error on notem.db, and nothing is printed.
            if (!r.ok) throw WriteError(s, "notem.db");
            PrintJson({{"ok", true}});
        });
    }
    {
        auto* cmd = app.add_subcommand("caption", "store a notebook caption (empty brings the default back)");
        auto notebook = std::make_shared<int>(0);
        auto text = std::make_shared<std::string>();
        AddNotebookOption(cmd, *notebook);
        cmd->add_option("text", *text, "the caption")->required();
        cmd->callback([&ctx, notebook, text] {
            const std::string bytes = ToCodePage(*text);
            Storage& s = ctx.storage();
            // WriteCaption takes no key, unlike the page commands; a failure is reported on
            // notem.db.
            if (!WriteCaption(s, *notebook, bytes)) throw WriteError(s, "notem.db");
            PrintJson({{"ok", true}});
        });
    }
}

}  // namespace velmora::cli
