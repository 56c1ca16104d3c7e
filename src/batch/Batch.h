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
#include "batch/Messages.h"
#include "batch/NumberForm.h"
#include "batch/Recode.h"
#include "batch/Utf16.h"
#include "batch/XlsxWriter.h"
#include "form/FieldFormats.h"
#include "solve/SalaryFor.h"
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
  std::string sheet;  // a workbook's worksheet to read; empty for the first with a header
  const tax::Schedule* schedule = &tax::SalarySchedule();  // what computes and explains the tax
  // Every row says which year computed it, in a TaxYear column after Error, unless the input
  // has a TaxYear column of its own. That column sets each row's year; an empty cell there
  // takes `schedule` where the year was chosen (--tax-year), saying so in the cell, and fails
  // the row where it was not: the year is never assumed for a row that has a year's cell.
  bool yearChosen = false;
  std::size_t keptFailures = 0;  // how many failed records KeptFailures() lists, the first ones
  bool totals = false;           // sum the figures of computed rows for Total()
  // Called with the number of records read, every kProgressEvery records.
  std::function<void(std::size_t)> progress;
  ControlWords controls = kCommandWords;  // the front-end's words for its controls
  // Columns passed through as they are, though they look like an input ("Basic Salary (PKR)").
  std::vector<std::string> keptColumns;
  // Each row's monthly salary is found for the figure in its target column (kTargetColumns: the
  // net monthly salary, the annual tax or the net annual income wanted): written into its
  // MonthlySalary column (appended before the figures where it has none), with the figures of that
  // salary and, in a Note column after Error (and TaxYear), the salaries above it that take home
  // less.
  bool solveSalary = false;
  // A second year every row is computed by as well: after the figures, Error and TaxYear (which
  // is then always written where the input has no such column), the compared year's annual tax,
  // monthly tax and net monthly salary, and this row's change from them (kComparedFigures).
  const tax::Schedule* compareWith = nullptr;
};

inline constexpr std::size_t kProgressEvery = 4096;

// A failed record: its first line and why it was not computed.
struct Failure {
  std::size_t line;
  std::string message;
  bool operator==(const Failure&) const = default;
};

// The sum of one figure over the computed records, each figure taken as the window shows it
// (rounded to cents, half away from zero), summed exactly.
//   ShownTotal t; t.Add(0.005); t.Add(1234567.994);
//   t.Text({",", ".", 2}) == "1,234,568.00"     t.Text({".", ",", 2}) == "1.234.568,00"
class ShownTotal {
 public:
  void Add(double figure);
  // The total with the symbols' grouping and decimal characters; empty where a figure was
  // beyond the amounts shown with cents (1e18 and more, infinite or not a number).
  std::string Text(const amount::NumberSymbols& symbols) const;

 private:
  __extension__ __int128 cents_ = 0;  // room for 10^20 cents, billions of times over
  bool beyond_ = false;
};

// The five figures appended to every row, in order, then the reason a row was not computed.
inline constexpr const auto& kOutputFigures = tax::kOutputs;
inline constexpr std::string_view kErrorColumn = "Error";
inline constexpr std::string_view kWorkingColumn = "Working";
inline constexpr std::string_view kTaxYearColumn = form::kTaxYearKey;
// The columns a salary is solved from, each naming the figure each row wants.
struct TargetColumn {
  std::string_view name;
  solve::Target target;
  std::string_view wanted;  // what the cell holds, in words
};
inline constexpr TargetColumn kTargetColumns[] = {
    {form::kTargetNetKey, solve::Target::kNetMonthlySalary, "the net monthly salary wanted"},
    {"TargetAnnualTax", solve::Target::kAnnualTax, "the annual tax wanted"},
    {"TargetNetAnnualIncome", solve::Target::kAnnualIncome, "the net annual income wanted"},
};
inline constexpr std::string_view kNoteColumn = "Note";
// After the year in an input's empty TaxYear cell, which the run's year computed:
// "2025-26 (the run's year: the cell was empty)". Read again, the cell names that year.
inline constexpr std::string_view kFilledYearSuffix = " (the run's year: the cell was empty)";
// The figures a comparison of years writes, each the compared year's and then each change.
inline constexpr tax::Figure kComparedFigures[] = {tax::Figure::AnnualTax, tax::Figure::MonthlyTax,
                                                   tax::Figure::NetMonthlySalary};
inline constexpr std::size_t kComparedColumns = 2 * std::size(kComparedFigures);
// The names of a comparison's columns, in order, each change saying which year it starts from
// (`from`: the run's year, or TaxYear where each row has its own):
//   "AnnualTax 2025-26", ..., "AnnualTax change (2026-27 minus 2025-26)", ...
std::vector<std::string> ComparedColumnNames(std::string_view from, const tax::Schedule& compared);

enum class Outcome {
  kRead,         // every record of the input has its row
  kUnreadable,   // the input could not be read to its end
  kRefused,      // its header cannot be used; nothing of the input was written
  kWriteFailed,  // the output could not be written
};

// What the command says of an input whose outcome ends the run, or "" for kRead; `input` and
// `output` name them, `problem` is Payroll::Problem().
//   OutcomeMessage(Outcome::kWriteFailed, "pay.csv", "out.csv", "No space left on device") ==
//     "writing out.csv failed: No space left on device"
std::string OutcomeMessage(Outcome outcome, std::string_view input, std::string_view output,
                           std::string_view problem);
// What the command says of an input that is a legacy or encrypted workbook.
std::string CompoundDocumentMessage(std::string_view input);

// Where a cell in machine form reads just as well as a number grouped in thousands with ".", as
// a spreadsheet exports 150,000 in a German locale, that other reading; such a cell is refused,
// never read as the smaller amount.
//   ThousandsGroupedReading("150.000") == "150000"; ThousandsGroupedReading("1.50") is none
std::optional<std::string> ThousandsGroupedReading(std::string_view cell);

// Whether a text would be taken for a formula by a spreadsheet program opening CSV: it starts
// with "=", "+", "-", "@", a tab or a carriage return. A workbook's text cell like that is written
// to CSV with an apostrophe before it, which such programs read as "this is text".
//   StartsLikeFormula("=HYPERLINK(\"x\")") is true; StartsLikeFormula("Amina") is false
bool StartsLikeFormula(std::string_view text);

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
  // Reads one CSV input given in pieces, as they come: Begin, Feed for each piece, Finish.
  // Feed is false once the input is no longer read (its header was refused, or the output
  // failed); the pieces after it are not needed.
  //   payroll.Begin("pay.csv"); payroll.Feed("Id,Monthly"); payroll.Feed("Salary\n7,150000\n");
  //   payroll.Finish() == Outcome::kRead, having written what RunText writes for the whole
  void Begin(std::string_view name);
  bool Feed(std::string_view bytes);
  Outcome Finish();
  // Writes out what is still gathered; false where the output could not be written.
  bool Flush();

  std::size_t Records() const { return records_; }
  // Rows whose every cell is empty, or an empty text: no employee, so no row out and no figures.
  // Each input that had some says how many on `errors` as it ends.
  std::size_t BlankRows() const { return blankRows_; }
  // Rows of titles skipped above the inputs' headers.
  std::size_t TitleRows() const { return titleRowsSkipped_; }
  // Inputs whose amounts were read with decimal commas and "." grouping, no locale given, and
  // why the last of them was: "line 3 writes \"64.000,50\"".
  std::size_t DecimalCommaInputs() const { return decimalCommaInputs_; }
  const std::string& DecimalCommaWhy() const { return decimalCommaWhy_; }
  // Where no worksheet was named and the first had no header, which was read:
  // "worksheet \"Payroll\" read: \"Summary\" before it has no header"; else "".
  const std::string& SheetNote() const { return sheetNote_; }
  std::size_t Failures() const { return failures_; }
  // Rows computed with a negative input amount, each said on `errors` as it was.
  std::size_t NegativeRows() const { return negativeRows_; }
  // The records that have their figures: every one read that did not fail.
  std::size_t Computed() const { return records_ - failures_; }
  // The first Options::keptFailures failed records of every input, in order.
  const std::vector<Failure>& KeptFailures() const { return keptFailures_; }
  // The annual tax and the net annual income summed where Options::totals asks for it.
  const ShownTotal& AnnualTaxTotal() const { return annualTaxTotal_; }
  const ShownTotal& AnnualIncomeTotal() const { return annualIncomeTotal_; }
  // Comparing years, the computed rows' annual tax by the compared year and its change, summed
  // as the annual tax is.
  const ShownTotal& ComparedAnnualTaxTotal() const { return comparedTaxTotal_; }
  const ShownTotal& AnnualTaxChangeTotal() const { return taxChangeTotal_; }
  // An input had a TaxYear column: its rows were computed by years of their own.
  bool RowYears() const { return rowYears_; }
  // Why the last input was not read to its end, or why the output failed.
  const std::string& Problem() const { return problem_; }

 private:
  void Start(std::string_view name, CsvReader* reader);
  Outcome RunSheet(std::string_view name,
                   const std::function<bool(XlsxReader&, const std::string&, std::string&)>& read);
  Outcome End();
  void OnRecord(const Record& record);
  void OnRow(const Record& record);
  bool SeeAmounts(const Record& record);
  void Hold(const Record& record);
  void Release();
  const amount::NumberSymbols& Reading() const;
  void TakeHeader(const Record& record);
  void WriteHeader(const Record& record);
  std::optional<std::size_t> EarlierFiguresStart(const Record& header);
  std::optional<std::size_t> NotUnicodeForWorkbook(const Record& record) const;
  void Compute(const Record& record);
  bool ReadInput(const Record& record, std::size_t k, double& value);
  bool ReadAmount(const Record& record, std::size_t column, std::string_view name, double& value);
  bool Solve(const Record& record, const tax::Schedule& year, tax::SalaryFigures& figures,
             double& target, std::string& note);
  std::string SalaryText(double salary) const;
  static amount::AmountFormat SalaryFormat(const Options& options);
  const tax::Schedule* RowYear(const Record& record);
  std::string_view ChangeFrom() const;
  // `compared` holds kComparedColumns values where the run compares years and the row computed.
  void WriteRow(const Record& record, const double* figures, std::string_view error,
                std::string_view working, const tax::Schedule* year,
                std::optional<double> solved = std::nullopt, std::string_view note = {},
                const double* compared = nullptr);
  void AppendFigure(std::size_t k, double figure);
  std::string ShortRowProblem(const Record& record) const;
  std::string DelimiterHint(const Record& record) const;
  void Fail(const Record& record, const std::string& message, Hint hint = Hint::kNone);
  // The record's cells, but the one at `replaced` (where it is not -1), which is `replacement`.
  void AppendFields(const Record& record, int replaced = -1, std::string_view replacement = {});
  void AppendText(std::string_view text);
  void Stop(Outcome outcome, std::string problem);

  Options options_;
  std::FILE* out_;
  XlsxWriter* sheet_ = nullptr;  // where a workbook is written instead of CSV
  std::FILE* errors_;
  std::unique_ptr<Recoder> toUtf8_;  // for a locale whose character set is not UTF-8
  std::unique_ptr<Recoder> fromUtf8_;
  std::vector<amount::AmountFormat> formats_;  // each figure's, in the output's form
  amount::AmountFormat salaryFormat_;          // a salary found, to the paisa
  int targetColumn_ = -1;                      // where the figure wanted stands, solving
  TargetColumn target_ = kTargetColumns[0];    // which figure it is
  std::vector<XlsxWriter::Amount> amounts_;    // the row's input cells as read, for a workbook
  bool addsSalary_ = false;  // solving, the input has no MonthlySalary column: one is added
  std::string name_;
  CsvReader* reader_ = nullptr;
  std::unique_ptr<CsvReader> pieces_;  // the reader of an input given by Feed
  Utf16Decoder piecesDecoder_;
  char delimiter_ = ',';  // the output's: the first input's
  bool inHeader_ = true;  // the next record is an input's header
  // What is read before the header has ended: more than any header with blank lines above it
  // is an input that is no payroll, refused before it is held in memory.
  static constexpr std::size_t kHeaderAtMost = 4 << 20;
  std::size_t headerBytes_ = 0;
  // Title rows above an input's header, as many as a title may take: none that looks like an
  // amount or nearly names an input, so that a header with a typo, or data without a header,
  // is never skipped.
  static constexpr std::size_t kHeaderWithinRows = 20;
  std::size_t titleRows_ = 0;  // above this input's header
  std::size_t titleRowsSkipped_ = 0;
  std::size_t firstTitleLine_ = 0;
  std::string firstRefusal_;    // the first row's, for a refusal
  bool headerMissing_ = false;  // refused: no row up to it names an input column
  std::string start_;           // an input's first bytes, as Feed was given them
  static constexpr std::size_t kStartKept = 16;
  std::string sheetNote_;
  bool wroteHeader_ = false;
  std::vector<std::string> firstHeader_;  // the first input's header cells
  std::size_t headerCount_ = 0;           // the input's header cells
  std::size_t columnCount_ = 0;           // those passed through: all but figures of an earlier run
  InputColumns inputs_{};
  int yearColumn_ = -1;      // the input's TaxYear column, or -1
  bool yearFilled_ = false;  // the row's TaxYear cell was empty: the run's year computed it
  bool writesYear_ = false;  // a TaxYear column is appended after Error
  std::string line_;         // the output being gathered
  std::size_t records_ = 0;
  std::size_t failures_ = 0;
  std::size_t negativeRows_ = 0;
  std::size_t blankRows_ = 0;
  std::size_t blankRowsOfInput_ = 0;
  std::vector<Failure> keptFailures_;
  ShownTotal annualTaxTotal_;
  ShownTotal annualIncomeTotal_;
  ShownTotal comparedTaxTotal_;
  ShownTotal taxChangeTotal_;
  bool rowYears_ = false;
  // The input's number form, no locale given. While no cell has decided it, the rows from the
  // first with a cell that reads two ways are held, up to a bound, until one does.
  NumberForm form_ = NumberForm::kUndecided;
  FormEvidence evidence_;
  struct HeldRow;
  std::vector<HeldRow> held_;
  std::size_t heldBytes_ = 0;
  static constexpr std::size_t kHeldRowsAtMost = 10000;
  static constexpr std::size_t kHeldBytesAtMost = 16 << 20;
  std::size_t decimalCommaInputs_ = 0;
  std::string decimalCommaWhy_;
  Outcome outcome_ = Outcome::kRead;
  std::string problem_;
};

// The totals of a run that compared years, for a person: the annual tax of both years over the
// rows computed, and its change, with `shown`'s characters.
//   "2026-27 against 2025-26, 2 rows computed: annual tax 3174500.00 against 3685790.00, a
//    change (2026-27 minus 2025-26) of -511290.00: 511290.00 less in 2026-27"
std::string ComparisonSummary(const Payroll& payroll, const Options& options,
                              const amount::NumberSymbols& shown);
// Which year computed a run's rows, for a person: "Tax year: 2025-26.", "Tax year: each row's
// TaxYear, 2025-26 where the cell is empty.", or, none chosen, "Tax year: 2013-14, the year when
// none is chosen; see --tax-year." (the front-end's words).
std::string YearSentence(const Payroll& payroll, const Options& options);
// What a run did, for a person, a line each, with `shown`'s characters: the rows computed and
// failed, the year, the blank and title rows skipped, the totals where Options::totals asked for
// them, and a comparison's summary.
//   "2 rows computed, 1 with an error.\nTax year: 2025-26.\n1 blank row skipped: no employee, no
//    figures.\nAnnual tax in total: 157,500.00\nNet annual income in total: 1,742,500.00"
std::string RunSummary(const Payroll& payroll, const Options& options,
                       const amount::NumberSymbols& shown);
// The characters of the figures an output writes: the locale's for kWindow, else machine form.
const amount::NumberSymbols& OutputSymbols(const Options& options);

}  // namespace batch
