#pragma once

// Schedules the program does not ship, in TOML: a Finance Bill before it is an Act, a proposal,
// last year's table changed where the budget changed it. The file holds the same facts as the
// built-in years, so that printing a shipped year and reading it back gives the same schedule:
//   label = "2025-26"
//   act = "Finance Act 2025"
//   salary-share-above-percent = 75
//   [[row]]
//   above = 600000
//   up-to = 1200000
//   rate-percent = 1
//   fixed = 0
//   ...                      (the top row has no up-to; a flat row has rate-percent = 0; a row
//                             whose fixed amount is a deliberate step says step = true)
//   [surcharge]              (and [minimum] with amount and above, where there is one)
//   percent = 9
//   above = 10000000
// Reading checks every row as the built-in years are checked, and says where a fault is, by
// line and column (from 1), with what to write instead. Nothing computes by a file that failed.
// A schedule read from a file is named as such wherever it is shown ("schedule from file:
// Finance Bill 2027 proposal"), never as a shipped year.

#include <memory>
#include <string>
#include <string_view>

#include "tax/Schedule.h"

namespace schedule {

// The largest schedule file read: a schedule takes a few hundred bytes.
inline constexpr std::size_t kLargestFile = 1 << 20;

struct ScheduleRead {
  std::unique_ptr<tax::OwnedSchedule> schedule;  // none where the file was refused
  std::string error;  // "budget.toml:12:15: the rate 120 lies beyond 0 to 100 %; write ..."
};

// Reads a schedule file's text; `name` begins every error.
ScheduleRead ReadScheduleText(std::string_view text, std::string_view name);
// Reads the file at `path`: refused where it cannot be opened or is larger than kLargestFile.
ScheduleRead ReadScheduleFile(const std::string& path);

// A schedule as a file that reads back to the same rows, bit for bit.
std::string ScheduleFileText(const tax::Schedule& schedule);

// How a schedule read from a file is named: "schedule from file: " and its label.
std::string FileScheduleName(std::string_view label);

}  // namespace schedule
