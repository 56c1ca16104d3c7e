#pragma once

// The payroll batch: CSV records of employees in, the same records with the window's five
// figures appended out. Each record is read, computed and written before the next one is read,
// so memory does not grow with the number of records. What cannot be read is refused, never
// taken as 0: a header without an input column stops the input before anything of it is
// written, and a record that cannot be read keeps its place with the reason in its Error cell.
//   Payroll payroll(Options{}, out, errors);
//   payroll.RunText("Id,MonthlySalary\n7,150000\n8,abc\n", "pay.csv") == Outcome::kRead
//   // out:    "Id,MonthlySalary,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,"
//   //         "Error\n"
//   //         "7,150000,1800000,140000.00,11666.67,1660000.00,138333.33,\n"
//   //         "8,abc,,,,,,\"MonthlySalary: \"\"abc\"\" is not an amount: it holds other ...\"\n"
//   // errors: "pay.csv:3: MonthlySalary: \"abc\" is not an amount: ...\n"; Failures() == 1

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "amount/Amount.h"
#include "batch/Columns.h"
#include "batch/Csv.h"
#include "batch/Recode.h"
#include "tax/SalaryFigures.h"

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
  std::optional<char> delimiter;              // none: each input's first line decides
  bool explain = false;                       // append the Working column
  std::string codeset = "UTF-8";  // the locale's character set, for windowInput and kWindow
  std::string sheet;              // a workbook's worksheet to read; empty for the first
  const tax::Schedule* schedule = &tax::SalarySchedule();  // what computes and explains the tax
};

// The five figures appended to every row, in order, then the reason a row was not computed.
inline constexpr const auto& kOutputFigures = tax::kOutputs;
inline constexpr std::string_view kErrorColumn = "Error";
inline constexpr std::string_view kWorkingColumn = "Working";

enum class Outcome {
  kRead,         // every record of the input has its row
  kUnreadable,   // the input could not be read to its end
  kRefused,      // its header cannot be used; nothing of the input was written
  kWriteFailed,  // the output could not be written
};

class XlsxReader;
class XlsxWriter;

class Payroll {
 public:
  // Writes CSV to `out` and one line for every failed record to `errors`.
  Payroll(const Options& options, std::FILE* out, std::FILE* errors);
  // Writes a workbook through `sheet` instead.
  Payroll(const Options& options, XlsxWriter& sheet, std::FILE* errors);
  ~Payroll();

  // Reads one whole CSV input, its first record being its header. `name` labels messages;
  // `start` is what was read of the input already.
  Outcome Run(std::FILE* in, std::string_view name, std::string_view start = "");
  // Reads a worksheet of an .xlsx workbook, from a file or from its bytes; its first row with a
  // value is its header.
  Outcome RunWorkbook(const std::string& path, std::string_view name);
  Outcome RunWorkbookBytes(std::string_view bytes, std::string_view name);
  // Reads one whole CSV input held in memory.
  Outcome RunText(std::string_view csv, std::string_view name);
  // Writes out what is still gathered; false where the output could not be written.
  bool Flush();

  std::size_t Records() const { return records_; }
  std::size_t Failures() const { return failures_; }
  // Why the last input was not read to its end, or why the output failed.
  const std::string& Problem() const { return problem_; }

 private:
  void Start(std::string_view name, CsvReader* reader);
  Outcome RunSheet(std::string_view name,
                   const std::function<bool(XlsxReader&, std::string&)>& read);
  Outcome End();
  void OnRecord(const Record& record);
  void TakeHeader(const Record& record);
  void WriteHeader(const Record& record);
  void Compute(const Record& record);
  bool ReadInput(const Record& record, std::size_t k, double& value);
  void WriteRow(const Record& record, const double* figures, std::string_view error,
                std::string_view working);
  std::string ShortRowProblem(const Record& record) const;
  std::string DelimiterHint(const Record& record) const;
  void Fail(const Record& record, const std::string& message);
  void AppendFields(const Record& record);
  void AppendText(std::string_view text);
  void Stop(Outcome outcome, std::string problem);

  Options options_;
  std::FILE* out_;
  XlsxWriter* sheet_ = nullptr;  // where a workbook is written instead of CSV
  std::FILE* errors_;
  std::unique_ptr<Recoder> toUtf8_;  // for a locale whose character set is not UTF-8
  std::unique_ptr<Recoder> fromUtf8_;
  std::vector<amount::AmountFormat> formats_;  // each figure's, in the output's form
  std::string_view name_;
  CsvReader* reader_ = nullptr;
  char delimiter_ = ',';  // the output's: the first input's
  bool inHeader_ = true;  // the next record is an input's header
  bool wroteHeader_ = false;
  std::vector<std::string> firstHeader_;  // the first input's header cells
  std::size_t columnCount_ = 0;
  InputColumns inputs_{};
  std::string line_;  // the output being gathered
  std::size_t records_ = 0;
  std::size_t failures_ = 0;
  Outcome outcome_ = Outcome::kRead;
  std::string problem_;
};

}  // namespace batch
