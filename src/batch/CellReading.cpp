// The payroll's cells read: amounts as the window or machine form writes them, and the tax year.
#include "batch/Batch.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "amount/Amount.h"
#include "amount/CellAmount.h"
#include "batch/MachineForm.h"
#include "batch/NumberForm.h"
#include "tax/TaxYears.h"

namespace batch {

std::optional<std::string> ThousandsGroupedReading(std::string_view cell) {
  while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
  std::string sign;
  if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) {
    sign = cell.front() == '-' ? "-" : "";
    cell.remove_prefix(1);
  }
  const std::size_t point = cell.find('.');
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // a group of thousands never starts with 0: "0.125" is only ever an eighth
  if (point == std::string_view::npos || point == 0 || point > 3 || cell.size() != point + 4 ||
      cell.front() == '0' || !digits(cell.substr(0, point)) || !digits(cell.substr(point + 1)))
    return std::nullopt;
  return sign + std::string(cell.substr(0, point)) + std::string(cell.substr(point + 1));
}

// Reads input k of a record; false where it is not an amount, the record then failed.
bool Payroll::ReadInput(const Record& record, std::size_t k, double& value) {
  return ReadAmount(record, static_cast<std::size_t>(inputs_.column[k]),
                    ColumnName(tax::kInputs[k]), value);
}

bool Payroll::ReadAmount(const Record& record, std::size_t column, std::string_view column_name,
                         double& value) {
  if (column >= record.fieldCount) return true;  // an empty cell at a worksheet row's end
  const std::string& cell = record.fields[column];
  const auto name = [column_name] { return column_name; };  // for a refusal only
  if (record.cells) {
    const SheetCell& typed = (*record.cells)[column];
    std::string_view refusal;
    switch (typed.type) {
      case CellType::kEmpty:
      case CellType::kText:
        break;
      case CellType::kNumber:
        if (typed.percentage) {
          refusal = "is a percentage, not an amount";
          break;
        }
        if (std::fabs(typed.number) <= 1.7e308) {
          value = typed.number;
          return true;
        }
        refusal = "lies beyond the range of amounts";
        break;
      case CellType::kBoolean:
        refusal = "is a boolean, not an amount";
        break;
      case CellType::kError:
        // a number the file writes beyond the doubles ("1e309") is no error value of its own
        refusal = !cell.empty() && cell.find_first_not_of("0123456789.eE+-") == std::string::npos
                      ? "is a number beyond the range of amounts"
                      : "is an error value, not an amount";
        break;
      case CellType::kDate:
        refusal = "is a date, not an amount";
        break;
      case CellType::kFormulaWithoutValue:
        refusal =
            "is a formula whose result the file does not hold; open the workbook in a "
            "spreadsheet program and save it again";
        break;
    }
    if (!refusal.empty()) {
      Fail(record, fmt::format("{}: {} {}", name(),
                               cell.empty() ? "the cell" : amount::QuoteCell(cell), refusal));
      return false;
    }
  }
  const amount::NumberSymbols& reading = Reading();
  if (!options_.windowInput && !cell.empty()) {
    // a cell written the other way than its input's amounts is refused, naming both
    const CellForm cellForm = ClassifyCell(cell);
    const NumberForm other = cellForm == CellForm::kMachineOnly        ? NumberForm::kMachine
                             : cellForm == CellForm::kDecimalCommaOnly ? NumberForm::kDecimalComma
                                                                       : form_;
    if (other != form_ && form_ != NumberForm::kUndecided && !evidence_.Why().empty()) {
      Fail(record,
           fmt::format("{}: {} is written with {}, where this file writes its amounts with {}: "
                       "{}",
                       name(), amount::QuoteCell(cell), FormName(other), FormName(form_),
                       evidence_.Why()),
           Hint::kLocale);
      return false;
    }
  }
  // "1,000" where nothing decided the form: one with a decimal comma, a thousand grouped the
  // English way; refused naming both, never read as either
  if (!options_.windowInput && evidence_.Decided() == NumberForm::kUndecided &&
      cell.find(',') != std::string::npos && ClassifyCell(cell) == CellForm::kAmbiguous) {
    Fail(record,
         fmt::format("{}: {} could be {} with a decimal comma or {} grouped in thousands with "
                     "\",\", and no amount of this file decides which: write the amount meant "
                     "without grouping",
                     name(), amount::QuoteCell(cell),
                     amount::ShortestText(amount::ReadCellAmount(cell, kDecimalCommaSymbols).value),
                     amount::ShortestText(amount::ReadCellAmount(cell, {",", ".", 2}).value)),
         Hint::kLocale);
    return false;
  }
  amount::CellAmount read;
  if (toUtf8_ && options_.windowInput && !cell.empty() && !record.cells) {
    const std::optional<std::string> utf8 = (*toUtf8_)(cell);
    read =
        utf8 ? amount::ReadCellAmount(*utf8, reading)
             : amount::CellAmount{0, fmt::format("{} is not text in the locale's character set {}",
                                                 amount::QuoteCell(cell), options_.codeset)};
  } else {
    read = amount::ReadCellAmount(cell, reading);
  }
  if (!read.error.empty()) {
    Fail(record, fmt::format("{}: {}", name(), read.error),
         read.localeForm ? Hint::kLocale : Hint::kNone);
    return false;
  }
  if (!options_.windowInput && form_ != NumberForm::kDecimalComma) {
    if (const std::optional<std::string> grouped = ThousandsGroupedReading(cell)) {
      Fail(record,
           fmt::format("{}: {} could be {} or {}: in machine form \".\" is a decimal point, "
                       "never a thousands separator; write the amount meant without grouping",
                       name(), amount::QuoteCell(cell), fmt::format("{}", read.value), *grouped),
           Hint::kLocale);
      return false;
    }
  }
  value = read.value;
  return true;
}

// The schedule a record is computed with: its TaxYear cell's, where it has one, else the run's;
// null, the record failed, where the cell names no year held.
const tax::Schedule* Payroll::RowYear(const Record& record) {
  yearFilled_ = false;
  if (yearColumn_ < 0) return options_.schedule;
  // a worksheet row ends at its last value and a CSV row may stop short: a TaxYear cell beyond
  // the row's end is an empty one, whatever the input's form
  const auto column = static_cast<std::size_t>(yearColumn_);
  const std::string_view cell =
      column < record.fieldCount ? std::string_view(record.fields[column]) : std::string_view();
  if (cell.find_first_not_of(" \t") == std::string::npos) {
    // an empty cell takes the year the run was given, and says so; without one, no year is
    // assumed
    if (options_.yearChosen) {
      yearFilled_ = true;
      return options_.schedule;
    }
    // worded for every front-end: the command's option and the page's choice alike
    Fail(record, fmt::format("{}: the cell is empty: give the row its year, or choose one for the "
                             "whole file",
                             kTaxYearColumn));
    return nullptr;
  }
  // a cell an earlier run filled in is read again as the year it names
  const std::string_view named = cell.ends_with(kFilledYearSuffix)
                                     ? cell.substr(0, cell.size() - kFilledYearSuffix.size())
                                     : cell;
  const tax::TaxYearLookup found = tax::FindTaxYear(named);
  if (!found.schedule) Fail(record, fmt::format("{}: {}", kTaxYearColumn, found.error));
  return found.schedule;
}

}  // namespace batch
