#pragma once

// The monthly tax and the net monthly salary against the monthly salary, from 0 to a range that
// holds the user's salary, drawn as SVG from the calculation itself: every point is computed as
// the fields compute it, and each limit where a year changes its rule (a band's bound, a flat
// step, the minimum, the surcharge's cliff) is computed on both sides, so that a step or a cliff
// shows as the vertical it is. The other year of a comparison is drawn dashed. The same figures
// come as an HTML table for those who do not see the chart, and in a sentence.
//   TaxChart(inputs with MonthlySalary 1,000,000, 2025-26, nullptr, English).svg holds a path
//   of each figure, a dotted line at every band's bound, the cliff at 833,333.33 a month marked
//   "surcharge", and the salary 1,000,000 marked; .table has a row at each limit.

#include <string>

#include "amount/Amount.h"
#include "tax/SalaryFigures.h"
#include "tax/Schedule.h"

namespace explain {

struct Chart {
  std::string svg;      // an <svg> element, its title and description included
  std::string table;    // a <table> element with the same figures at each limit
  std::string summary;  // what the chart shows, in one sentence
  double highest = 0;   // the highest monthly salary drawn
};

// What the chart says in its place where the amounts are beyond what it draws.
inline constexpr const char* kTooLargeToChart =
    "No chart: the amounts are too large to chart; the figures above are the calculation's.";

// `inputs` holds the seven inputs; its monthly salary is the one marked. `other` may be null.
Chart TaxChart(const tax::SalaryFigures& inputs, const tax::Schedule& year,
               const tax::Schedule* other, const amount::NumberSymbols& symbols);

}  // namespace explain
