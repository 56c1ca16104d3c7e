// One net-to-gross search: a year with the surcharge's cliff, a target just below it (which also
// looks for the salaries that fall short again) and an ordinary one.
#include <benchmark/benchmark.h>

#include "solve/SalaryFor.h"
#include "tax/TaxYears.h"

namespace {

void BM_SalaryForNet(benchmark::State& state) {
  const tax::Schedule& year = *tax::FindTaxYear("2025-26").schedule;
  const double target = static_cast<double>(state.range(0)) / 100;
  tax::SalaryFigures extras{};
  extras.Eid = 100'000;
  for (auto _ : state) {
    const solve::Answer answer =
        solve::SalaryFor(solve::Target::kNetMonthlySalary, target, extras, year);
    benchmark::DoNotOptimize(answer.salary);
  }
}
BENCHMARK(BM_SalaryForNet)->Arg(10'000'000)->Arg(60'991'666)->Unit(benchmark::kMicrosecond);

}  // namespace
