#pragma once

#include <array>
#include <cstddef>

#include "tax/Schedule.h"

namespace tax {

// The twelve amounts of one calculation: seven inputs (the monthly salary and six yearly extras)
// and five outputs. Amounts are whole currency units; nothing here rounds to cents.
struct SalaryFigures {
  double MonthlySalary;
  double Eid;
  double Performance;
  double Leave;
  double OverTime;
  double Other;
  double Gratuity;
  double TotalTaxable;
  double AnnualTax;
  double MonthlyTax;
  double AnnualIncome;
  double NetMonthlySalary;
};

enum class Figure {
  MonthlySalary,
  Eid,
  Performance,
  Leave,
  OverTime,
  Other,
  Gratuity,
  TotalTaxable,
  AnnualTax,
  MonthlyTax,
  AnnualIncome,
  NetMonthlySalary,
};

// The seven inputs come first, then the five outputs; every list of figures derives from these.
inline constexpr std::size_t kInputCount = static_cast<std::size_t>(Figure::TotalTaxable);
inline constexpr std::size_t kFigureCount = static_cast<std::size_t>(Figure::NetMonthlySalary) + 1;
inline constexpr std::size_t kOutputCount = kFigureCount - kInputCount;

constexpr bool IsInput(Figure figure) {
  return static_cast<std::size_t>(figure) < kInputCount;
}

// The figures from `first` on, `count` of them, in table order.
template <std::size_t count>
constexpr std::array<Figure, count> FiguresFrom(std::size_t first) {
  std::array<Figure, count> figures{};
  for (std::size_t i = 0; i < count; ++i) figures[i] = static_cast<Figure>(first + i);
  return figures;
}
inline constexpr std::array<Figure, kFigureCount> kFigures = FiguresFrom<kFigureCount>(0);
inline constexpr std::array<Figure, kInputCount> kInputs = FiguresFrom<kInputCount>(0);
inline constexpr std::array<Figure, kOutputCount> kOutputs = FiguresFrom<kOutputCount>(kInputCount);

// One amount of a record by its figure.
// The six yearly extras summed, in the order the form lists them: where a total taxable income
// stands in monthly salaries is (total - YearlyExtras) / 12.
//   YearlyExtras({.MonthlySalary = 1, .Eid = 2, .Gratuity = 3}) == 5
double YearlyExtras(const SalaryFigures& figures);

double AmountOf(const SalaryFigures& figures, Figure figure);
double& AmountOf(SalaryFigures& figures, Figure figure);

// Where Calculate reads and writes its amounts: a plain record, or the window's fields.
// An amount written and later read back must read as exactly the double written.
class FigureSet {
 public:
  virtual double Read(Figure figure) = 0;
  virtual void Write(Figure figure, double amount) = 0;

 protected:
  ~FigureSet() = default;
};

// Recomputes the five outputs from the seven inputs, reading and writing one amount at a time
// and reading earlier outputs back from the set, by the yearly schedule given:
//   SalaryFigures f{}; f.Gratuity = 1400001; Calculate(f, SalarySchedule());
//   // f.TotalTaxable == 1400001, f.AnnualTax == 82500.125, f.AnnualIncome == 1317500.875
// Throws ext::FloatingPointOverflow, writing nothing, when the total overflows a double; when
// only the monthly tax's yearly income does (a total of the largest double), TotalTaxable has
// already been written and nothing after it is.
void Calculate(FigureSet& figures, const Schedule& schedule);
void Calculate(SalaryFigures& figures, const Schedule& schedule);

}  // namespace tax
