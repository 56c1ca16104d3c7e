/*
 * Tries each amount cell in both number forms and lets the first cell that makes sense in only one
 * of them settle its whole input. ClassifyCell compares the two readings; FormEvidence::See keeps
 * the first one-way verdict with its line and text, which Why quotes back for a message.
 */
#include "batch/NumberForm.h"

#include <fmt/format.h>

#include "amount/CellAmount.h"

namespace batch {
namespace {

// "0.125" would read 125 grouped, but a group of thousands never starts with 0.
bool StartsWithZeroGroup(std::string_view cell) {
  while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
  if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) cell.remove_prefix(1);
  return cell.starts_with("0.");
}

}  // namespace

CellForm ClassifyCell(std::string_view cell) {
  // With neither a point nor a comma in it, a cell cannot tell the forms apart, so "150000" is
  // settled before any parsing.
  if (cell.find_first_of(".,") == std::string_view::npos) return CellForm::kEither;
  const amount::CellAmount machine = amount::ReadCellAmount(cell, {"", ".", 2});
  const amount::CellAmount comma = amount::ReadCellAmount(cell, kDecimalCommaSymbols);
  const bool readsMachine = machine.error.empty();
  // The decimal-comma reading is dropped only where machine form reads the cell too, as another
  // amount: "0.125" is 0.125 against 125, and so ends as kMachineOnly instead of kAmbiguous.
  const bool readsComma = comma.error.empty() && !(readsMachine && StartsWithZeroGroup(cell) &&
                                                   machine.value != comma.value);
  if (readsMachine && readsComma)
    return machine.value == comma.value ? CellForm::kEither : CellForm::kAmbiguous;
  if (readsMachine) return CellForm::kMachineOnly;
  if (readsComma) {
    // "1,000" is one with decimal commas, but a thousand grouped the English way
    const amount::CellAmount english = amount::ReadCellAmount(cell, {",", ".", 2});
    return english.error.empty() && english.value != comma.value ? CellForm::kAmbiguous
                                                                 : CellForm::kDecimalCommaOnly;
  }
  return CellForm::kEither;
}

std::string_view FormName(NumberForm form) {
  return form == NumberForm::kDecimalComma ? "decimal commas and \".\" grouping"
                                           : "a decimal point";
}

void FormEvidence::See(std::string_view cell, std::size_t line) {
  // The first verdict stands: later cells are not even classified, and line_ and cell_ keep naming
  // the cell that decided.
  if (decided_ != NumberForm::kUndecided) return;
  const CellForm form = ClassifyCell(cell);
  if (form != CellForm::kMachineOnly && form != CellForm::kDecimalCommaOnly) return;
  decided_ = form == CellForm::kMachineOnly ? NumberForm::kMachine : NumberForm::kDecimalComma;
  line_ = line;
  cell_.assign(cell);
}

std::string FormEvidence::Why() const {
  if (decided_ == NumberForm::kUndecided) return "";
  return fmt::format("line {} writes {}", line_, amount::QuoteCell(cell_));
}

}  // namespace batch
