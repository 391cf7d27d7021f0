#pragma once
// What the cycle commands share: the insight of the data folder and its JSON pieces.
#include <optional>

#include "CliContext.h"
#include "core/calendar/CycleInsight.h"

namespace velmora::cli {

// The pauses of the folder (Calendar.ini, or the vault's sealed private settings).
PauseList LoadPauses(CliContext& ctx);
// Over the given number of cycles (0: the settings file's count); CliError when the
// marks cannot be read.
CycleInsight LoadInsight(CliContext& ctx, int cycles);
nlohmann::json OptionalIsoDay(const std::optional<DayNumber>& day);
// [{"start","length","bleeding"}], oldest first; bleeding is null without a last-day mark.
nlohmann::json CyclesJson(const CycleHistory& history);

void RegisterReadingCommand(CLI::App& app, CliContext& ctx);

}  // namespace velmora::cli
