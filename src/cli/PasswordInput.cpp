#include "PasswordInput.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "CliContext.h"

namespace velmora::cli {

namespace {
void DropLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// One line of fd, read a byte at a time so that nothing after it is taken (a second line
// of standard input stays for the next call), into memory wiped whenever it grows: no
// stream buffer keeps a copy of the secret.
bool ReadSecretLine(int fd, std::string& line) {
    line.clear();
    line.reserve(256);
    bool any = false;
    for (;;) {
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        any = true;
        if (c == '\n') break;
        if (line.size() == line.capacity()) {
            std::string bigger;
            bigger.reserve(line.capacity() * 2);
            bigger.assign(line);
            sodium_memzero(line.data(), line.size());
            line.swap(bigger);
        }
        line.push_back(c);
    }
    return any;
}
}  // namespace

std::string PasswordInput::FromFile(const std::string& file) {
    std::string line;
    if (file == "-") {
        if (!ReadSecretLine(STDIN_FILENO, line)) throw CliError("no password on standard input");
    } else {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw CliError("cannot read the password file " + file + ": " + std::strerror(errno));
        // A secret in a file others may read is no secret: refused before it is read.
        struct stat st {};
        std::string refused;
        if (::fstat(fd, &st) != 0)
            refused = "cannot read the password file " + file + ": " + std::strerror(errno);
        else if (S_ISREG(st.st_mode) && st.st_uid != ::geteuid())
            refused = "the password file " + file + " belongs to another user; use a file of your own (chmod 600)";
        else if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            refused =
                "the password file " + file + " can be read by other users; make it private with chmod 600 " + file;
        if (refused.empty()) ReadSecretLine(fd, line);
        ::close(fd);
        if (!refused.empty()) throw CliError(refused);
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
    const bool got = ReadSecretLine(STDIN_FILENO, line);
    if (haveTerm) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    if (!got) return std::nullopt;
    DropLineEnd(line);
    return line;
}

}  // namespace velmora::cli
