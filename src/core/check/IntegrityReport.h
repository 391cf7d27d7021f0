#pragma once
// The problems an integrity check found, each naming its file and, where it is about one
// record, the record's number.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora {

struct IntegrityProblem {
    std::string file;         // the name inside the data folder
    std::int32_t record = 0;  // 1-based; 0 when the problem is not about one record
    std::string problem;
    bool operator==(const IntegrityProblem&) const = default;
};

class IntegrityReport {
public:
    // A file of random bytes has a problem in every record: past this many per file the
    // rest are counted, so memory stays small whatever the file holds.
    static constexpr std::size_t kListedPerFile = 200;

    void Add(const std::string& file, std::int32_t record, std::string problem);
    // Appends "... more problems" lines for the files whose list was cut.
    void Finish();

    // What was found and mended on the way, which is no damage: the unfinished change of a
    // program that stopped, undone.
    void Note(const std::string& file, std::string what) { notes_.push_back({file, 0, std::move(what)}); }

    // What is no damage a reader can see, yet hardly what the user meant: a mark far in
    // the future, one far out of the order of its file (a flipped byte of its day).
    void Suspect(const std::string& file, std::int32_t record, std::string what) {
        if (suspicious_.size() < kListedPerFile) suspicious_.push_back({file, record, std::move(what)});
    }

    bool ok() const { return problems_.empty(); }
    const std::vector<IntegrityProblem>& suspicious() const { return suspicious_; }
    const std::vector<IntegrityProblem>& problems() const { return problems_; }
    const std::vector<IntegrityProblem>& notes() const { return notes_; }
    // The files with at least one problem, in the order they were first reported.
    std::vector<std::string> DamagedFiles() const;

private:
    std::vector<IntegrityProblem> problems_;
    std::vector<IntegrityProblem> notes_;
    std::vector<IntegrityProblem> suspicious_;
    std::map<std::string, std::size_t> perFile_;
};

}  // namespace velmora
