#pragma once

// The rows of one table of an OpenDocument spreadsheet (.ods, the format LibreOffice Calc saves
// by default), from its content.xml, handed over as records as the part is parsed: each cell's
// text and kind as for a worksheet of .xlsx. Numbers are the value the file stores
// (office:value), dates and times their ISO text, booleans, errors (calcext:value-type "error")
// and text from its paragraphs; a cell repeated along its row (table:number-columns-repeated), a
// row repeated down the table and cells covered by a merged one are read as they stand, and the
// empty rows and columns a file repeats to its end cost nothing.
//   <table:table table:name="Pay"><table:table-row>
//     <table:table-cell office:value-type="float" office:value="150000"><text:p>150,000</text:p>
//   gives the record {"150000"} with a number cell of 150000, on row 1 of "Pay"

#include <functional>
#include <string>
#include <vector>

#include "batch/Record.h"
#include "batch/SheetValues.h"
#include "batch/XmlEvents.h"

namespace batch {

class OdsContent final : public xml::Handler {
 public:
  using RecordHandler = std::function<void(const Record&)>;

  // The table named `sheet`, or the first where it is empty; nothing more once `stopped`.
  OdsContent(std::string sheet, RecordHandler handler, const bool& stopped);

  void Start(std::string_view name, const char** attributes) override;
  void End(std::string_view name) override;
  void Text(std::string_view text) override;

  // After the part: whether the table was there, its name, and every table's name in order.
  bool Found() const { return found_; }
  const std::string& SheetName() const { return sheetName_; }
  const std::vector<std::string>& SheetNames() const { return sheetNames_; }
  // Its repetitions add up to more cells than kMostCells: it was not read to its end.
  bool TooLarge() const { return tooLarge_; }
  static constexpr std::size_t kMostCells = std::size_t{1} << 26;

 private:
  void EndCell();
  void EndRow();

  std::string wanted_;
  RecordHandler handler_;
  const bool& stopped_;
  std::vector<std::string> sheetNames_;
  std::string sheetName_;
  bool found_ = false;
  bool inTable_ = false;  // inside the table read
  bool tooLarge_ = false;
  std::size_t cellsLeft_ = kMostCells;
  std::size_t row_ = 0;  // the row last begun, from 1
  std::size_t rowRepeats_ = 1;
  std::size_t column_ = 0;  // where the next cell stands
  bool emptyText_ = false;  // the row has a cell of empty text
  SheetRow cells_;          // the row being read
  // the cell being read
  SheetCell cell_;
  std::string cellText_;
  std::string paragraph_;
  bool inCell_ = false;
  std::size_t paragraphs_ = 0;
  int annotation_ = 0;  // inside a comment, whose text is no part of the cell
  std::size_t cellRepeats_ = 1;
};

}  // namespace batch
