#pragma once

// The command line of nvcalc-batch, apart from running it.
//   ParseCommandLine({"nvcalc-batch", "--delimiter", ";", "-o", "out.csv", "pay.csv"}) gives
//   a run over pay.csv into out.csv, reading and writing ";" between cells.

#include <memory>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "tax/Schedule.h"

namespace batch {

struct Command {
  enum class Action { kRun, kHelp, kVersion, kListTaxYears, kPrintSchedule, kUsageError };
  Action action = Action::kRun;
  Options options;                 // symbols and codeset still to be read from the locale
  bool locale = false;             // --locale
  std::vector<std::string> files;  // "-" for standard input; at least one
  std::string output = "-";        // "-" for standard output
  std::string error;               // for kUsageError
  bool inFile = false;             // the error is a file's (--schedule), not the command line's
  // --schedule FILE: the schedule read, which options.schedule points into.
  std::shared_ptr<const tax::OwnedSchedule> fileSchedule;
  const tax::Schedule* printed = nullptr;  // for kPrintSchedule: the year to print
};

Command ParseCommandLine(const std::vector<std::string>& arguments);

// The years held, newest first, one a line with its Act and any step beyond its table, as
// --list-tax-years prints them.
std::string TaxYearList();

// The help text, as --help prints it.
std::string HelpText();

}  // namespace batch
