#pragma once

// Figures as a reader sees them: rounded to cents as every money field shows them (half away from
// zero, after the 18 significant digits every text of an amount starts from), and the change
// between two of them that a reader checks by subtracting what is shown.
//   ShownCents(34666.666666666664) == 3466667        ShownCents(-0.005) == -1
//   ShownDifference(34666.666666666664, 38833.333333333336) == -4166.66
//   (the exact difference, -4166.666666666672, would show as -4,166.67: a paisa off the figures)

#include <cstdint>
#include <optional>

namespace amount {

// A figure in whole cents as it shows with two decimals; none from 9e16 on, where its cents
// would not fit, and for infinities and NaN.
std::optional<std::int64_t> ShownCents(double figure);

// `a` minus `b`, each as shown with two decimals: the double nearest that many cents. Where
// either has no cents shown (see ShownCents), the exact difference rounded once to double.
double ShownDifference(double a, double b);

}  // namespace amount
