/*
 * Tests tax::Calculate, which fills the five output figures from the seven inputs, either in a
 * plain SalaryFigures or through the FigureSet interface. A table fixes the results to the last
 * bit, and two FigureSet doubles show the order of reads and writes and that later steps use what
 * the set hands back. The overflow cases check which outputs are already written when the
 * exception leaves. YearlyExtras is tested on its own at the end.
 */
#include "tax/SalaryFigures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "extended/Extended.h"

namespace {

using tax::Figure;
using tax::SalaryFigures;

struct FiguresCase {
  std::string name;
  SalaryFigures inputs;  // outputs left zero
  // Expected outputs as exact doubles. For Salary50000WithEid the total is 50,000 * 12 + 50,000 =
  // 650,000, the annual tax 5 % of the 250,000 above 400,000 = 12,500, the annual income 637,500
  // and the net salary a twelfth of that, 53,125.
  double totalTaxable, monthlyTax, annualTax, annualIncome, netMonthlySalary;
};
// gtest finds this by argument lookup and prints the name in a failure instead of the raw bytes of
// the struct.
void PrintTo(const FiguresCase& c, std::ostream* os) {
  *os << c.name;
}

class SalaryFiguresTest : public testing::TestWithParam<FiguresCase> {};

TEST_P(SalaryFiguresTest, ComputesEveryOutputToTheBit) {
  const FiguresCase& c = GetParam();
  SalaryFigures f = c.inputs;
  tax::Calculate(f, tax::SalarySchedule());
  EXPECT_EQ(f.TotalTaxable, c.totalTaxable);
  // Compared with ==, without a tolerance. Hexfloat shows a difference in the last bit, which the
  // usual six digits would hide.
  EXPECT_EQ(f.MonthlyTax, c.monthlyTax) << std::hexfloat << f.MonthlyTax;
  EXPECT_EQ(f.AnnualTax, c.annualTax) << std::hexfloat << f.AnnualTax;
  EXPECT_EQ(f.AnnualIncome, c.annualIncome) << std::hexfloat << f.AnnualIncome;
  EXPECT_EQ(f.NetMonthlySalary, c.netMonthlySalary) << std::hexfloat << f.NetMonthlySalary;
}

// Positional, so the arguments must follow the member order of SalaryFigures, with zeros for the
// five outputs. Only the first amount counts twelve times; the six extras are yearly and are added
// once.
SalaryFigures Inputs(double monthly, double eid = 0, double performance = 0, double leave = 0,
                     double overTime = 0, double other = 0, double gratuity = 0) {
  return SalaryFigures{monthly, eid, performance, leave, overTime, other, gratuity, 0, 0, 0, 0, 0};
}

// Hexfloat literals stand where the result has no short decimal form, such as 12,500 / 12. The
// lambda names each test after its case, so the names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SalaryFiguresTest,
    testing::Values(
        FiguresCase{"AllZero", Inputs(0), 0, 0, 0, 0, 0},
        FiguresCase{"Salary30000BelowTaxFree", Inputs(30'000), 360'000, 0, 0, 360'000, 30'000},
        FiguresCase{"Salary50000WithEid", Inputs(50'000, 50'000), 650'000, 0x1.046aaaaaaaaabp+10,
                    12'500, 637'500, 53'125},
        FiguresCase{"AllExtrasButGratuity",
                    Inputs(150'000, 100'000, 200'000, 30'000, 20'000, 10'000), 2'160'000,
                    0x1.0852aaaaaaaabp+14, 203'000, 1'957'000, 0x1.3e85aaaaaaaabp+17},
        FiguresCase{"NegativeSalary", Inputs(-1'000), -12'000, 0, 0, -12'000, -1'000},
        // 82,500.125 is exact; the next two annual taxes fall just below x.xx5
        FiguresCase{"Gratuity1400001", Inputs(0, 0, 0, 0, 0, 0, 1'400'001), 1'400'001,
                    0x1.adb02aaaaaaabp+12, 82'500.125, 1'317'500.875, 0x1.acdfbd5555555p+16},
        FiguresCase{"Gratuity1800001", Inputs(0, 0, 0, 0, 0, 0, 1'800'001), 1'800'001,
                    0x1.6c95733333333p+13, 0x1.1170166666666p+17, 0x1.95460d3333333p+20,
                    0x1.0e2eb37777777p+17},
        FiguresCase{"Gratuity2400003", Inputs(0, 0, 0, 0, 0, 0, 2'400'003), 2'400'003,
                    0x1.3f02d77777777p+14, 0x1.de84433333332p+17, 0x1.070fd3ccccccdp+21,
                    0x1.5ebfc51111111p+17}),
    [](const testing::TestParamInfo<FiguresCase>& info) { return info.param.name; });

// Records every read and write, and answers reads from what was written.
class RecordingSet final : public tax::FigureSet {
 public:
  explicit RecordingSet(SalaryFigures start) : figures_(start) {}
  double Read(Figure f) override {
    // Logged by number, in the same spelling that Op gives the expected entries.
    log.push_back("read " + std::to_string(static_cast<int>(f)));
    return Get(f);
  }
  void Write(Figure f, double amount) override {
    log.push_back("write " + std::to_string(static_cast<int>(f)));
    Get(f) = amount;
  }
  // Reaches a figure by its number, counted from MonthlySalary. This relies on SalaryFigures
  // holding nothing but doubles in the order of the Figure enum; a member moved or inserted in
  // only one of them makes it hit the wrong figure.
  double& Get(Figure f) { return (&figures_.MonthlySalary)[static_cast<int>(f)]; }
  std::vector<std::string> log;

 private:
  SalaryFigures figures_;
};

std::string Op(const char* verb, Figure f) {
  return std::string(verb) + " " + std::to_string(static_cast<int>(f));
}

TEST(CalculateOrder, ReadsInputsInTableOrderAndReadsOutputsBackAfterWritingThem) {
  RecordingSet set(Inputs(50'000, 50'000));
  tax::Calculate(set, tax::SalarySchedule());
  using enum Figure;
  // The reads between the writes show what each step builds on: AnnualTax on MonthlyTax,
  // AnnualIncome on TotalTaxable and AnnualTax, and NetMonthlySalary on TotalTaxable and
  // MonthlyTax. Each is read from the set again, even right after it was written.
  const std::vector<std::string> expected{
      Op("read", MonthlySalary), Op("read", Eid),           Op("read", Performance),
      Op("read", Leave),         Op("read", OverTime),      Op("read", Other),
      Op("read", Gratuity),      Op("write", TotalTaxable), Op("read", TotalTaxable),
      Op("write", MonthlyTax),   Op("read", MonthlyTax),    Op("write", AnnualTax),
      Op("read", TotalTaxable),  Op("read", AnnualTax),     Op("write", AnnualIncome),
      Op("read", TotalTaxable),  Op("read", MonthlyTax),    Op("write", NetMonthlySalary),
  };
  EXPECT_EQ(set.log, expected);
}

// A set that hands back something other than what was written shows that the outputs come from
// reading the set again, not from values kept aside.
TEST(CalculateOrder, LaterStepsUseTheAmountsReadBack) {
  // Only TotalTaxable is changed on its way in: the 1,000,000 from the gratuity is stored as
  // 2,000,000, and the other figures are kept as written.
  class Doubling final : public tax::FigureSet {
   public:
    SalaryFigures f = Inputs(0, 0, 0, 0, 0, 0, 1'000'000);
    double Read(Figure x) override { return (&f.MonthlySalary)[static_cast<int>(x)]; }
    void Write(Figure x, double v) override {
      (&f.MonthlySalary)[static_cast<int>(x)] = x == Figure::TotalTaxable ? 2 * v : v;
    }
  } set;
  tax::Calculate(set, tax::SalarySchedule());
  // taxed as 2,000,000 (band 5: 140,000 + 17.5 % of 200,000), not as the 1,000,000 computed
  EXPECT_EQ(set.f.TotalTaxable, 2'000'000);
  // A tolerance is enough here, since the test asks which total was used and a wrong one would be
  // off by thousands.
  EXPECT_NEAR(set.f.AnnualTax, 175'000, 1e-6);
  EXPECT_NEAR(set.f.AnnualIncome, 1'825'000, 1e-6);
  EXPECT_NEAR(set.f.NetMonthlySalary, 1'825'000.0 / 12, 1e-6);
}

struct OverflowCase {
  std::string name;
  SalaryFigures inputs;
  // True where the total still fits a double and is stored before a later step overflows; false
  // where the total itself does not fit.
  bool totalWritten;
};
void PrintTo(const OverflowCase& c, std::ostream* os) {
  *os << c.name;
}

class OverflowTest : public testing::TestWithParam<OverflowCase> {};

TEST_P(OverflowTest, ThrowsFloatingPointOverflowAndWritesNothingFurther) {
  const OverflowCase& c = GetParam();
  // Marks the outputs before the call, so that any write shows; zero would not do, being a
  // possible result.
  constexpr double kUnwritten = -7;
  SalaryFigures f = c.inputs;
  f.TotalTaxable = f.AnnualTax = f.MonthlyTax = f.AnnualIncome = f.NetMonthlySalary = kUnwritten;
  try {
    tax::Calculate(f, tax::SalarySchedule());
    // Ends the test at once, so the checks on unwritten outputs run only after an exception was
    // caught.
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
  // Checks both directions: the total must be written where the case says so and untouched where
  // it does not.
  EXPECT_EQ(f.TotalTaxable != kUnwritten, c.totalWritten);
  for (double output : {f.MonthlyTax, f.AnnualTax, f.AnnualIncome, f.NetMonthlySalary})
    EXPECT_EQ(output, kUnwritten);
}

constexpr double kMax = std::numeric_limits<double>::max();

// Three cases overflow in the total: kMax / 6 * 12 is twice the largest double, kMax + kMax / 2 is
// one and a half times it, and the negative sum comes to -7 * kMax. In the last two the total is
// exactly kMax or -kMax, which can still be stored, and the overflow follows in the tax steps.
INSTANTIATE_TEST_SUITE_P(
    Totals, OverflowTest,
    testing::Values(OverflowCase{"SalaryTimes12", Inputs(kMax / 6), false},
                    OverflowCase{"SumOfExtras", Inputs(0, kMax, kMax / 2), false},
                    OverflowCase{"NegativeSum", Inputs(-kMax / 2, -kMax), false},
                    OverflowCase{"TotalOfTheLargestDouble", Inputs(0, kMax), true},
                    OverflowCase{"TotalOfMinusTheLargestDouble", Inputs(0, -kMax), true}),
    [](const testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

// The extras run to 2 * kMax, back to kMax and down to kMax / 2. In double the second step would
// already be infinite, so the sum must stay in extended until it is stored as the total.
TEST(CalculateRange, ASumThatOnlyPassesTheDoubleRangeInExtendedStillCompletes) {
  SalaryFigures f = Inputs(0, kMax, kMax, -kMax, -kMax / 2);
  tax::Calculate(f, tax::SalarySchedule());
  EXPECT_EQ(f.TotalTaxable, kMax / 2);
}

}  // namespace

// The extras without the salary or any figure computed from them (the header's example).
TEST(YearlyExtras, SumsTheSixExtrasOnly) {
  tax::SalaryFigures figures{};
  figures.MonthlySalary = 1;
  figures.Eid = 2;
  figures.Gratuity = 3;
  figures.TotalTaxable = 100;
  // Only 2 + 3 count; the salary of 1 and the computed total of 100 would show up in the sum. The
  // other four extras then add 40.
  EXPECT_EQ(tax::YearlyExtras(figures), 5);
  figures.Performance = figures.Leave = figures.OverTime = figures.Other = 10;
  EXPECT_EQ(tax::YearlyExtras(figures), 45);
}
