// The vault's cost on the large data folder, each next to the same work without it:
// opening (the key derivation and the check of every sealed page), the data half of a
// month switch, and one diary save.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/calendar/CycleStats.h"
#include "core/calendar/Marks.h"
#include "core/crypto/clsR.h"
#include "core/keys/KeyStore.h"
#include "core/storage/DayStore.h"
#include "core/vault/PasswordChange.h"
#include "core/vault/Vault.h"
#include "support/MonthSwitchData.h"
#include "support/SequentialRead.h"

namespace {

using namespace velmora;
namespace fs = std::filesystem;

constexpr const char* kPassword = "bench-password";

// A copy of the large folder under a password; a vault made with the limits a user's
// vault gets when vault is true.
fs::path MakeCopy(bool vault) {
    const fs::path d = fs::temp_directory_path() / (vault ? "velmora-bench-vault-on" : "velmora-bench-vault-off");
    fs::remove_all(d);
    fs::copy(bench::LargeData().dir, d, fs::copy_options::recursive);
    Storage s(d);
    KeySetup(s, "");
    // The vault takes a new password of its own.
    ChangePassword(s, "", vault ? "bench-plain" : kPassword);
    if (vault && !TurnVaultOn(s, "bench-plain", kPassword).error.empty()) fs::remove_all(d);
    return d;
}

const fs::path& Copy(bool vault) {
    static const fs::path dirs[2] = {MakeCopy(false), MakeCopy(true)};
    return dirs[vault ? 1 : 0];
}

bool Open(Storage& s, bool vault) {
    if (vault && !UnlockVault(s.folder(), kPassword).empty()) return false;
    return CheckPassword(s, kPassword);
}

void BM_Open(benchmark::State& state) {
    const bool vault = state.range(0) != 0;
    Copy(vault);  // made before the clock runs
    for (auto _ : state) {
        Storage s(Copy(vault));
        if (!Open(s, vault)) state.SkipWithError("the folder does not open");
    }
}
BENCHMARK(BM_Open)->ArgName("vault")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Argon2id alone, with the limits a new vault gets: the part of opening that does not
// grow with the data.
void BM_KeyDerivation(benchmark::State& state) {
    const SecretKey master = SecretKey::Random();
    const auto header = VaultHeader::Create(master, kPassword, NewRecoveryCode(), VaultKdfLimits(), nullptr);
    if (!header) state.SkipWithError("no memory for the key derivation");
    for (auto _ : state) benchmark::DoNotOptimize(header->UnlockWithPassword(kPassword, nullptr));
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MonthSwitchData(benchmark::State& state) {
    const bool vault = state.range(0) != 0;
    Storage storage(Copy(vault));
    if (!Open(storage, vault)) state.SkipWithError("the folder does not open");
    bench::RunMonthSwitchData(state, storage);
}
BENCHMARK(BM_MonthSwitchData)->ArgName("vault")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DiarySave(benchmark::State& state) {
    const bool vault = state.range(0) != 0;
    Storage storage(Copy(vault));
    if (!Open(storage, vault)) state.SkipWithError("the folder does not open");
    const std::string key = KeySetup(storage, kPassword).dataKey;
    const Date day{2010, 6, 15};
    std::int64_t i = 0;
    for (auto _ : state) {
        // The text alternates, so every save really changes the day's record.
        const std::string text = EncryptForStorage(std::string(300, ++i % 2 ? 'x' : 'y'), key);
        benchmark::DoNotOptimize(WriteDayText(storage, day, "Diary", text));
    }
}
BENCHMARK(BM_DiarySave)->ArgName("vault")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
