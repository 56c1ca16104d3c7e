#pragma once

// The payroll batch: CSV records of employees in, the same records with the window's five
// figures appended out. Each record is read, computed and written before the next one is read,
// so memory does not grow with the number of records.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "amount/Amount.h"
#include "batch/Csv.h"

namespace batch {

enum class FigureForm {
  kMachine,  // rounded as the window shows them, "." decimal, no grouping, "-" for negatives
  kExact,    // the shortest decimal that reads back to the same double
  kWindow,   // the window's texts with the locale's characters
};

struct Options {
  FigureForm output = FigureForm::kMachine;
  bool windowInput = false;  // read amounts with the locale's grouping and decimal characters
  amount::NumberSymbols symbols{"", ".", 2};  // the locale's, for windowInput and kWindow
};

// The names of the seven input columns and of the appended columns, in order.
inline constexpr std::string_view kInputColumns[] = {
    "MonthlySalary", "Eid", "Performance", "Leave", "OverTime", "Other", "Gratuity"};
inline constexpr std::string_view kOutputColumns[] = {
    "TotalTaxable", "AnnualTax", "MonthlyTax", "AnnualIncome", "NetMonthlySalary", "Error"};

class Payroll {
 public:
  // Writes CSV to `out` and one line for every failed record to `errors`.
  Payroll(const Options& options, std::FILE* out, std::FILE* errors);
  ~Payroll();

  // Reads one whole CSV input, its first record being its header. `name` labels messages.
  // Returns false where the input could not be read.
  bool Run(std::FILE* in, std::string_view name);
  // Reads one whole CSV input held in memory.
  void RunText(std::string_view csv, std::string_view name);

  std::size_t Records() const { return records_; }
  std::size_t Failures() const { return failures_; }
  // Set where a later input's header differs from the first one's.
  const std::string& HeaderMismatch() const { return headerMismatch_; }

 private:
  void OnRecord(const CsvRecord& record);
  void TakeHeader(const CsvRecord& record);
  void Compute(const CsvRecord& record);
  void Fail(const CsvRecord& record, const std::string& message);
  void AppendFields(const CsvRecord& record);
  void EndLine();
  void Flush();

  Options options_;
  std::FILE* out_;
  std::FILE* errors_;
  std::string_view name_;
  bool inHeader_ = true;  // the next record is an input's header
  bool wroteHeader_ = false;
  std::string firstHeader_;  // the first input's header, as written
  std::string headerMismatch_;
  std::size_t columnCount_ = 0;
  int inputColumn_[7] = {-1, -1, -1, -1, -1, -1, -1};  // where each input is, -1 if missing
  std::string line_;                                   // the output being gathered
  std::size_t records_ = 0;
  std::size_t failures_ = 0;
};

}  // namespace batch
