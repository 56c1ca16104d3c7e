/*
 * Checks the round trip of a calculation through link text: ShareFragment writes the inputs, the
 * tax year and an optional target or comparison year as key=value pairs, and ReadShareFragment
 * parses them back. A refusal comes back as text in error, while keys that are merely unknown are
 * listed in ignored and do not stop the read. Schedules are compared by address, so the year read
 * must be the very object that FindTaxYear hands out.
 */
#include "form/Share.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tax/TaxYears.h"

namespace {

TEST(ShareFragment, HoldsTheSevenInputsInMachineForm) {
  tax::SalaryFigures figures{};
  figures.MonthlySalary = 150000;
  figures.Eid = 100000;
  // The nearest double is 142857142857142.84375, with neighbours 0.03125 apart, so two decimals
  // are the fewest that read back to it: .8 would land on .8125 instead.
  figures.Gratuity = 1e15 / 7;
  figures.AnnualTax = 123;  // a result is no part of a link
  const tax::Schedule& year = *tax::FindTaxYear("2025-26").schedule;
  const std::string fragment = form::ShareFragment(figures, year);
  EXPECT_EQ(fragment,
            "MonthlySalary=150000&Eid=100000&Performance=0&Leave=0&OverTime=0&Other=0&"
            "Gratuity=142857142857142.84&TaxYear=2025-26");
  // and reads back to the same doubles and year
  const form::SharedInputs read = form::ReadShareFragment(fragment);
  EXPECT_EQ(read.error, "");
  // Inputs are indexed in the order the fragment lists them, MonthlySalary at 0 and Gratuity at 6.
  EXPECT_EQ(read.inputs[0], 150000);
  EXPECT_EQ(read.inputs[6], 1e15 / 7);
  EXPECT_EQ(read.schedule, &year);
  EXPECT_FALSE(read.targetNet) << "the ordinary form's link has no target";
  // the take-home mode's target goes last and reads back
  const std::string takeHome = form::ShareFragment(figures, year, 609916.66);
  EXPECT_TRUE(takeHome.ends_with("&TaxYear=2025-26&TargetNetMonthlySalary=609916.66")) << takeHome;
  // An empty optional never equals a number, so this also proves that a target was read.
  EXPECT_EQ(form::ReadShareFragment(takeHome).targetNet, 609916.66);
  EXPECT_EQ(read.compareWith, nullptr);
  // and the year compared with
  const tax::Schedule& before = *tax::FindTaxYear("2024-25").schedule;
  // std::nullopt fills the target's place, so CompareTaxYear follows TaxYear directly.
  const std::string compared = form::ShareFragment(figures, year, std::nullopt, &before);
  EXPECT_TRUE(compared.ends_with("&TaxYear=2025-26&CompareTaxYear=2024-25")) << compared;
  EXPECT_EQ(form::ReadShareFragment(compared).compareWith, &before);
  EXPECT_EQ(form::ReadShareFragment(compared).schedule, &year);
}

TEST(ShareFragment, ReadsAnyOrderAndCountsMissingInputsZero) {
  const form::SharedInputs read = form::ReadShareFragment("Gratuity=2212000&Eid=1.5e3");
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.inputs, (std::array<double, 7>{0, 1500, 0, 0, 0, 0, 2212000}));
  EXPECT_EQ(read.schedule, &tax::SalarySchedule()) << "a link from before there were years";
  // A single year means the one in which the tax year ends, so TY2019 is 2018-19. The std::string
  // makes this a comparison of characters, not of pointers.
  EXPECT_EQ(form::ReadShareFragment("TaxYear=TY2019&Eid=1").schedule->taxYear,
            std::string("2018-19"));
}

// A later version's key is passed over and said, the rest read.
TEST(ShareFragment, PassesOverAKeyItDoesNotKnow) {
  // The unknown keys stand on both sides of TaxYear, so the year is found only if reading goes on
  // past the first of them.
  const form::SharedInputs read =
      form::ReadShareFragment("MonthlySalary=150000&Zakat=5000&TaxYear=2025-26&Teacher=yes");
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.inputs[0], 150000);
  EXPECT_STREQ(read.schedule->taxYear, "2025-26");
  EXPECT_EQ(form::IgnoredKeysNote(read.ignored),
            "This link also holds \"Zakat\" and \"Teacher\", which this page does not read; the "
            "rest of it was read");
  EXPECT_EQ(form::IgnoredKeysNote({}), "");
}

TEST(ShareFragment, RefusesTheWholeFragmentForOneBadPart) {
  // The error is a part of the expected message, or empty where the fragment must be accepted.
  // Salary and eid_bonus are refused because they resemble an input, unlike Zakat above.
  const struct {
    const char* fragment;
    const char* error;
  } cases[] = {
      {"Eid=1,500", "Eid: \"1,500\" is not an amount"},
      {"Eid=1e", "the exponent has no digits"},
      {"Eid=", ""},  // an empty value counts 0, as an empty cell does
      {"Salary=5", "\"Salary\" is not one of the inputs; it looks like MonthlySalary"},
      {"eid_bonus=5", "it looks like Eid"},
      {"TaxYear=2025-26&CompareTaxYear=2025-26",
       "CompareTaxYear: 2025-26 is the link's own year, and a year is not compared with itself"},
      {"CompareTaxYear=", ""},  // compared with none
      {"Eid", "\"Eid\" is not one of the inputs"},
      {"Eid=1&Eid=2", "Eid is given twice"},
      {"Eid=1e400", "beyond the range"},
      {"TaxYear=2031-32&Eid=1",
       "TaxYear: no schedule for tax year 2031-32; this program holds 2013-14 to 2026-27"},
      {"TaxYear=", "TaxYear: "},
      {"TaxYear=2025-26&TaxYear=2025-26", "TaxYear is given twice"},
      {"TargetNetMonthlySalary=1&TargetNetMonthlySalary=2",
       "TargetNetMonthlySalary is given twice"},
      {"TargetNetMonthlySalary=ten", "TargetNetMonthlySalary: \"ten\" is not an amount"},
      {"CompareTaxYear=1999", "CompareTaxYear: no schedule for tax year 1998-99"},
  };
  EXPECT_EQ(form::LinkRefusal("Eid: ..."),
            "The calculation in this link could not be read: Eid: ...");
  for (const auto& c : cases) {
    const form::SharedInputs read = form::ReadShareFragment(c.fragment);
    // Searching for an empty string succeeds in any text, so acceptance needs an exact comparison.
    if (*c.error == '\0')
      EXPECT_EQ(read.error, "") << c.fragment;
    else
      EXPECT_NE(read.error.find(c.error), std::string::npos) << c.fragment << ": " << read.error;
  }
}

}  // namespace
