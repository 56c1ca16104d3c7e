#include "batch/Batch.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Symbols.h"
#include "field/FieldFormats.h"
#include "tax/SalaryFigures.h"

namespace {

struct Output {
  std::string csv;
  std::string errors;
  std::size_t failures;
};

// Runs the payroll over one CSV text, catching what it writes.
Output RunPayroll(const std::string& csv, batch::Options options = {}) {
  char* outData = nullptr;
  char* errData = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outData, &outSize);
  std::FILE* err = open_memstream(&errData, &errSize);
  std::size_t failures;
  {
    batch::Payroll payroll(options, out, err);
    payroll.RunText(csv, "pay.csv");
    failures = payroll.Failures();
  }
  std::fclose(out);
  std::fclose(err);
  Output result{{outData, outSize}, {errData, errSize}, failures};
  std::free(outData);
  std::free(errData);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct FormCase {
  std::string name;
  std::string salary;  // the MonthlySalary cell
  batch::Options options;
  std::string figures;  // what follows the input columns, Error column included
};
void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(BatchFormTest, ReadsAndWritesEachForm) {
  const FormCase& c = GetParam();
  const Output output = RunPayroll("MonthlySalary\n" + c.salary + "\n", c.options);
  ASSERT_EQ(Lines(output.csv).size(), 2u);
  EXPECT_EQ(Lines(output.csv)[1], c.salary + "," + c.figures);
}

const batch::Options kMachine{};
const batch::Options kExactOut{batch::FigureForm::kExact, false, {"", ".", 2}};
const batch::Options kEnglishWindow{batch::FigureForm::kWindow, true, kEnglish};
const batch::Options kGermanWindow{batch::FigureForm::kWindow, true, kGerman};

INSTANTIATE_TEST_SUITE_P(
    Forms, BatchFormTest,
    testing::Values(
        FormCase{"MachineInteger", "150000", kMachine,
                 "1800000,140000.00,11666.67,1660000.00,138333.33,"},
        FormCase{"MachineDecimalsAndExponent", "1.5e4", kMachine,
                 "180000,0.00,0.00,180000.00,15000.00,"},
        FormCase{"MachineNegativeHasAMinus", "-1000", kMachine,
                 "-12000,0.00,0.00,-12000.00,-1000.00,"},
        FormCase{"MachineRoundsAsTheWindow", "200000.25", kMachine,
                 "2400003,245000.52,20416.71,2155002.48,179583.54,"},
        FormCase{"MachineHugeIsScientific", "1e20", kMachine,
                 "1.2E21,3.59999999999999E20,2.99999999999999E19,8.40000000000001E20,"
                 "7.00000000000001E19,"},
        FormCase{"MachineRefusesGrouping", "\"1,000\"", kMachine,
                 ",,,,,\"MonthlySalary: \"\"1,000\"\" is not an amount\""},
        FormCase{"MachineRefusesTheGermanDecimal", "\"12,5\"", kMachine,
                 ",,,,,\"MonthlySalary: \"\"12,5\"\" is not an amount\""},
        FormCase{"ExactIsTheShortestRoundTrip", "200000.25", kExactOut,
                 "2400003,245000.52499999997,20416.710416666665,2155002.475,179583.53958333333,"},
        FormCase{"EnglishWindowTexts", "\"-1,000\"", kEnglishWindow,
                 "\"-12,000\",0.00,0.00,\"(12,000.00)\",\"(1,000.00)\","},
        FormCase{"GermanWindowTexts", "\"1.234.567,5\"", kGermanWindow,
                 "14.814.810,\"3.769.443,00\",\"314.120,25\",\"11.045.367,00\",\"920.447,25\","},
        FormCase{"GermanRefusesTwoDecimals", "\"12,5,6\"", kGermanWindow,
                 ",,,,,\"MonthlySalary: \"\"12,5,6\"\" is not an amount\""}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// For a table of records, --exact gives Calculate's doubles to the bit and --locale the window's
// texts.
TEST(BatchFigures, AreTheCoresToTheBitAndTheWindowsTexts) {
  const tax::SalaryFigures records[] = {
      {150000, 100000, 200000, 30000, 20000, 10000, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 1400001, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 1800001, 0, 0, 0, 0, 0},
      {33333.33, 0.01, 7, 0, -5, 0, 959715.39 - 399999.96, 0, 0, 0, 0, 0},
      {583333.4, 0, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, 0},
      {1e15 / 7, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0},
  };
  std::string csv = "MonthlySalary,Eid,Performance,Leave,OverTime,Other,Gratuity\n";
  for (const tax::SalaryFigures& r : records) {
    for (double input :
         {r.MonthlySalary, r.Eid, r.Performance, r.Leave, r.OverTime, r.Other, r.Gratuity}) {
      char digits[32];
      csv.append(digits, std::to_chars(digits, digits + 32, input).ptr).push_back(',');
    }
    csv.back() = '\n';
  }
  const std::vector<std::string> exact = Lines(RunPayroll(csv, kExactOut).csv);
  batch::Options english = kEnglishWindow;
  english.windowInput = false;  // machine input, window output
  const std::vector<std::string> shown = Lines(RunPayroll(csv, english).csv);
  ASSERT_EQ(exact.size(), std::size(records) + 1);
  for (std::size_t i = 0; i < std::size(records); ++i) {
    SCOPED_TRACE(i);
    tax::SalaryFigures expected = records[i];
    tax::Calculate(expected);
    std::istringstream exactCells(exact[i + 1]);
    std::string cell;
    for (int skip = 0; skip < 7; ++skip) std::getline(exactCells, cell, ',');
    std::string windowTexts;
    for (int k = 7; k < 12; ++k) {  // TotalTaxable to NetMonthlySalary, as the columns stand
      const auto figure = static_cast<tax::Figure>(k);
      const double value = tax::AmountOf(expected, figure);
      std::getline(exactCells, cell, ',');
      double read = 0;
      std::from_chars(cell.data(), cell.data() + cell.size(), read);
      EXPECT_EQ(read, value) << std::hexfloat << value << " from " << cell;
      const std::string text = amount::FormatAmount(value, field::DisplayFormat(figure), kEnglish);
      windowTexts += text.find(',') != std::string::npos ? "\"" + text + "\"," : text + ",";
    }
    EXPECT_NE(shown[i + 1].find(windowTexts), std::string::npos) << shown[i + 1];
  }
}

TEST(BatchInput, RealCsvPassesThroughAndEveryRecordGetsItsRow) {
  const std::string csv =
      "\xEF\xBB\xBF"
      "Id,Name,monthlysalary,GRATUITY\r\n"
      "1,\"Doe, \"\"JJ\"\"\r\nSecond line\",1000,\r\n"
      "\r\n"
      "2,Short\r\n"
      "3,Bad,12x,0\r\n"
      "4,Big,1.7e308,1.7e308\r\n"
      "5,Long,1,2,3\r\n"
      "6,\"Open,7\n";
  const Output output = RunPayroll(csv);
  const std::string header =
      "Id,Name,monthlysalary,GRATUITY,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
      "NetMonthlySalary,Error";
  EXPECT_EQ(output.csv,
            header +
                "\n"
                "1,\"Doe, \"\"JJ\"\"\r\nSecond line\",1000,,12000,0.00,0.00,12000.00,1000.00,\n"
                "2,Short,,,0,0.00,0.00,0.00,0.00,\n"
                "3,Bad,12x,0,,,,,,\"MonthlySalary: \"\"12x\"\" is not an amount\"\n"
                "4,Big,1.7e308,1.7e308,,,,,,the total taxable income is too large: "
                "Floating point overflow\n"
                "5,Long,1,2,,,,,,5 fields where the header has 4; the extra fields are left out\n"
                "6,\"Open,7\n\",,,,,,,,a quote opened on line 9 is never closed; the record runs "
                "to the end of the input\n");
  EXPECT_EQ(output.failures, 4u);
  EXPECT_EQ(output.errors,
            "pay.csv:6: MonthlySalary: \"12x\" is not an amount\n"
            "pay.csv:7: the total taxable income is too large: Floating point overflow\n"
            "pay.csv:8: 5 fields where the header has 4; the extra fields are left out\n"
            "pay.csv:9: a quote opened on line 9 is never closed; the record runs to the end "
            "of the input\n");
}

TEST(BatchInput, MissingColumnsCountZero) {
  const Output output = RunPayroll("Name\nAmina\n");
  EXPECT_EQ(Lines(output.csv)[1], "Amina,0,0.00,0.00,0.00,0.00,");
}

}  // namespace
