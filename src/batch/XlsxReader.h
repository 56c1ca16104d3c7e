#pragma once

// Reading a worksheet of an .xlsx workbook (or a table of an OpenDocument spreadsheet, .ods, by
// OdsContent), row by row: the zip archive through libzip, its XML
// parts through expat as streams, so that memory does not grow with the rows (only the
// workbook's table of shared strings is held whole). Each row that holds a value is handed over
// as a record, with each cell's text and kind: shared, inline and rich text, numbers as the
// double the file stores, booleans, errors, dates (numbers in a date format) and formulas by
// their cached value.
//   XlsxReader reader(onRecord); reader.ReadFile("payroll.xlsx", "") reads the first worksheet.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Record.h"

namespace batch {

// Whether bytes at the start of a file are those of a zip archive, as an .xlsx is.
bool LooksLikeZip(std::string_view start);
// Whether they are those of a compound document: a legacy .xls, or an encrypted workbook.
bool LooksLikeCompoundDocument(std::string_view start);
// Whether an input named `name` ("" for standard input) that starts with `start` is read as a
// workbook: where it looks like a zip, or its name ends in ".xlsx" or ".ods" in any letter case.
//   IsWorkbook("Pay.XLSX", "") && IsWorkbook("pay.ods", "") && IsWorkbook("", "PK\x03\x04") &&
//   !IsWorkbook("pay.csv", "Id,")
bool IsWorkbook(std::string_view name, std::string_view start);

// How many times the archive's size its parts may unpack to, and at least how much.
inline constexpr std::size_t kUnpackedPerPackedByte = 100;
inline constexpr std::size_t kUnpackedAtLeast = std::size_t{64} << 20;

class XlsxReader {
 public:
  using RecordHandler = std::function<void(const Record&)>;

  explicit XlsxReader(RecordHandler handler) : handler_(std::move(handler)) {}

  // Reads the worksheet named `sheet`, or the first one where it is empty. False with the reason
  // where the workbook cannot be read: not a zip archive, a damaged one, an encrypted or legacy
  // workbook, no such worksheet, or parts that unpack to more than the limit above.
  bool ReadFile(const std::string& path, const std::string& sheet, std::string& error);
  bool ReadBytes(std::string_view bytes, const std::string& sheet, std::string& error);

  // Asked from the handler: no more records are wanted.
  void Stop() { stopped_ = true; }
  const std::string& SheetName() const { return sheetName_; }
  // Every worksheet's name, in the workbook's order, once it has been opened.
  const std::vector<std::string>& SheetNames() const { return sheetNames_; }

 private:
  struct Archive;
  bool Read(Archive& archive, const std::string& sheet, std::string& error);
  bool ReadOpenDocument(Archive& archive, const std::string& sheet, std::string& error);

  RecordHandler handler_;
  bool stopped_ = false;
  std::string sheetName_;
  std::vector<std::string> sheetNames_;
};

}  // namespace batch
