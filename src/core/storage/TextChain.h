#pragma once
// Texts longer than one record spread over 200-byte pieces linked by record numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/RecordFile.h"

namespace velmora {

inline constexpr int kChainPiece = 200;

// Where the chain fields sit in a file's record.
struct ChainLayout {
    int recordLength;
    int keyOffset;   // 32-bit owner number
    int kindOffset;  // kind word, space padded
    int kindWidth;
    int reservedOffset;         // 4 bytes never read: zeros when a record is made, kept when rewritten
    int textOffset;             // 200-byte piece
    int nextOffset;             // 32-bit next record, -1 in the last piece
    bool zeroNextOnLeftover;    // notem: emptied leftovers get next 0
    bool freshRecordEachWrite;  // diarym: every written piece is built from scratch
};

const ChainLayout& DiarymLayout();
const ChainLayout& NotemLayout();

// Kind words compare trimmed and without case.
std::string NormalizeKind(std::string_view kind);

// Reads the chain of (key, kind) from record start (1 when start < 1): the stored byte
// string without its trailing spaces (the padding). Empty when absent or unreadable.
std::string ChainRead(RecordFile& file, const ChainLayout& layout, std::int32_t key, std::string_view kind,
                      std::int32_t start = 1);

// Stores text as the chain of (key, kind); false when the file could not be written.
bool ChainWrite(RecordFile& file, const ChainLayout& layout, std::int32_t key, std::string_view kind,
                std::string_view text);

struct ChainText {
    std::int32_t key;
    std::string kind;
    std::string text;
};
// Stores many texts with one pass over the file: the same bytes as ChainWrite called for
// each in turn. False when the file could not be written.
bool ChainWriteMany(RecordFile& file, const ChainLayout& layout, const std::vector<ChainText>& texts);

}  // namespace velmora
