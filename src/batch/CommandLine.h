#pragma once

// The command line of nvcalc-batch, apart from running it.
//   ParseCommandLine({"nvcalc-batch", "--delimiter", ";", "-o", "out.csv", "pay.csv"}) gives
//   a run over pay.csv into out.csv, reading and writing ";" between cells.

#include <string>
#include <vector>

#include "batch/Batch.h"

namespace batch {

struct Command {
  enum class Action { kRun, kHelp, kVersion, kListTaxYears, kUsageError };
  Action action = Action::kRun;
  Options options;                 // symbols and codeset still to be read from the locale
  bool locale = false;             // --locale
  std::vector<std::string> files;  // "-" for standard input; at least one
  std::string output = "-";        // "-" for standard output
  std::string error;               // for kUsageError
};

Command ParseCommandLine(const std::vector<std::string>& arguments);

// The years held, newest first, one a line with its Act and any step beyond its table, as
// --list-tax-years prints them.
std::string TaxYearList();

// The help text, as --help prints it.
std::string HelpText();

}  // namespace batch
