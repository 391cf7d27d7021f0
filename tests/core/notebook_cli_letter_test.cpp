// velmora-cli stores a page under the upper-case letter, whatever case was typed.
#include <gtest/gtest.h>

#include "support/CliRunner.h"
#include "support/TempDir.h"

namespace {

using velmora::test::Cli;

TEST(NotebookCli, PageKeyIsTheUpperCaseLetter) {
    velmora::test::TempDir dir;
    ASSERT_EQ(Cli(dir, {"write-note", "4", "q", "x"}).code, 0);
    const std::string bytes = dir.read("notem.db");
    ASSERT_EQ(bytes.size() % 223, 0u);
    int pages = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 223) {
        if (bytes.substr(at + 1, 4) != std::string("\x04\0\0\0", 4)) continue;  // other notebooks, the key store
        ++pages;
        EXPECT_EQ(bytes.substr(at + 5, 10), "Q         ");
    }
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(Cli(dir, {"note", "4", "Q"}).out, "{\"caption\":\"Money\",\"text\":\"x\"}\n");
}

}  // namespace
