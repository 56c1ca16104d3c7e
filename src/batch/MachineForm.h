#pragma once

// The batch's machine form of amounts, shared by its reading and its writing: no grouping, "."
// as the decimal character, a plain "-"; and how much a row gathers before it is written out.
//   MachineFormat(tax::Figure::TotalTaxable) == "0;-0;0"
//   MachineFormat(tax::Figure::AnnualTax) == "0.00;-0.00"

#include <cstddef>
#include <string_view>

#include "amount/Amount.h"
#include "form/FieldFormats.h"
#include "tax/SalaryFigures.h"

namespace batch {

inline const amount::NumberSymbols kMachineSymbols{"", ".", 2};

// The window's rounding with machine characters.
inline const char* MachineFormat(tax::Figure figure) {
  return std::string_view(form::DisplayFormat(figure)) == form::kIntegerFormat ? "0;-0;0"
                                                                               : "0.00;-0.00";
}

// Output gathered up to this many bytes is written out at once; a longer field goes on its own.
inline constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace batch
