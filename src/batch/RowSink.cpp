// The payroll's rows out: the header and each row, as CSV or into a workbook, and the totals.
#include "batch/Batch.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "amount/CellAmount.h"
#include "batch/MachineForm.h"
#include "explain/YearComparison.h"
#include "form/FieldFormats.h"

namespace batch {

// Adds a figure as it is shown, rounded to cents, so that the total agrees with the column a
// reader adds up: three figures of 1/3 are shown as 0.33 each and total 0.99, not 1.00. Cents are
// summed as integers, so no rounding error builds up over many rows.
void ShownTotal::Add(double figure) {
  if (figure == 0) return;
  // nearly every figure: its shown cents without its text
  if (const std::optional<std::uint64_t> cents =
          amount::ShownDigitsAwayFromHalf(std::fabs(figure), 2)) {
    if (std::signbit(figure)) {
      cents_ -= *cents;
    } else {
      cents_ += *cents;
    }
    return;
  }
  // the others: the text as the machine form writes it, "-1234.57", read back as whole cents
  std::string shown;
  // The format has no grouping, so what follows can only be a sign, digits and one point, or a
  // form that cannot be counted in cents.
  amount::AppendAmount(shown, figure, "0.00;-0.00", kMachineSymbols);
  const bool negative = shown.starts_with('-');
  __extension__ __int128 cents = 0;
  for (const char c : std::string_view(shown).substr(negative ? 1 : 0)) {
    if (c == '.') continue;
    // One such figure spoils the total for good: beyond_ is not reset here, and Text gives "" from
    // then on.
    if (c < '0' || c > '9') {  // "1.5E18", "INF", "NAN"
      beyond_ = true;
      return;
    }
    // Dropping the point makes the number whole cents: "1234.57" becomes 123457.
    cents = cents * 10 + (c - '0');
  }
  cents_ += negative ? -cents : cents;
}

// Writes the cents as a grouped amount in the given symbols. The result is "" where a figure could
// not be counted, so callers have to test for that before they print a total.
std::string ShownTotal::Text(const amount::NumberSymbols& symbols) const {
  if (beyond_) return "";
  // Negated as an unsigned number, because the lowest signed value has no positive counterpart.
  __extension__ unsigned __int128 magnitude =
      cents_ < 0 ? -static_cast<unsigned __int128>(cents_) : static_cast<unsigned __int128>(cents_);
  std::string digits;
  // Runs until there are at least three digits, so that one always stands before the decimal sign:
  // 5 cents become "005" and then "0.05", and zero becomes "0.00".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0 || digits.size() < 3);
  std::string text = cents_ < 0 ? "-" : "";
  text.append(digits, 0, digits.size() - 2)
      .append(symbols.decimal)
      .append(digits.substr(digits.size() - 2));
  return amount::Regroup(text, 0, symbols).text;
}

namespace {

// Which of kOutputFigures the comparison's column `k` shows, for its format.
std::size_t ComparedFigureIndex(std::size_t k) {
  // The columns are the compared figures followed by their changes in the same order, so the
  // remainder gives a change the format of its figure. Each of kComparedFigures has to be in
  // kOutputFigures too, or the index would fall past its end.
  const tax::Figure figure = kComparedFigures[k % std::size(kComparedFigures)];
  return static_cast<std::size_t>(
      std::find(std::begin(kOutputFigures), std::end(kOutputFigures), figure) -
      std::begin(kOutputFigures));
}

}  // namespace

// Names the comparison's columns in the order WriteRow fills them: first every figure for the
// other year, then every change. The two loops must stay in step with ComparedFigureIndex.
std::vector<std::string> ComparedColumnNames(std::string_view from, const tax::Schedule& compared) {
  std::vector<std::string> names;
  for (const tax::Figure figure : kComparedFigures)
    names.push_back(fmt::format("{} {}", ColumnName(figure), compared.taxYear));
  for (const tax::Figure figure : kComparedFigures)
    names.push_back(
        fmt::format("{} change ({} minus {})", ColumnName(figure), from, compared.taxYear));
  return names;
}

// The year a comparison's changes start from: the run's, or each row's own.
std::string_view Payroll::ChangeFrom() const {
  // With a year column there is no single year to name, so the column's own name stands in for it.
  return yearColumn_ >= 0 ? kTaxYearColumn : std::string_view(options_.schedule->taxYear);
}

// A salary is written with the format of the annual tax, in the window's or the machine's version.
// SalaryText does not use it for exact output.
amount::AmountFormat Payroll::SalaryFormat(const Options& options) {
  return amount::AmountFormat(options.output == FigureForm::kWindow
                                  ? form::DisplayFormat(tax::Figure::AnnualTax)
                                  : MachineFormat(tax::Figure::AnnualTax));
}

// Tells whether a spreadsheet opening the CSV could take the text for a formula. A leading tab or
// carriage return counts as well as the operator signs.
bool StartsLikeFormula(std::string_view text) {
  return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                           text[0] == '\t' || text[0] == '\r');
}

// Writes the column names in the order WriteRow writes the values: the record's own columns, a
// salary column if one is added, the figures, error, year, comparison, note and working. The
// workbook and CSV branches each spell out this order, so a new column has to go into both, and
// into both branches of WriteRow.
void Payroll::WriteHeader(const Record& record) {
  wroteHeader_ = true;
  if (sheet_) {
    std::vector<std::string_view> appended;
    if (addsSalary_) appended.push_back(ColumnName(tax::Figure::MonthlySalary));
    for (const tax::Figure figure : kOutputFigures) appended.push_back(ColumnName(figure));
    appended.push_back(kErrorColumn);
    if (writesYear_) appended.push_back(kTaxYearColumn);
    // appended holds views into these strings, so the vector has to live until the header is
    // written.
    const std::vector<std::string> compared =
        options_.compareWith ? ComparedColumnNames(ChangeFrom(), *options_.compareWith)
                             : std::vector<std::string>();
    for (const std::string& name : compared) appended.push_back(name);
    if (options_.solveSalary) appended.push_back(kNoteColumn);
    if (options_.explain) appended.push_back(kWorkingColumn);
    if (const std::string beyond = sheet_->Header(record, columnCount_, appended); !beyond.empty())
      Stop(Outcome::kRefused, fmt::format("its header cannot be written to a workbook: {}; {}",
                                          beyond, options_.controls.csvOutput));
    return;
  }
  AppendFields(record);
  if (addsSalary_) {
    line_ += delimiter_;
    line_.append(ColumnName(tax::Figure::MonthlySalary));
  }
  for (const tax::Figure figure : kOutputFigures) {
    line_ += delimiter_;
    line_.append(ColumnName(figure));
  }
  line_ += delimiter_;
  line_.append(kErrorColumn);
  if (writesYear_) {
    line_ += delimiter_;
    line_.append(kTaxYearColumn);
  }
  if (options_.compareWith)
    for (const std::string& name : ComparedColumnNames(ChangeFrom(), *options_.compareWith)) {
      line_ += delimiter_;
      // Unlike the fixed names around it, this one contains a schedule's label, so it may need
      // quoting and recoding.
      AppendText(name);
    }
  if (options_.solveSalary) {
    line_ += delimiter_;
    line_.append(kNoteColumn);
  }
  if (options_.explain) {
    line_ += delimiter_;
    line_.append(kWorkingColumn);
  }
  line_ += '\n';
}

// Writes exactly columnCount_ cells whatever the record holds, so that the added columns line up.
// The cell at index replaced takes the replacement, and -1 replaces none. A field of kFlushAt
// bytes or more is written straight to the file, after Flush has sent what was gathered before it;
// otherwise the bytes would come out of order.
void Payroll::AppendFields(const Record& record, int replaced, std::string_view replacement) {
  for (std::size_t i = 0; i < columnCount_; ++i) {
    if (i > 0) line_ += delimiter_;
    // Tested before the field count, so a salary found is written even where the record is too
    // short to reach its column.
    if (static_cast<int>(i) == replaced) {
      AppendText(replacement);
      continue;
    }
    // The delimiter is already out, so a short record is padded: three fields in four columns give
    // "a,b,c,". Entries of fields past fieldCount do not belong to this record.
    if (i >= record.fieldCount) continue;
    const std::string& field = record.fields[i];
    // Only cells of type kText are changed: a worksheet number such as -5 keeps its sign without
    // an apostrophe, and fields from CSV input, which have no cells, go out as they came.
    if (record.cells && (*record.cells)[i].type == CellType::kText && StartsLikeFormula(field)) {
      // A workbook's text that a spreadsheet would run as a formula once it is CSV ("=HYPERLINK(",
      // "+cmd|"): written with the apostrophe that keeps it text
      AppendCsvField(line_, "'" + field, delimiter_);
    } else if (field.size() < kFlushAt) {
      AppendCsvField(line_, field, delimiter_);
    } else if (Flush() && !WriteCsvField(out_, field, delimiter_)) {
      // a long field goes straight out, so that the line holding it is not gathered too
      outcome_ = Outcome::kWriteFailed;
      problem_ = std::strerror(errno ? errno : EIO);
    }
  }
}

// A text of ours in the output's character set.
void Payroll::AppendText(std::string_view text) {
  // Without a converter the text goes out as it is. A text that cannot be converted adds nothing,
  // and its column stays, since the caller has already written the delimiter.
  if (!fromUtf8_) {
    AppendCsvField(line_, text, delimiter_);
  } else if (const std::optional<std::string> recoded = (*fromUtf8_)(text)) {
    AppendCsvField(line_, *recoded, delimiter_);
  }
}

// A salary found, in the output's form, to the paisa.
std::string Payroll::SalaryText(double salary) const {
  // The exact form skips the rounding format. In window form the result is still UTF-8, so it has
  // to go through AppendText on its way to the file.
  if (options_.output == FigureForm::kExact) return amount::ShortestText(salary);
  std::string text;
  salaryFormat_.Append(text, salary,
                       options_.output == FigureForm::kWindow ? options_.symbols : kMachineSymbols);
  return text;
}

// A row out: the record's cells, then the figures (none for a failed record), the error and the
// working where it is asked for.
void Payroll::WriteRow(const Record& record, const double* figures, std::string_view error,
                       std::string_view working, const tax::Schedule* year,
                       std::optional<double> solved, std::string_view note,
                       const double* compared) {
  // a failed row has no year: it was not computed with one
  const std::string_view yearText = year && writesYear_ ? year->taxYear : "";
  if (sheet_) {
    // The size is the most that can be filled: error, year, note and working make four, plus the
    // comparison's columns. Another optional column needs another place here.
    XlsxWriter::Trailing after[4 + kComparedColumns] = {{error}};
    std::size_t count = 1;
    if (writesYear_) after[count++] = {yearText};
    if (options_.compareWith)
      for (std::size_t k = 0; k < kComparedColumns; ++k)
        after[count++] = {
            {}, compared ? std::optional(compared[k]) : std::nullopt, ComparedFigureIndex(k)};
    if (options_.solveSalary) after[count++] = {note};
    if (options_.explain) after[count++] = {working};
    if (solved) {
      // An added salary column comes right after the record's own, at index 5 when there are five
      // of them; otherwise the salary goes into the input's salary column.
      const std::size_t column =
          addsSalary_ ? columnCount_ : static_cast<std::size_t>(inputs_.column[0]);
      // An amount already noted for that column is taken out first, so that the salary found is
      // the only one there.
      std::erase_if(amounts_, [column](const XlsxWriter::Amount& a) { return a.column == column; });
      amounts_.push_back({column, *solved, true});
    }
    if (const std::string beyond =
            sheet_->Row(record, columnCount_ + (addsSalary_ ? 1 : 0), figures,
                        std::size(kOutputFigures), {after, count}, amounts_);
        !beyond.empty())
      Stop(Outcome::kWriteFailed, fmt::format("{} line {}: {}; {}", name_, record.line, beyond,
                                              options_.controls.csvOutput));
    return;
  }
  const std::string salary = solved ? SalaryText(*solved) : std::string();
  // Where the input has a salary column, the salary found takes its place in the row; otherwise
  // the record is written unchanged and the salary follows as a column of its own.
  AppendFields(record, solved && !addsSalary_ ? inputs_.column[0] : -1, salary);
  if (addsSalary_) {
    line_ += delimiter_;
    AppendText(salary);
  }
  // A failed row passes no figures and gets only the delimiters, so its error still lands in the
  // error column.
  for (std::size_t k = 0; k < std::size(kOutputFigures); ++k) {
    line_ += delimiter_;
    if (figures) AppendFigure(k, figures[k]);
  }
  line_ += delimiter_;
  AppendCsvField(line_, error, delimiter_);
  if (writesYear_) {
    line_ += delimiter_;
    AppendText(yearText);  // a schedule file's label may hold the separator, quotes, line ends
  }
  if (options_.compareWith)
    for (std::size_t k = 0; k < kComparedColumns; ++k) {
      line_ += delimiter_;
      if (compared) AppendFigure(ComparedFigureIndex(k), compared[k]);
    }
  if (options_.solveSalary) {
    line_ += delimiter_;
    AppendText(note);
  }
  if (options_.explain) {
    line_ += delimiter_;
    AppendText(working);
  }
  line_ += '\n';
}

// A figure in the output's form: figure `k` of kOutputFigures, by its format.
void Payroll::AppendFigure(std::size_t k, double figure) {
  // Window form alone goes through AppendText: its symbols may include the delimiter, as in
  // "1,234.50", which needs quotes in a comma-separated file, or characters outside the output's
  // set.
  switch (options_.output) {
    case FigureForm::kMachine:
      formats_[k].Append(line_, figure, kMachineSymbols);
      break;
    case FigureForm::kExact:
      line_.append(amount::ShortestText(figure));
      break;
    case FigureForm::kWindow: {
      std::string text;
      formats_[k].Append(text, figure, options_.symbols);
      AppendText(text);
      break;
    }
  }
}

// Sends the gathered text to the output and empties line_. With nothing gathered it reports
// whether an earlier write failed, so callers can use the result as the state of the output.
bool Payroll::Flush() {
  if (line_.empty()) return outcome_ != Outcome::kWriteFailed;
  // Cleared so that a failure is not explained by an older error; a write that fails without
  // setting errno is reported as EIO.
  errno = 0;
  const bool written = std::fwrite(line_.data(), 1, line_.size(), out_) == line_.size();
  // Emptied even after a failed write, so that the same bytes are not sent a second time.
  line_.clear();
  if (!written) {
    outcome_ = Outcome::kWriteFailed;
    problem_ = std::strerror(errno ? errno : EIO);
  }
  return written;
}

// Exact output shares the machine symbols; only window form follows the symbols in the options.
const amount::NumberSymbols& OutputSymbols(const Options& options) {
  return options.output == FigureForm::kWindow ? options.symbols : kMachineSymbols;
}

// Builds the closing message one sentence a line, leaving out those whose count is zero or whose
// option is off. Counts and totals use the symbols in shown, which need not be those of the rows.
std::string RunSummary(const Payroll& payroll, const Options& options,
                       const amount::NumberSymbols& shown) {
  const auto count = [&](std::size_t n, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", amount::FormatAmount(static_cast<double>(n), "#,##0", shown),
                       n == 1 ? one : many);
  };
  std::string summary = count(payroll.Computed(), "row", "rows") + " computed";
  summary += payroll.Failures() > 0
                 ? fmt::format(", {} with an error.",
                               amount::FormatAmount(static_cast<double>(payroll.Failures()),
                                                    "#,##0", shown))
                 : ".";
  summary += "\n" + YearSentence(payroll, options);
  if (payroll.NegativeRows() > 0)
    summary += "\n" + count(payroll.NegativeRows(), "row", "rows") +
               " computed with a negative amount as it stands: check " +
               (payroll.NegativeRows() == 1 ? "it." : "them.");
  if (payroll.BlankRows() > 0)
    summary += "\n" + count(payroll.BlankRows(), "blank row", "blank rows") +
               " skipped: no employee, no figures.";
  if (payroll.TitleRows() > 0)
    summary +=
        "\n" + count(payroll.TitleRows(), "title row", "title rows") + " above the header skipped.";
  if (std::string note = payroll.SheetNote(); !note.empty()) {
    // Overwrites the first character, so SheetNote's text has to begin with a "w" for the sentence
    // to read right.
    note.front() = 'W';  // a sentence of its own
    summary += "\n" + note + ".";
  }
  // A single input can name the cell that decided its form; with several, only their number is
  // given.
  if (payroll.DecimalCommaInputs() == 1)
    summary += fmt::format("\nAmounts read with {}, as {}.", FormName(NumberForm::kDecimalComma),
                           payroll.DecimalCommaWhy());
  else if (payroll.DecimalCommaInputs() > 1)
    summary += fmt::format("\n{} inputs' amounts read with {}.", payroll.DecimalCommaInputs(),
                           FormName(NumberForm::kDecimalComma));
  if (options.totals && payroll.Computed() > 0) {
    // An empty text means that some figure could not be counted in cents, so the line is left out
    // instead of showing a partial sum.
    if (const std::string tax = payroll.AnnualTaxTotal().Text(shown); !tax.empty())
      summary += "\nAnnual tax in total: " + tax;
    if (const std::string income = payroll.AnnualIncomeTotal().Text(shown); !income.empty())
      summary += "\nNet annual income in total: " + income;
  }
  if (options.compareWith) summary += "\n" + ComparisonSummary(payroll, options, shown);
  return summary;
}

// Needs options.compareWith to be set, which RunSummary checks before calling. Without computed
// rows it stops after the count, as there is nothing to total.
std::string ComparisonSummary(const Payroll& payroll, const Options& options,
                              const amount::NumberSymbols& shown) {
  const std::size_t rows = payroll.Computed();
  const std::string years = payroll.RowYears() ? fmt::format("each row's {}", kTaxYearColumn)
                                               : std::string(options.schedule->taxYear);
  const std::string_view other = options.compareWith->taxYear;
  std::string summary =
      fmt::format("{} against {}, {} {} computed", years, other, rows, rows == 1 ? "row" : "rows");
  if (rows == 0) return summary;
  const std::string tax = payroll.AnnualTaxTotal().Text(shown);
  const std::string otherTax = payroll.ComparedAnnualTaxTotal().Text(shown);
  const std::string change = payroll.AnnualTaxChangeTotal().Text(shown);
  // One total missing is enough to give up the sentence, since the change could not be set beside
  // both taxes.
  if (tax.empty() || otherTax.empty() || change.empty())
    return summary + ": the annual tax is too large to total";
  summary += fmt::format(": annual tax {} against {}, a change ({} minus {}) of {}", tax, otherTax,
                         years, other, change);
  // the direction in words too, so that the sign is never the only thing that says it
  return summary + ": " +
         explain::ChangeInWords(change, payroll.RowYears() ? "the rows' own years" : years);
}

// Says which year the figures rest on. With a year column, a chosen year is only the fallback for
// empty cells; without one, a year nobody chose is named as the default, followed by the text on
// how to choose.
std::string YearSentence(const Payroll& payroll, const Options& options) {
  const std::string_view year = options.schedule->taxYear;
  if (payroll.RowYears())
    return options.yearChosen ? fmt::format("Tax year: each row's {}, {} where the cell is empty.",
                                            kTaxYearColumn, year)
                              : fmt::format("Tax year: each row's {}.", kTaxYearColumn);
  if (options.yearChosen) return fmt::format("Tax year: {}.", year);
  return fmt::format("Tax year: {}, the year when none is chosen; {}.", year,
                     options.controls.taxYear);
}

}  // namespace batch
