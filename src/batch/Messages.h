#pragma once

// What the batch says that is worded for the one who reads it. A failed row's reason is the same
// in every front-end, and goes into the row's Error cell as it is; what a person can do about it
// is said in the front-end's own terms: the command names its options, the page its controls,
// and neither names the other's.
//   Fail(record, "\"1,000\" could be 1 or 1000 ...", Hint::kLocale)
//   // nvcalc-batch: "pay.csv:2: \"1,000\" could be 1 or 1000 ... See --locale."
//   // the page:     "... Choose \"As the calculator shows them\" under \"Figures in the file\"."
//   // the row:      "\"1,000\" could be 1 or 1000 ..." (no pointer)

#include <string>

namespace batch {

// Which control a failed row's message may point at, where a person reads it.
enum class Hint { kNone, kLocale, kDelimiter };

// A front-end's words for its controls, as the hints and refusals point at them.
struct ControlWords {
  std::string locale;     // a sentence: reading amounts in the locale's form
  std::string delimiter;  // a sentence: choosing the separator
  std::string sheet;      // a clause: choosing another worksheet
  std::string csvOutput;  // a clause: writing CSV where a workbook cannot hold the rows
  // a clause: passing a column that looks like an input through as an ordinary one; "{}" stands
  // for the column's name, quoted
  std::string keepColumn;
  std::string taxYear;  // a clause: choosing the tax year
};

// nvcalc-batch's options.
extern const ControlWords kCommandWords;
// The browser page's controls ("Figures in the file", "Separator"), which has no options.
extern const ControlWords kPageWords;

// What to do with text that is not UTF-8, where a workbook is to hold it.
inline constexpr const char* kUnicodeOnly =
    "a workbook holds Unicode text only; save the file as UTF-8";

}  // namespace batch
