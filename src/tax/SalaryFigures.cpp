/*
 * Derives yearly and monthly tax amounts from pay inputs through an abstract set of figures, so
 * one sequence serves a plain record, wrapped in an adapter, and other stores alike. Each output
 * is written and then read back for the next, so the order of the steps matters. Arithmetic runs
 * in Extended and is rounded to double at each write.
 */
#include "tax/SalaryFigures.h"

#include "extended/Extended.h"
#include "tax/Schedule.h"

namespace tax {
namespace {

// The enum value is the index, so the table must keep the enum's order; a misplaced entry would
// still compile and swap two amounts.
double SalaryFigures::*Member(Figure figure) {
  static constexpr double SalaryFigures::*kMembers[kFigureCount] = {
      &SalaryFigures::MonthlySalary, &SalaryFigures::Eid,          &SalaryFigures::Performance,
      &SalaryFigures::Leave,         &SalaryFigures::OverTime,     &SalaryFigures::Other,
      &SalaryFigures::Gratuity,      &SalaryFigures::TotalTaxable, &SalaryFigures::AnnualTax,
      &SalaryFigures::MonthlyTax,    &SalaryFigures::AnnualIncome, &SalaryFigures::NetMonthlySalary,
  };
  return kMembers[static_cast<int>(figure)];
}

class RecordSet final : public FigureSet {
 public:
  explicit RecordSet(SalaryFigures& record) : record_(record) {}
  double Read(Figure figure) override { return record_.*Member(figure); }
  void Write(Figure figure, double amount) override { record_.*Member(figure) = amount; }

 private:
  SalaryFigures& record_;
};

}  // namespace

double YearlyExtras(const SalaryFigures& figures) {
  return figures.Eid + figures.Performance + figures.Leave + figures.OverTime + figures.Other +
         figures.Gratuity;
}

double AmountOf(const SalaryFigures& figures, Figure figure) {
  return figures.*Member(figure);
}

double& AmountOf(SalaryFigures& figures, Figure figure) {
  return figures.*Member(figure);
}

void Calculate(FigureSet& set, const Schedule& schedule) {
  using ext::Extended;
  using enum Figure;

  Extended total = Extended(set.Read(MonthlySalary)) * 12.0;
  for (std::size_t i = 1; i < kInputCount; ++i)  // the six yearly extras
    total = total + set.Read(kInputs[i]);
  set.Write(TotalTaxable, total.ToDouble());

  // The monthly tax comes first because the annual tax is twelve times its rounded value. By
  // 2013-14, a total of 1,250,000 gives 5,625 a month and 67,500 a year.
  set.Write(MonthlyTax,
            CalcMonthlyTax((Extended(set.Read(TotalTaxable)) / 12.0).ToDouble(), schedule));
  set.Write(AnnualTax, (Extended(set.Read(MonthlyTax)) * 12.0).ToDouble());
  {
    const double taxable = set.Read(TotalTaxable);
    set.Write(AnnualIncome, (Extended(taxable) - set.Read(AnnualTax)).ToDouble());
  }
  {
    // Starts from a twelfth of the whole total, extras included, not from MonthlySalary.
    const Extended monthlyTaxable = Extended(set.Read(TotalTaxable)) / 12.0;
    set.Write(NetMonthlySalary, (monthlyTaxable - set.Read(MonthlyTax)).ToDouble());
  }
}

void Calculate(SalaryFigures& figures, const Schedule& schedule) {
  RecordSet set(figures);
  Calculate(set, schedule);
}

}  // namespace tax
