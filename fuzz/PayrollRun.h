#pragma once

// One run of the payroll batch with its CSV output caught in memory, for the fuzz targets.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "batch/Batch.h"

// The options a fuzz input's first byte picks: the output's form, window or machine reading,
// and the number symbols.
inline batch::Options FuzzOptions(unsigned char pick) {
  batch::Options options;
  options.output = static_cast<batch::FigureForm>(pick % 3);
  options.windowInput = (pick & 0x80) != 0;
  options.symbols = FuzzSymbols(pick >> 2);
  return options;
}

struct PayrollRun {
  batch::Outcome outcome;
  std::size_t records;
  std::size_t failures;
  std::size_t blankRows;
  std::size_t titleRows;
  std::string output;
};

// `read` runs one input on the payroll it is given: payroll.RunText(...), say.
template <class Read>
PayrollRun RunPayroll(const batch::Options& options, Read read) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  std::FILE* errors = std::fopen("/dev/null", "w");
  PayrollRun run{};
  {
    batch::Payroll payroll(options, out, errors);
    run.outcome = read(payroll);
    run.records = payroll.Records();
    run.failures = payroll.Failures();
    run.blankRows = payroll.BlankRows();
    run.titleRows = payroll.TitleRows();
  }
  std::fclose(out);
  std::fclose(errors);
  run.output.assign(data, size);
  std::free(data);
  return run;
}
