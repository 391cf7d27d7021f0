// Feeds arbitrary bytes to every reader of what a damaged or hostile data folder holds:
// the journal a stopped process left, the vault's header and a sealed file, a backup's
// manifest, the INI files, the 1.x import files, and the integrity check over a whole
// folder. The first byte chooses the reader; the rest is split into the files it reads.
// Nothing may crash, hang, leak or read out of bounds; results are not judged here.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/backup/BackupManifest.h"
#include "core/calendar/Pauses.h"
#include "core/check/IntegrityCheck.h"
#include "core/import/ImportV1.h"
#include "core/settings/IniFile.h"
#include "core/settings/PrivateSettings.h"
#include "core/settings/Settings.h"
#include "core/storage/DayStore.h"
#include "core/storage/Folder.h"
#include "core/storage/PageSeal.h"
#include "core/storage/SecretKey.h"
#include "core/storage/Storage.h"
#include "core/storage/TextChain.h"
#include "core/vault/VaultHeader.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshDir() {
    static const fs::path base = fs::temp_directory_path() / ("velmora-fuzz-folder-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base);
    return base;
}

void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A file's bytes from the input: a length-prefixed piece, so that the fuzzer can grow
// each file on its own.
std::string Piece(FuzzedDataProvider& in, std::size_t max = 1 << 16) { return in.ConsumeRandomLengthString(max); }

void ReadRecords(velmora::Storage& storage) {
    using namespace velmora;
    if (RecordFile* diarym = storage.diarym()) (void)ChainRead(*diarym, DiarymLayout(), 1, "Diary");
    if (RecordFile* notem = storage.notem()) (void)ChainRead(*notem, NotemLayout(), 1, "A");
    DiaryDays days;
    days.LoadDiaryDays(storage);
}

void Journal(FuzzedDataProvider& in) {
    // A hot journal over record files: the next process to open the folder undoes it.
    const fs::path dir = FreshDir();
    Put(dir / "diarym.db", Piece(in));
    Put(dir / "diaryr.db", Piece(in));
    Put(dir / "velmora.journal", in.ConsumeRemainingBytesAsString());
    velmora::Storage storage(dir);
    ReadRecords(storage);
}

void VaultHeaderBytes(FuzzedDataProvider& in) {
    // Parsing only: unwrapping would run the key derivation the header asks for.
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    if (auto header = velmora::VaultHeader::Parse(bytes)) (void)header->id();
}

void SealedFile(FuzzedDataProvider& in) {
    using namespace velmora;
    static const SecretKey key = SecretKey::Random();
    const std::string name = in.ConsumeBool() ? "diarym.db" : "evendesc.txt";
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    (void)OpenWhole(key, name, bytes);
    PageSeal seal(key, name);
    std::uint64_t length = 0;
    if (bytes.size() >= PageSeal::kHeader && seal.OpenHeader(bytes.data(), length)) {
        char plain[PageSeal::kPage];
        const std::string_view pages = std::string_view(bytes).substr(PageSeal::kHeader);
        const std::size_t n = std::min(pages.size(), PageSeal::kPage + PageSeal::kOverhead);
        if (n > PageSeal::kOverhead) (void)seal.OpenPage(0, pages.data(), n - PageSeal::kOverhead, plain);
    }
    const fs::path dir = FreshDir();
    Put(dir / name, bytes);
    (void)VerifySealedFile(key, (dir / name).string(), name);
}

void Manifest(FuzzedDataProvider& in) {
    if (auto manifest = velmora::ParseManifest(in.ConsumeRemainingBytesAsString()))
        (void)velmora::FormatManifest(*manifest);
}

void Ini(FuzzedDataProvider& in) {
    using namespace velmora;
    const std::string section = in.ConsumeRandomLengthString(16);
    const std::string key = in.ConsumeRandomLengthString(16);
    const std::string value = in.ConsumeRandomLengthString(32);
    const std::string text = in.ConsumeRemainingBytesAsString();
    (void)IniValueOf(text, section, key, "");
    (void)IniSectionOf(text, section);
    (void)IniWithoutKey(IniWithValue(text, section, key, value), section, key);
    (void)IniWithoutSection(text, section);
    const fs::path dir = FreshDir();
    Put(dir / kSettingsFile, text);
    (void)Settings::Load(dir / kSettingsFile);
    (void)PauseList::Load(dir / kSettingsFile);
}

void Import(FuzzedDataProvider& in) {
    using namespace velmora;
    const fs::path dir = FreshDir();
    const fs::path old = dir / "old";
    fs::create_directories(old);
    Put(old / "diary.dat", Piece(in));
    Put(old / "events.dat", in.ConsumeRemainingBytesAsString());
    Storage storage(dir / "data");
    (void)ImportVersion1(storage, "1234567", old);
}

void Check(FuzzedDataProvider& in) {
    using namespace velmora;
    const fs::path dir = FreshDir();
    for (const char* name :
         {"diarym.db", "diaryr.db", "eventsr.db", "notem.db", "evendesc.txt", "Calendar.ini", "velmora.lock"})
        if (in.ConsumeBool()) Put(dir / name, Piece(in, 1 << 14));
    if (in.ConsumeBool()) Put(dir / "im010203.vwc", Piece(in, 1 << 12));
    Storage storage(dir);
    IntegrityOptions options;
    options.quick = in.ConsumeBool();
    (void)CheckDataFolder(storage, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
            Journal(in);
            break;
        case 1:
            VaultHeaderBytes(in);
            break;
        case 2:
            SealedFile(in);
            break;
        case 3:
            Manifest(in);
            break;
        case 4:
            Ini(in);
            break;
        case 5:
            Import(in);
            break;
        default:
            Check(in);
            break;
    }
    return 0;
}
