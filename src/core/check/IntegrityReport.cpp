/*
 * Keeps an integrity check's problems with a cap per file. Finish then turns each file's dropped
 * remainder into one summary line.
 */
#include "core/check/IntegrityReport.h"

#include <algorithm>

namespace velmora {

void IntegrityReport::Add(const std::string& file, std::int32_t record, std::string problem) {
    // The count keeps rising past the cap, so Finish knows how many were dropped. For example, 250
    // problems keep 200 listed and report "50 more".
    if (++perFile_[file] > kListedPerFile) return;
    problems_.push_back({file, record, std::move(problem)});
}

void IntegrityReport::Finish() {
    for (auto& [file, count] : perFile_) {
        if (count <= kListedPerFile) continue;
        problems_.push_back({file, 0, std::to_string(count - kListedPerFile) + " more problems are not listed"});
        // Setting the count back to the cap stops a second Finish from adding the line again.
        count = kListedPerFile;
    }
}

std::vector<std::string> IntegrityReport::DamagedFiles() const {
    std::vector<std::string> files;
    for (const IntegrityProblem& p : problems_)
        if (std::find(files.begin(), files.end(), p.file) == files.end()) files.push_back(p.file);
    return files;
}

}  // namespace velmora
