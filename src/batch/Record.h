#pragma once

// One record of a payroll as the batch takes it, from a CSV file or from a worksheet: the text of
// each cell and, for a worksheet, what kind of value each cell holds.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

enum class CsvFault {
  kNone,
  kQuoteInUnquotedField,   // a,b"c
  kTextAfterClosingQuote,  // a,"b"c
  kUnclosedQuote,          // a,"b ... to the end of the input
};

// What a fault is, in a few words.
//   FaultText(CsvFault::kTextAfterClosingQuote) == "text after a closing quote"
std::string_view FaultText(CsvFault fault);

enum class CellType {
  kEmpty,
  kText,
  kNumber,
  kBoolean,
  kError,                // #DIV/0!, #N/A, ...
  kDate,                 // a number shown as a date or a time
  kFormulaWithoutValue,  // a formula the file holds no result of
};

inline constexpr int kNoNumber = -1;

// A worksheet cell beyond its text.
struct SheetCell {
  CellType type = CellType::kEmpty;
  double number = 0;        // for a number or a date: the double the file stores
  int formatId = 0;         // its number format: a built-in one's id, or one of the workbook's;
                            // kNoNumber for a date the file holds as ISO 8601 text
  std::string formatCode;   // the workbook's own format; empty for a built-in one
  bool percentage = false;  // a number shown as a percentage: 0.5 for "50 %"
};

// A record: its fields, the line (or worksheet row) it starts on, and whether it could be read.
// A faulty CSV record holds only the fields that were complete on its first line before the
// fault; the lines after its first are read again as records of their own.
struct Record {
  const std::vector<std::string>& fields;  // for a worksheet, each cell's text
  std::size_t fieldCount;  // the first fieldCount entries of `fields` belong to this record
  std::size_t line;
  CsvFault fault = CsvFault::kNone;
  std::size_t faultLine = 0;                      // where the fault was seen
  const std::vector<SheetCell>* cells = nullptr;  // a worksheet's cells; none for CSV
  std::string_view problem = {};  // why a worksheet row cannot be taken as it is, if it cannot
};

// A record with no employee in it: every cell empty, or an empty text (an empty formula result,
// a CSV line of bare separators).
bool IsBlank(const Record& record);

}  // namespace batch
