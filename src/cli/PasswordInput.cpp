#include "PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "CliContext.h"

namespace velmora::cli {

namespace {
void DropLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}
}  // namespace

std::string PasswordInput::FromFile(const std::string& file) {
    std::string line;
    if (file == "-") {
        if (!std::getline(std::cin, line) && line.empty()) throw CliError("no password on standard input");
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw CliError("cannot read the password file " + file + ": " + std::strerror(errno));
        std::getline(in, line);
    }
    DropLineEnd(line);
    return line;
}

bool PasswordInput::InteractiveTerminal() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<std::string> PasswordInput::Prompt(const std::string& question) {
    if (!InteractiveTerminal()) return std::nullopt;
    std::cerr << question << std::flush;
    termios old{};
    const bool haveTerm = ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (haveTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (haveTerm) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    if (!got) return std::nullopt;
    DropLineEnd(line);
    return line;
}

}  // namespace velmora::cli
