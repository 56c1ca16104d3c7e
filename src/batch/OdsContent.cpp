/*
 * Turns the XML events of a spreadsheet's content into records, one per row of the wanted table.
 * Start resets the row or cell state and takes typed values from attributes, Text gathers
 * characters into the current paragraph, and End joins paragraphs, then places the finished cell
 * or hands over the finished row. Repeat counts are expanded only at those ends, so runs of empty
 * cells and rows are stepped over by counting. Once stopped_ or tooLarge_ is set, rows are
 * ignored, but table names are still collected.
 */
#include "batch/OdsContent.h"
#include "batch/SheetValues.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "amount/Amount.h"

namespace batch {
namespace {

constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kCalcExtension =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// A count that is missing, unreadable or below 2 means once, so callers can always add or loop on
// the result.
std::size_t Repeats(const char* text) {
  const std::optional<long> count = xml::Integer(text);
  return count && *count > 1 ? static_cast<std::size_t>(*count) : 1;
}

}  // namespace

// stopped is kept as a reference, so the caller's flag has to outlive this object; a change to it
// is seen at the next event.
OdsContent::OdsContent(std::string sheet, RecordHandler handler, const bool& stopped)
    : wanted_(std::move(sheet)), handler_(std::move(handler)), stopped_(stopped) {}

void OdsContent::Start(std::string_view name, const char** attributes) {
  if (name == "table" && !inTable_) {
    const char* tableName = xml::Attribute(attributes, "name", kTable);
    sheetNames_.emplace_back(tableName ? tableName : "");
    if (!found_ && (wanted_.empty() || wanted_ == sheetNames_.back())) {
      found_ = inTable_ = true;
      sheetName_ = sheetNames_.back();
    }
    return;
  }
  if (!inTable_ || stopped_ || tooLarge_) return;
  if (name == "table-row") {
    // Steps past the previous row and its repeats: row_ starts at 0 with one repeat, so the first
    // row is 1, and after a row 1 repeated three times the next is 4.
    row_ += rowRepeats_;
    rowRepeats_ = Repeats(xml::Attribute(attributes, "number-rows-repeated", kTable));
    column_ = 0;
    cells_.Clear();
    emptyText_ = false;
  } else if (name == "table-cell" || name == "covered-table-cell") {
    inCell_ = true;
    cell_ = SheetCell{};
    cellText_.clear();
    paragraphs_ = 0;
    cellRepeats_ = Repeats(xml::Attribute(attributes, "number-columns-repeated", kTable));
    const char* type = xml::Attribute(attributes, "value-type", kOffice);
    const std::string_view kind = type ? type : "";
    const char* extension = xml::Attribute(attributes, "value-type", kCalcExtension);
    // Looked at before the office type, which would otherwise decide the kind and hide the error.
    if (extension && std::string_view(extension) == "error") {
      cell_.type = CellType::kError;
    } else if (kind == "float" || kind == "currency" || kind == "percentage") {
      const char* value = xml::Attribute(attributes, "value", kOffice);
      const std::optional<double> number = value ? amount::ReadDouble(value) : std::nullopt;
      if (number) {
        cell_.type = CellType::kNumber;
        cell_.number = *number;
        cell_.percentage = kind == "percentage";
        // The text comes from the stored value, and End leaves it alone: the paragraph "150,000"
        // of a cell holding 150000 does not replace it.
        cellText_ = NumberText(*number);
      } else {
        cell_.type = CellType::kError;  // beyond the doubles, or no value at all
        cellText_ = value ? value : "";
      }
    } else if (kind == "date" || kind == "time") {
      const char* value =
          xml::Attribute(attributes, kind == "date" ? "date-value" : "time-value", kOffice);
      cell_.type = CellType::kDate;
      cell_.formatId = kNoNumber;
      cellText_ = value ? value : "";
    } else if (kind == "boolean") {
      const char* value = xml::Attribute(attributes, "boolean-value", kOffice);
      const bool truth = value && std::string_view(value) == "true";
      cell_.type = CellType::kBoolean;
      cell_.number = truth ? 1 : 0;
      cellText_ = truth ? "TRUE" : "FALSE";
    } else if (kind == "string") {
      cell_.type = CellType::kText;
    }
  } else if (!inCell_) {
    return;
  } else if (name == "annotation") {
    // Counted as a depth, so that the paragraphs of a comment are skipped until its end tag and do
    // not mix with the cell's own.
    ++annotation_;
  } else if (annotation_ > 0) {
    return;
  } else if (name == "p") {
    paragraph_.clear();
  } else if (name == "s") {
    // One element stands for a run of spaces, its length in the attribute "c"; without that it is
    // a single space.
    paragraph_.append(Repeats(xml::Attribute(attributes, "c", kText)), ' ');
  } else if (name == "tab") {
    paragraph_ += '\t';
  } else if (name == "line-break") {
    paragraph_ += '\n';
  }
}

void OdsContent::Text(std::string_view text) {
  if (inCell_ && annotation_ == 0) paragraph_.append(text);
}

void OdsContent::End(std::string_view name) {
  if (!inTable_) return;
  if (name == "table") {
    inTable_ = false;
    return;
  }
  if (stopped_ || tooLarge_) return;
  if (name == "annotation") {
    --annotation_;
  } else if (name == "table-row") {
    EndRow();
  } else if (!inCell_ || annotation_ > 0) {
    return;
  } else if (name == "p") {
    // the text a cell shows: its paragraphs, one a line; an error's first line is its code
    if (cell_.type == CellType::kEmpty || cell_.type == CellType::kText) {
      // The line end goes before each paragraph but the first, so "a" and "b" give "a\nb" with
      // none trailing. A cell without a value type becomes text here.
      if (paragraphs_++ > 0) cellText_ += '\n';
      cellText_ += paragraph_;
      cell_.type = CellType::kText;
    } else if (cell_.type == CellType::kError && cellText_.empty()) {
      cellText_ = paragraph_;
    }
  } else if (name == "table-cell" || name == "covered-table-cell") {
    EndCell();
  }
}

void OdsContent::EndCell() {
  inCell_ = false;
  const bool holds =
      cell_.type != CellType::kEmpty && !(cell_.type == CellType::kText && cellText_.empty());
  // Remembered because an empty text is not placed in cells_, yet its row must still be handed
  // over, unlike a row with nothing in it.
  if (cell_.type == CellType::kText && cellText_.empty()) emptyText_ = true;
  if (!holds) {
    // Cells without content only move the position, held at kSheetColumns so that a run to the
    // sheet's edge costs no loop.
    column_ = std::min(column_ + cellRepeats_, kSheetColumns);
    return;
  }
  for (std::size_t k = 0; k < cellRepeats_ && column_ < kSheetColumns; ++k, ++column_)
    cells_.Place(column_, cellText_, cell_);
}

void OdsContent::EndRow() {
  const std::size_t width = cells_.Width();
  if (width == 0 && !emptyText_) return;  // nothing in it, however often it repeats
  // stopped_ is tested again for each copy, since the handler may be what sets it.
  for (std::size_t k = 0; k < rowRepeats_ && row_ + k <= kSheetRows && !stopped_ && !tooLarge_;
       ++k) {
    // a row repeated a million times, each of its cells repeated to the last column, is a
    // small file that would take hours
    if (width > cellsLeft_) {
      tooLarge_ = true;
      return;
    }
    // Each copy of a row is charged its full width against 67,108,864 cells: at a width of 16,384,
    // 4,096 copies fit and the next sets tooLarge_.
    cellsLeft_ -= width;
    handler_(cells_.AsRecord(row_ + k));
  }
}

}  // namespace batch
