// nvcalc-batch: the calculator's figures for every employee of a CSV payroll.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Batch.h"

namespace {

constexpr int kAllComputed = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

constexpr const char* kHelp = R"(Usage: nvcalc-batch [OPTION]... [FILE]...
Computes the Pakistan salary income tax of 2013-14 for every row of CSV payroll files, with
exactly the figures of the NV-ITCalculator window, and writes the rows out again as CSV with
the figures appended. With no FILE, or where FILE is -, reads standard input.

The first row of each file is a header. The inputs are found by column name, in any letter
case: MonthlySalary, Eid, Performance, Leave, OverTime, Other, Gratuity. A missing column or an
empty cell counts 0. Every other column passes through unchanged, in place. The columns
TotalTaxable, AnnualTax, MonthlyTax, AnnualIncome, NetMonthlySalary and Error are appended.

Options:
  --locale   read amounts as the window does, with the grouping and decimal characters of the
             locale (LC_NUMERIC, LC_MONETARY, LANG), and write the figures exactly as the window
             shows them
  --exact    write each figure as the shortest decimal that reads back to the same double
  --help     show this help and exit

Without --locale, amounts are read in machine form (an optional sign, digits, "." decimal, an
optional exponent, no grouping) and the figures are written rounded as the window shows them,
with "." decimal, no grouping and "-" for negatives.

A row whose amount cannot be read, or whose figures overflow, is written with empty figures and
the reason in its Error column; the same reason goes to standard error with the line number.
Exit status: 0 if every row was computed, 1 if some row was not, 2 for a usage error or an
input that cannot be read.

Example:
  $ cat payroll.csv
  Id,Name,MonthlySalary,Eid
  7,Amina,150000,100000
  8,Bilal,30000,
  $ nvcalc-batch payroll.csv
  Id,Name,MonthlySalary,Eid,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,Error
  7,Amina,150000,100000,1900000,157500.00,13125.00,1742500.00,145208.33,
  8,Bilal,30000,,360000,0.00,0.00,360000.00,30000.00,
)";

int Usage(const char* message, const char* argument) {
  std::fprintf(stderr, "nvcalc-batch: %s%s\nTry 'nvcalc-batch --help'.\n", message, argument);
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  batch::Options options;
  std::vector<const char*> files;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnd || argument == "-" || argument.empty() || argument[0] != '-') {
      files.push_back(argv[i]);
    } else if (argument == "--") {
      optionsEnd = true;
    } else if (argument == "--help") {
      std::fputs(kHelp, stdout);
      return kAllComputed;
    } else if (argument == "--exact") {
      options.output = batch::FigureForm::kExact;
    } else if (argument == "--locale") {
      options.windowInput = true;
      if (options.output == batch::FigureForm::kMachine)
        options.output = batch::FigureForm::kWindow;
    } else {
      return Usage("unknown option ", argv[i]);
    }
  }
  if (options.windowInput) options.symbols = amount::LocaleNumberSymbols();
  if (files.empty()) files.push_back("-");

  batch::Payroll payroll(options, stdout, stderr);
  for (const char* file : files) {
    const bool standardInput = std::strcmp(file, "-") == 0;
    std::FILE* in = standardInput ? stdin : std::fopen(file, "rb");
    if (!in) {
      std::fprintf(stderr, "nvcalc-batch: %s: %s\n", file, std::strerror(errno));
      return kUsageError;
    }
    const bool read = payroll.Run(in, standardInput ? "(standard input)" : file);
    if (!standardInput) std::fclose(in);
    if (!read) {
      std::fprintf(stderr, "nvcalc-batch: %s: cannot be read\n", file);
      return kUsageError;
    }
    if (!payroll.HeaderMismatch().empty()) {
      std::fprintf(stderr, "nvcalc-batch: %s\n", payroll.HeaderMismatch().c_str());
      return kUsageError;
    }
  }
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "nvcalc-batch: writing the output failed: %s\n", std::strerror(errno));
    return kUsageError;
  }
  return payroll.Failures() == 0 ? kAllComputed : kSomeFailed;
}
