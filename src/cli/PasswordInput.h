#pragma once
// Passwords that never pass on the command line: read from a file, from standard input, or
// typed at a prompt that does not echo.
#include <optional>
#include <string>

namespace velmora::cli {

class PasswordInput {
public:
    // The first line of FILE ("-" for standard input), without its line end. Standard input
    // is read one line per call, so two passwords can come one after the other.
    std::string FromFile(const std::string& file);
    // Asks at the terminal without echo; nullopt when standard input is not a terminal.
    std::optional<std::string> Prompt(const std::string& question);
    static bool InteractiveTerminal();
};

}  // namespace velmora::cli
