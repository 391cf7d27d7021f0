// Writes the large data folder the benchmarks use into the folder given, so that the
// command-line program can be measured on it too (strace, crash loops).
#include <cstdio>

#include "support/DataGenerator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const velmora::bench::GeneratedData data = velmora::bench::GenerateLargeDataFolder(argv[1]);
    std::printf("%d day texts, %d marks in %s\n", data.dayTexts, data.marks, data.dir.c_str());
    return data.dayTexts > 0 ? 0 : 1;
}
