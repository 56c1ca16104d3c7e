#include "form/Share.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ShareFragment, HoldsTheSevenInputsInMachineForm) {
  tax::SalaryFigures figures{};
  figures.MonthlySalary = 150000;
  figures.Eid = 100000;
  figures.Gratuity = 1e15 / 7;
  figures.AnnualTax = 123;  // a result is no part of a link
  const std::string fragment = form::ShareFragment(figures);
  EXPECT_EQ(fragment,
            "MonthlySalary=150000&Eid=100000&Performance=0&Leave=0&OverTime=0&Other=0&"
            "Gratuity=142857142857142.84");
  // and reads back to the same doubles
  const form::SharedInputs read = form::ReadShareFragment(fragment);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.inputs[0], 150000);
  EXPECT_EQ(read.inputs[6], 1e15 / 7);
}

TEST(ShareFragment, ReadsAnyOrderAndCountsMissingInputsZero) {
  const form::SharedInputs read = form::ReadShareFragment("Gratuity=2212000&Eid=1.5e3");
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.inputs, (std::array<double, 7>{0, 1500, 0, 0, 0, 0, 2212000}));
}

TEST(ShareFragment, RefusesTheWholeFragmentForOneBadPart) {
  const struct {
    const char* fragment;
    const char* error;
  } cases[] = {
      {"Eid=1,500", "Eid: \"1,500\" is not an amount"},
      {"Eid=1e", "the exponent has no digits"},
      {"Eid=", ""},  // an empty value counts 0, as an empty cell does
      {"Salary=5", "\"Salary\" is not one of the inputs"},
      {"Eid", "\"Eid\" is not one of the inputs"},
      {"Eid=1&Eid=2", "Eid is given twice"},
      {"Eid=1e400", "beyond the range"},
  };
  for (const auto& c : cases) {
    const form::SharedInputs read = form::ReadShareFragment(c.fragment);
    if (*c.error == '\0')
      EXPECT_EQ(read.error, "") << c.fragment;
    else
      EXPECT_NE(read.error.find(c.error), std::string::npos) << c.fragment << ": " << read.error;
  }
}

}  // namespace
