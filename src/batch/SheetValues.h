#pragma once

// What a worksheet's cells hold, apart from any file format: a worksheet's limits, the names of
// its cells and columns, the text of its numbers and dates, and the escapes of OOXML text.
//   CellName(0, 3) == "A3"     ColumnOf("AB12") == 27
//   NumberText(150000) == "150000"     NumberText(0.1) == "0.1"
//   DateText(40183, false) == "2010-01-05"     DateText(0.75, false) == "18:00:00"
//   IsDateFormat(14, "") && IsDateFormat(164, "dd/mm/yyyy") && !IsDateFormat(164, "#,##0")
//   DecodeEscapes("a_x000D_b") == "a\rb"     DecodeEscapes("_xD83D__xDE00_") == "\U0001F600"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Record.h"

namespace batch {

// A worksheet's limits, the same in .xlsx and .ods.
inline constexpr std::size_t kSheetRows = 1048576;
inline constexpr std::size_t kSheetColumns = 16384;  // A to XFD
inline constexpr std::size_t kCellCharacters = 32767;

// A cell's name as a spreadsheet shows it, from its column (from 0) and row (from 1).
std::string CellName(std::size_t column, std::size_t row);
// The column (from 0) of a cell reference's letters; kSheetColumns beyond the last.
std::size_t ColumnOf(std::string_view reference);

// A number's text: whole numbers in full, others by their shortest round trip.
std::string NumberText(double value);
// A date or time stored as days since the workbook's epoch (1900, or 1904), as ISO 8601 text.
std::string DateText(double serial, bool date1904);
// Whether a number format shows a date or a time: the built-in ones that do, or a format of the
// workbook's own with day, month, year, hour or second outside quotes and brackets.
bool IsDateFormat(int id, std::string_view code);
// Whether a number format shows a percentage: the built-in 0% and 0.00%, or a format of the
// workbook's own with "%" outside quotes.
//   IsPercentFormat(9, "") && IsPercentFormat(164, "0.0%") && !IsPercentFormat(164, "\"%\"0")
bool IsPercentFormat(int id, std::string_view code);

// OOXML writes characters XML cannot hold as _xHHHH_, a character beyond U+FFFF as two of them
// (a surrogate pair). What is no character of any text (NUL, a lone surrogate) stays as
// written, so that nothing after it is cut off or turned into bytes that are not UTF-8.
std::string DecodeEscapes(std::string text);

// One worksheet row's cells as a reader finds them, placed by column: the columns it skips
// between them are empty, and a cell placed again replaces the one there.
//   SheetRow row; row.Place(2, "7", seven);  // a SheetCell of the number 7
//   row.Width() == 3; row.AsRecord(5).fields[0] == ""
class SheetRow {
 public:
  void Place(std::size_t column, std::string text, SheetCell cell);
  void Clear() { width_ = 0; }
  // Past the last column that holds something.
  std::size_t Width() const { return width_; }
  // The row as the payroll takes it, as line `line`, with why it cannot be taken where it cannot.
  Record AsRecord(std::size_t line, std::string_view problem = {}) const {
    return {fields_, width_, line, CsvFault::kNone, 0, &cells_, problem};
  }

 private:
  std::vector<std::string> fields_;
  std::vector<SheetCell> cells_;
  std::size_t width_ = 0;
};

}  // namespace batch
