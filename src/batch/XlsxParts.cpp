/*
 * Turns a worksheet's XML events into rows, and works out the paths of a workbook's parts. Start
 * resets the row or cell and notes its attributes, Text gathers the value, and at a cell's end
 * EndCell gives it a type and text and places it in cells_. The row's end passes the record to
 * handler_. A shared string or style that cannot be found is told in problem_, which travels with
 * the row.
 */
#include "batch/XlsxParts.h"

#include <fmt/format.h>

#include <optional>

#include "amount/Amount.h"

namespace batch::xlsx {

void SheetHandler::Start(std::string_view name, const char** attributes) {
  if (name == "row") {
    // A row without a number follows the one before it: after row 4 comes row 5.
    row_ = static_cast<std::size_t>(
        Integer(Attribute(attributes, "r")).value_or(static_cast<long>(row_ + 1)));
    cells_.Clear();
    nextColumn_ = 0;
  } else if (name == "c") {
    const char* reference = Attribute(attributes, "r");
    // A cell without a reference stands right after the one before it, which is why EndCell moves
    // nextColumn_ on even for cells it leaves out.
    column_ = reference ? ColumnOf(reference) : nextColumn_;
    const char* type = Attribute(attributes, "t");
    type_ = type ? type : "n";
    style_ = static_cast<std::size_t>(Integer(Attribute(attributes, "s")).value_or(0));
    value_.clear();
    hasValue_ = hasFormula_ = inValue_ = false;
  } else if (name == "v") {
    inValue_ = hasValue_ = true;
  } else if (name == "f") {
    hasFormula_ = true;
  } else if (name == "is") {
    // The value counts as present from here on, though value_ is filled only at the closing tag,
    // from what inline_ has gathered.
    inInline_ = hasValue_ = true;
  } else if (inInline_) {
    inline_.Start(name);
  }
}

void SheetHandler::End(std::string_view name) {
  if (name == "v") {
    inValue_ = false;
  } else if (name == "is") {
    inInline_ = false;
    value_ = inline_.Take();
  } else if (inInline_) {
    inline_.End(name);
  } else if (name == "c") {
    EndCell();
  } else if (name == "row") {
    // A row of nothing but styled, valueless cells is dropped. The record is given problem_ as a
    // view, so it is cleared only after handler_ returns.
    if (cells_.Width() > 0 || emptyText_ || !problem_.empty())
      handler_(cells_.AsRecord(row_, problem_));
    problem_.clear();
    emptyText_ = false;
  }
}

void SheetHandler::Text(std::string_view text) {
  // Appended, since one value may arrive in several pieces; text outside a value or inline string,
  // such as indentation, is ignored.
  if (inValue_) value_.append(text);
  if (inInline_) inline_.Text(text);
}

void SheetHandler::EndCell() {
  nextColumn_ = column_ + 1;
  // ColumnOf gives kSheetColumns for letters past XFD, so such a cell is left out before Place
  // could widen the row for it.
  if (column_ >= kSheetColumns) return;
  SheetCell cell;
  std::string text;
  // a text formula's result may be empty ("" from an IF), which is an empty cell
  if (hasFormula_ && (!hasValue_ || (value_.empty() && type_ != "str"))) {
    cell.type = CellType::kFormulaWithoutValue;
  } else if (!hasValue_) {
    return;  // a cell with a style and nothing else
  } else if (type_ == "s") {
    const std::optional<long> index = Integer(value_.c_str());
    // The index counts from 0, so with 3 strings "2" is the last one and "3" is refused.
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < strings_.size()) {
      text = strings_[static_cast<std::size_t>(*index)];
      cell.type = CellType::kText;
    } else {
      // never text of our own in its place: the row is refused
      problem_ = fmt::format("cell {} refers to shared string {}, which the workbook does not have",
                             CellName(column_, row_), value_);
      return;
    }
  } else if (type_ == "inlineStr" || type_ == "str") {
    text = type_ == "str" ? DecodeEscapes(value_) : value_;
    cell.type = CellType::kText;
  } else if (type_ == "b") {
    cell.type = CellType::kBoolean;
    cell.number = value_ == "1" ? 1 : 0;
    text = value_ == "1" ? "TRUE" : "FALSE";
  } else if (type_ == "e") {
    cell.type = CellType::kError;
    text = value_;
  } else if (type_ == "d") {
    cell.type = CellType::kDate;
    cell.formatId = kNoNumber;
    text = value_;
  } else {
    // Spaces around a number are dropped: " 12 " has start 1 and end 2, which leaves "12". A value
    // of spaces alone counts as no cell.
    const std::size_t start = value_.find_first_not_of(' ');
    const std::size_t end = value_.find_last_not_of(' ');
    const std::string_view digits =
        start == std::string::npos ? "" : std::string_view(value_).substr(start, end - start + 1);
    if (digits.empty()) return;
    const std::optional<double> read = amount::ReadDouble(digits);
    const double number = read.value_or(0);
    if (!read) {
      // What does not read as a number is kept as an error with its raw text, not passed on as 0.
      cell.type = CellType::kError;
      text = value_;
    } else {
      cell.number = number;
      // The style is an index into the formats. Style 0, also the default, is accepted even where
      // the workbook lists no styles.
      if (style_ < styles_.formatOfStyle.size()) {
        cell.formatId = styles_.formatOfStyle[style_];
        if (const auto code = styles_.codes.find(cell.formatId); code != styles_.codes.end())
          cell.formatCode = code->second;
      } else if (style_ != 0) {
        // its style says whether it is a date or an amount: never guessed
        problem_ = fmt::format("cell {} refers to style {}, which the workbook does not have",
                               CellName(column_, row_), style_);
        return;
      }
      // A date format wins over a percent sign. The same 40183 becomes "2010-01-05" under format
      // 14 and "40183" under a plain number format.
      const bool date = IsDateFormat(cell.formatId, cell.formatCode);
      cell.type = date ? CellType::kDate : CellType::kNumber;
      cell.percentage = !date && IsPercentFormat(cell.formatId, cell.formatCode);
      text = date ? DateText(number, date1904_) : NumberText(number);
    }
  }
  if (cell.type == CellType::kText && text.empty()) {
    emptyText_ = true;  // the row is there, if only blank
    // Not placed, so the row grows no wider for it; the flag alone makes the row's end pass it on.
    return;
  }
  cells_.Place(column_, std::move(text), std::move(cell));
}

// A leading slash means a path from the package's root. Otherwise each "../" takes one folder off
// `folder`, which must end in a slash: "xl/worksheets/" with "../styles.xml" gives
// "xl/styles.xml".
std::string Resolve(std::string_view folder, std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string path(folder);
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    // The search starts before the closing slash, which would otherwise be found itself; with no
    // folder left the path stays at the root.
    const std::size_t slash = path.empty() ? std::string::npos : path.rfind('/', path.size() - 2);
    path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  }
  return path + std::string(target);
}

// The slash is kept, as Resolve needs it: "xl/workbook.xml" gives "xl/", and a name without a
// folder gives "".
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and an empty part gives the package's own
// "_rels/.rels".
std::string RelationshipsOf(std::string_view part) {
  return FolderOf(part) + "_rels/" + std::string(part.substr(FolderOf(part).size())) + ".rels";
}

}  // namespace batch::xlsx
