#pragma once
// Runs the real velmora-cli on a temporary data folder and captures its output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace velmora::test {

struct CliRun {
    int code;
    std::string out;  // standard output and standard error together
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// With input, the CLI reads it on standard input (else standard input is empty).
inline CliRun Cli(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = {}) {
    std::string cmd = "printf '%s' " + ShellQuote(input) + " | " + std::string(VELMORA_CLI_PATH) + " --data-dir " +
                      ShellQuote(dir.path().string());
    for (const auto& a : args) cmd += " " + ShellQuote(a);
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    const int status = pclose(p);
    return {WEXITSTATUS(status), out};
}

}  // namespace velmora::test
