#pragma once
// What one record of each record file may hold. Each check appends a plain sentence per
// fault to problems; a deleted record ("*") is ignored by every reader and so only its
// flag is looked at. The text chains that link records are checked by ChainCheck.
#include <string>
#include <vector>

namespace velmora {

// diarym.db, 241 bytes: a day text piece or a key record.
void CheckDayRecord(const char* rec, std::vector<std::string>& problems);
// diaryr.db, 79 bytes: a menstruation and intercourse mark.
void CheckMarkRecord(const char* rec, std::vector<std::string>& problems);
// eventsr.db, 190 bytes: an event.
void CheckEventRecord(const char* rec, std::vector<std::string>& problems);
// notem.db, 223 bytes: a notebook piece or the key's backup copy.
void CheckNoteRecord(const char* rec, std::vector<std::string>& problems);

}  // namespace velmora
