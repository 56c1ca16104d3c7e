/*
 * Writes payroll rows into a single worksheet, strictly from the top down, since the library's
 * constant-memory mode flushes a row once a later one begins. Header and Row first ask Beyond
 * whether the row fits, then place cells through Text, Number and Cell, and move row_ on only
 * after a row is written. Failures of the library are kept in firstError_ rather than returned at
 * once, and Close reports them. Column widths gather in widths_ meanwhile and are applied by Close
 * just before the workbook is written out.
 */
#include "batch/XlsxWriter.h"

#include "form/FieldFormats.h"

#include <fmt/format.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>

#include "amount/Amount.h"
#include "amount/Utf8.h"
#include "batch/SheetValues.h"

namespace batch {
namespace {

// Bounds of a column's width, in characters.
constexpr std::size_t kNarrowest = 8;
constexpr std::size_t kWidest = 60;
const amount::NumberSymbols kShownSymbols{",", ".", 2};  // for the widths only
// A salary found to the paisa, shown as the money figures are.
constexpr const char* kFoundFormat = form::kMoneyFormat;

}  // namespace

std::string SpreadsheetFormat(std::string_view windowFormat) {
  std::string converted;
  std::size_t start = 0;
  // The "<=" lets an empty last section through, so a format ending in ';' keeps it. After the
  // last section start is one past the size, which ends the loop.
  while (start <= windowFormat.size()) {
    const std::size_t end = std::min(windowFormat.find(';', start), windowFormat.size());
    std::string section(windowFormat.substr(start, end - start));
    // ",0.00" loses its comma to become "0.00", and its integer digit "0" is then replaced, giving
    // "#,##0.00". A section without a comma is not grouped and stays as it is.
    if (section.find(',') != std::string::npos) {
      section.erase(std::remove(section.begin(), section.end(), ','), section.end());
      // the integer digits from the first placeholder on become "#,##0"
      const std::size_t first = section.find_first_of("#0");
      std::size_t last = first;
      while (last < section.size() && (section[last] == '#' || section[last] == '0')) ++last;
      if (first != std::string::npos) section.replace(first, last - first, "#,##0");
    }
    // Testing start as well keeps an empty first section: ";0" stays ";0" though nothing has been
    // converted when its second section is reached.
    if (!converted.empty() || start > 0) converted += ';';
    converted += section;
    start = end + 1;
  }
  return converted;
}

XlsxWriter::XlsxWriter(const std::string& path, std::span<const std::string> figureFormats) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  // The library's temporary files beside the workbook, where its room is, not in $TMPDIR
  const std::size_t slash = path.rfind('/');
  // "out/pay.xlsx" gives "out/", and a bare "pay.xlsx" gives ".".
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  options.tmpdir = folder.data();
  workbook_ = workbook_new_opt(path.c_str(), &options);
  if (!workbook_) {
    firstError_ = LXW_ERROR_CREATING_TMPFILE;
    return;
  }
  sheet_ = workbook_add_worksheet(workbook_, nullptr);
  // no worksheet where its temporary file could not be made: the run fails, never a workbook
  // without rows
  if (!sheet_) firstError_ = LXW_ERROR_CREATING_TMPFILE;
  bold_ = workbook_add_format(workbook_);
  format_set_bold(bold_);
  paisa_ = workbook_add_format(workbook_);
  format_set_num_format(paisa_, SpreadsheetFormat(kFoundFormat).c_str());
  // The two vectors run in step: the same index finds the library's format for a figure and the
  // text used to measure its width. Row's figures and Trailing::format index both.
  for (const std::string& format : figureFormats) {
    lxw_format* cell = workbook_add_format(workbook_);
    format_set_num_format(cell, SpreadsheetFormat(format).c_str());
    figureFormats_.push_back(cell);
    figureFormatTexts_.push_back(format);
  }
}

XlsxWriter::~XlsxWriter() {
  // Closing is also what frees the library's memory, so a workbook abandoned before Close is
  // closed here, its result dropped. The flag prevents a second close of freed memory.
  if (workbook_ && !closed_) workbook_close(workbook_);
}

void XlsxWriter::Check(int result) {
  // Only the first failure is kept, as later ones may merely follow from it.
  if (result != LXW_NO_ERROR && firstError_ == 0) firstError_ = result;
}

void XlsxWriter::Widen(std::size_t column, std::size_t width) {
  if (widths_.size() <= column) widths_.resize(column + 1, 0);
  widths_[column] = std::max(widths_[column], width);
}

void XlsxWriter::Text(std::size_t column, std::string_view text, lxw_format* format) {
  // A workbook holds Unicode text only; the payroll fails a row with other bytes, and they are
  // not written raw into a workbook nobody could open.
  if (text.empty() || !sheet_ || !amount::utf8::IsValid(text)) return;
  const std::string copy(text);  // libxlsxwriter takes NUL-terminated text
  Check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row_), static_cast<lxw_col_t>(column),
                               copy.c_str(), format));
  // Counted in characters, not bytes, so that accented or non-Latin text does not widen the column
  // beyond what it shows.
  Widen(column, amount::utf8::CountCharacters(text));
}

void XlsxWriter::Number(std::size_t column, double value, lxw_format* format,
                        std::size_t shownWidth) {
  if (!sheet_) return;
  Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row_), static_cast<lxw_col_t>(column),
                               value, format));
  Widen(column, shownWidth);
}

// Gives one library format per distinct source format, made at its first use and owned by the
// workbook. Without the lookup each cell would add another to the workbook. Format 0 needs none,
// so null stands for it.
lxw_format* XlsxWriter::FormatOf(const SheetCell& cell) {
  if (cell.formatId == 0) return nullptr;
  std::string key = cell.formatCode;  // a built-in format by its id
  // A format known only by its number gets a key such as "#14", since an empty code would make all
  // of these look alike.
  if (key.empty()) key.append(1, '#').append(std::to_string(cell.formatId));
  for (const auto& [known, format] : cellFormats_)
    if (known == key) return format;
  lxw_format* format = workbook_add_format(workbook_);
  if (cell.formatCode.empty())
    format_set_num_format_index(format, static_cast<uint8_t>(cell.formatId));
  else
    format_set_num_format(format, cell.formatCode.c_str());
  cellFormats_.emplace_back(key, format);
  return format;
}

// A passed-through cell: from CSV, text; from a worksheet, as it was there.
void XlsxWriter::Cell(std::size_t column, const std::string& text, const SheetCell* cell) {
  if (!cell) return Text(column, text);
  switch (cell->type) {
    case CellType::kNumber:
    case CellType::kDate:
      if (cell->formatId == kNoNumber) return Text(column, text);  // an ISO date as text
      // The cell's text stands in for its shown form when measuring, with two characters to spare.
      return Number(column, cell->number, FormatOf(*cell), text.size() + 2);
    case CellType::kBoolean:
      Check(worksheet_write_boolean(sheet_, static_cast<lxw_row_t>(row_),
                                    static_cast<lxw_col_t>(column), cell->number != 0, nullptr));
      // Five characters hold "FALSE", the longer of the two values.
      return Widen(column, 5);
    case CellType::kText:
    case CellType::kError:
      return Text(column, text);
    case CellType::kEmpty:
    case CellType::kFormulaWithoutValue:
      return;
  }
}

// Why a row of `width` cells, `texts` among them, does not fit the worksheet; "" where it fits.
std::string XlsxWriter::Beyond(const Record& row, std::size_t columns, std::size_t width,
                               std::span<const std::string_view> texts) const {
  const auto count = [](std::size_t n) {
    return amount::FormatAmount(static_cast<double>(n), "#,##0", kShownSymbols);
  };
  // row_ counts from 0 and is the row about to be written, so with 1,048,576 rows written it
  // equals the limit and the message names row 1,048,577.
  if (row_ >= kSheetRows)
    return fmt::format("it would be the worksheet's row {}, beyond the {} rows a worksheet holds",
                       count(row_ + 1), count(kSheetRows));
  if (width > kSheetColumns)
    return fmt::format("it would have {} columns, beyond the {} a worksheet holds", count(width),
                       count(kSheetColumns));
  const auto tooLong = [&](std::string_view text) {
    // Text never has more characters than bytes, so the cheap size test settles most cells and
    // only longer ones are counted.
    return text.size() > kCellCharacters && amount::utf8::CountCharacters(text) > kCellCharacters;
  };
  for (std::size_t i = 0; i < columns && i < row.fieldCount; ++i)
    if (tooLong(row.fields[i]))
      return fmt::format(
          "its column {} holds {} characters, beyond the {} a worksheet's cell holds", i + 1,
          count(amount::utf8::CountCharacters(row.fields[i])), count(kCellCharacters));
  for (const std::string_view text : texts)
    if (tooLong(text))
      return fmt::format("a cell of {} characters, beyond the {} a worksheet's cell holds",
                         count(amount::utf8::CountCharacters(text)), count(kCellCharacters));
  return "";
}

std::string XlsxWriter::Header(const Record& header, std::size_t columns,
                               std::span<const std::string_view> appended) {
  // Asked before the first cell is written, so a refused row leaves no partial cells behind and
  // row_ unchanged.
  if (std::string beyond = Beyond(header, columns, columns + appended.size(), appended);
      !beyond.empty())
    return beyond;
  for (std::size_t i = 0; i < columns && i < header.fieldCount; ++i)
    Text(i, header.fields[i], bold_);
  // Placed from `columns` on, even where the header has fewer cells, so that the names stand above
  // the values Row writes there.
  for (std::size_t k = 0; k < appended.size(); ++k) Text(columns + k, appended[k], bold_);
  if (sheet_) worksheet_freeze_panes(sheet_, 1, 0);
  ++row_;
  return "";
}

std::string XlsxWriter::Row(const Record& row, std::size_t columns, const double* figures,
                            std::size_t figureCount, std::span<const Trailing> after,
                            std::span<const Amount> amounts) {
  std::vector<std::string_view> texts;
  for (const Trailing& cell : after) texts.push_back(cell.text);
  if (std::string beyond = Beyond(row, columns, columns + figureCount + after.size(), texts);
      !beyond.empty())
    return beyond;
  // Runs to `columns` and not to the row's own end, because a found salary may lie past it. A
  // found amount comes first, then an amount read from a cell with text, then the cell as it came.
  // An empty cell thus stays empty instead of showing an amount.
  for (std::size_t i = 0; i < columns; ++i) {
    const bool inRow = i < row.fieldCount;
    const auto amount = std::find_if(amounts.begin(), amounts.end(),
                                     [i](const Amount& a) { return a.column == i; });
    if (amount != amounts.end() && amount->found)
      Number(i, amount->value, paisa_,
             amount::FormatAmount(amount->value, kFoundFormat, kShownSymbols).size() + 1);
    else if (amount != amounts.end() && inRow && !row.fields[i].empty())
      Number(i, amount->value, nullptr, row.fields[i].size() + 1);
    else if (inRow)
      Cell(i, row.fields[i], row.cells ? &(*row.cells)[i] : nullptr);
  }
  // Without figures their columns are left blank but still counted: with 4 columns and 5 figures,
  // `after` begins at column 9, counted from 0, either way.
  if (figures) {
    for (std::size_t k = 0; k < figureCount; ++k)
      Number(columns + k, figures[k], figureFormats_[k],
             amount::FormatAmount(figures[k], figureFormatTexts_[k], kShownSymbols).size() + 1);
  }
  for (std::size_t k = 0; k < after.size(); ++k) {
    const std::size_t column = columns + figureCount + k;
    // Asks whether a number is present, not whether it differs from zero, so 0 is written as a
    // number.
    if (const Trailing& cell = after[k]; cell.number)
      Number(column, *cell.number, figureFormats_[cell.format],
             amount::FormatAmount(*cell.number, figureFormatTexts_[cell.format], kShownSymbols)
                     .size() +
                 1);
    else
      Text(column, cell.text);
  }
  ++row_;
  return "";
}

bool XlsxWriter::Close(std::string& error) {
  // Widths must be set while the worksheet still exists. A longest text of 3 gives 4, raised to 8;
  // one of 75 gives 76, cut to 60.
  if (sheet_) {
    for (std::size_t column = 0; column < widths_.size(); ++column)
      worksheet_set_column(
          sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
          static_cast<double>(std::clamp(widths_[column] + 1, kNarrowest, kWidest)), nullptr);
  }
  // Set before closing, since workbook_close frees the workbook whether or not it succeeds, and
  // the destructor must not close it again.
  closed_ = true;
  const lxw_error closing = workbook_ ? workbook_close(workbook_) : LXW_ERROR_CREATING_TMPFILE;
  // An earlier failure to write a cell outranks the result of closing, so a workbook that lacks a
  // cell is reported even when it closes well.
  if (firstError_ == 0) firstError_ = closing;
  if (firstError_ == LXW_NO_ERROR) return true;
  error = lxw_strerror(static_cast<lxw_error>(firstError_));
  if (firstError_ == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
    error += " (a spreadsheet cell holds at most 32,767 characters)";
  return false;
}

}  // namespace batch
