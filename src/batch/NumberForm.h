#pragma once

// Which way a payroll file writes its amounts when no locale is given: with a decimal point and
// no grouping (machine form), or with decimal commas and "." grouping, as spreadsheets export
// them across much of Europe. A cell that reads only one way decides its file; a cell that reads
// both ways as different amounts ("150.000": 150 or 150,000; "1,000": one or a thousand) waits
// for one that decides. The separator between the cells decides nothing: ";" is written by
// exports with either form. Never a guess: where nothing decides, such a cell is refused.
//   ClassifyCell("150.000,50") == CellForm::kDecimalCommaOnly
//   ClassifyCell("150.000") == CellForm::kAmbiguous     ClassifyCell("1.5") == kMachineOnly
//   ClassifyCell("150000") == CellForm::kEither          ClassifyCell("0.125") == kMachineOnly
//   FormEvidence evidence;
//   evidence.See("150.000", 2);     // Decided() == kUndecided
//   evidence.See("64.000,50", 3);   // Decided() == kDecimalComma
//   evidence.Why() == "line 3 writes \"64.000,50\""

#include <cstddef>
#include <string>
#include <string_view>

#include "amount/Amount.h"

namespace batch {

inline const amount::NumberSymbols kDecimalCommaSymbols{".", ",", 2};

enum class NumberForm { kUndecided, kMachine, kDecimalComma };

enum class CellForm {
  kEither,            // the same amount both ways, or no amount either way: decides nothing
  kMachineOnly,       // "1.5", "150000.50", "0.125"
  kDecimalCommaOnly,  // "150.000,50", "1.500.000", "150000,50"
  kAmbiguous,         // "150.000": 150 with a decimal point, 150,000 grouped; "1,000": one
                      // with a decimal comma, a thousand grouped the English way
};

CellForm ClassifyCell(std::string_view cell);

// The form's name in a message: "a decimal point" or "decimal commas and \".\" grouping".
std::string_view FormName(NumberForm form);

// What an input's cells have said of its form so far.
class FormEvidence {
 public:
  // Takes one amount cell of the input's line `line`; the first cell that reads one way only
  // decides.
  void See(std::string_view cell, std::size_t line);
  // The form a cell decided, or kUndecided.
  NumberForm Decided() const { return decided_; }
  // The form where no cell decides: machine form, where a cell that reads both ways is refused.
  static NumberForm Undecided() { return NumberForm::kMachine; }
  // Why the input is read in its form, for a message: the cell that decided it; "" where none did.
  std::string Why() const;

 private:
  NumberForm decided_ = NumberForm::kUndecided;
  std::size_t line_ = 0;
  std::string cell_;  // the cell that decided
};

}  // namespace batch
