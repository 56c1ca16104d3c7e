#include "batch/Batch.h"
#include "batch/Columns.h"
#include "batch/NumberForm.h"
#include "batch/Utf16.h"
#include "batch/XlsxReader.h"
#include "batch/XlsxWriter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Symbols.h"
#include "form/FieldFormats.h"
#include "tax/SalaryFigures.h"
#include "tax/TaxYears.h"

namespace {

struct Output {
  std::string csv;
  std::string errors;
  std::size_t failures;
  batch::Outcome outcome;
  std::string problem;  // why the input was refused
};

// Runs the payroll over one CSV text, catching what it writes.
Output RunPayroll(const std::string& csv, batch::Options options = {}) {
  char* outData = nullptr;
  char* errData = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outData, &outSize);
  std::FILE* err = open_memstream(&errData, &errSize);
  std::size_t failures;
  batch::Outcome outcome;
  std::string problem;
  {
    batch::Payroll payroll(options, out, err);
    outcome = payroll.RunText(csv, "pay.csv");
    failures = payroll.Failures();
    problem = payroll.Problem();
  }
  std::fclose(out);
  std::fclose(err);
  Output result{{outData, outSize}, {errData, errSize}, failures, outcome, problem};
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

batch::Options With(batch::FigureForm output, bool windowInput, amount::NumberSymbols symbols) {
  batch::Options options;
  options.output = output;
  options.windowInput = windowInput;
  options.symbols = std::move(symbols);
  return options;
}

struct FormCase {
  std::string name;
  std::string salary;  // the MonthlySalary cell
  batch::Options options;
  std::string figures;  // what follows the input columns, Error and TaxYear included
};
void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(BatchFormTest, ReadsAndWritesEachForm) {
  const FormCase& c = GetParam();
  const Output output = RunPayroll("MonthlySalary\n" + c.salary + "\n", c.options);
  ASSERT_EQ(Lines(output.csv).size(), 2u) << output.csv;
  EXPECT_EQ(Lines(output.csv)[1], c.salary + "," + c.figures);
}

const batch::Options kMachine{};
const batch::Options kExactOut = With(batch::FigureForm::kExact, false, kNoGrouping);
const batch::Options kEnglishWindow = With(batch::FigureForm::kWindow, true, kEnglish);
const batch::Options kGermanWindow = With(batch::FigureForm::kWindow, true, kGerman);

INSTANTIATE_TEST_SUITE_P(
    Forms, BatchFormTest,
    testing::Values(
        FormCase{"MachineInteger", "150000", kMachine,
                 "1800000,140000.00,11666.67,1660000.00,138333.33,,2013-14"},
        FormCase{"MachineDecimalsAndExponent", "1.5e4", kMachine,
                 "180000,0.00,0.00,180000.00,15000.00,,2013-14"},
        FormCase{"MachineNegativeHasAMinus", "-1000", kMachine,
                 "-12000,0.00,0.00,-12000.00,-1000.00,,2013-14"},
        FormCase{"MachineRoundsAsTheWindow", "200000.25", kMachine,
                 "2400003,245000.52,20416.71,2155002.48,179583.54,,2013-14"},
        FormCase{"MachineHugeIsScientific", "1e20", kMachine,
                 "1.2E21,3.59999999999999E20,2.99999999999999E19,8.40000000000001E20,"
                 "7.00000000000001E19,,2013-14"},
        FormCase{"MachineRefusesGrouping", "\"1,000\"", kMachine,
                 ",,,,,\"MonthlySalary: \"\"1,000\"\" could be 1 with a decimal comma or 1000 "
                 "grouped in thousands with \"\",\"\", and no amount of this file decides which: "
                 "write the amount meant without grouping\","},
        FormCase{"ExactIsTheShortestRoundTrip", "200000.25", kExactOut,
                 "2400003,245000.52499999997,20416.710416666665,2155002.475,179583.53958333333,,"
                 "2013-14"},
        FormCase{"EnglishWindowTexts", "\"-1,000\"", kEnglishWindow,
                 "\"-12,000\",0.00,0.00,\"(12,000.00)\",\"(1,000.00)\",,2013-14"},
        FormCase{
            "GermanWindowTexts", "\"1.234.567,5\"", kGermanWindow,
            "14.814.810,\"3.769.443,00\",\"314.120,25\",\"11.045.367,00\",\"920.447,25\",,2013-14"},
        FormCase{"GermanRefusesTwoDecimals", "\"12,5,6\"", kGermanWindow,
                 ",,,,,\"MonthlySalary: \"\"12,5,6\"\" is not an amount: it holds other "
                 "characters than an amount's\","}),
    [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// For a table of records, --exact gives Calculate's doubles to the bit and --locale the window's
// texts.
TEST(Payroll, HeaderExample) {
  const Output out = RunPayroll("Id,MonthlySalary\n7,150000\n8,abc\n");
  EXPECT_EQ(out.outcome, batch::Outcome::kRead);
  EXPECT_EQ(out.csv,
            "Id,MonthlySalary,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,"
            "Error,TaxYear\n"
            "7,150000,1800000,140000.00,11666.67,1660000.00,138333.33,,2013-14\n"
            "8,abc,,,,,,\"MonthlySalary: \"\"abc\"\" is not an amount: it holds other characters "
            "than an amount's\",\n");
  EXPECT_EQ(out.errors,
            "pay.csv:3: MonthlySalary: \"abc\" is not an amount: it holds other characters than an "
            "amount's\n");
  EXPECT_EQ(out.failures, 1u);
}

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
    tax::Calculate(expected, tax::SalarySchedule());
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
      const std::string text = amount::FormatAmount(value, form::DisplayFormat(figure), kEnglish);
      windowTexts += text.find(',') != std::string::npos ? "\"" + text + "\"," : text + ",";
    }
    EXPECT_NE(shown[i + 1].find(windowTexts), std::string::npos) << shown[i + 1];
  }
}

// Every record keeps its own row, in place: faulty quoting, missing cells, amounts that are
// none and overflows become error rows, and no record swallows the ones after it.
TEST(BatchInput, EveryRecordGetsItsOwnRowInPlace) {
  const std::string csv =
      "\xEF\xBB\xBF"
      "Id,Name,monthlysalary,GRATUITY\r\n"
      "1,\"Doe, \"\"JJ\"\"\r\nSecond line\",1000,\r\n"
      "\r\n"
      "2,Short\r\n"
      "3,Bad,12x,0\r\n"
      "4,Big,1.7e308,1.7e308\r\n"
      "5,Long,1,2,3\r\n"
      "6,\"Ali\" Khan,150000,\r\n"
      "7,Ali \"AK\" Khan,150000,\r\n"
      "8,Fine,2000,\r\n"
      "9,\"Open,7\n"
      "10,After,3000,\n";
  const Output output = RunPayroll(csv);
  const std::string header =
      "Id,Name,monthlysalary,GRATUITY,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
      "NetMonthlySalary,Error,TaxYear";
  EXPECT_EQ(
      output.csv,
      header +
          "\n"
          "1,\"Doe, \"\"JJ\"\"\r\nSecond line\",1000,,12000,0.00,0.00,12000.00,1000.00,,2013-14\n"
          "2,Short,,,,,,,,2 fields where the header has 4: there is no cell for "
          "MonthlySalary,\n"
          "3,Bad,12x,0,,,,,,\"MonthlySalary: \"\"12x\"\" is not an amount: it holds other "
          "characters than an amount's\",\n"
          "4,Big,1.7e308,1.7e308,,,,,,the total taxable income is too large: "
          "Floating point overflow,\n"
          "5,Long,1,2,,,,,,5 fields where the header has 4; the extra fields are left out,\n"
          "6,,,,,,,,,text after a closing quote on line 9: the row keeps the cells before "
          "it,\n"
          "7,,,,,,,,,a quote inside a field that does not begin with one on line 10: the "
          "row keeps the cells before it,\n"
          "8,Fine,2000,,24000,0.00,0.00,24000.00,2000.00,,2013-14\n"
          "9,,,,,,,,,\"a quote that is never closed in this record: its row keeps the cells "
          "before it, and its lines after line 12 are read again as records of their own\",\n"
          "10,After,3000,,36000,0.00,0.00,36000.00,3000.00,,2013-14\n");
  EXPECT_EQ(output.failures, 7u);
  EXPECT_EQ(output.outcome, batch::Outcome::kRead);
  EXPECT_EQ(Lines(output.errors).size(), 7u);
  EXPECT_EQ(Lines(output.errors)[0],
            "pay.csv:5: 2 fields where the header has 4: there is no cell for MonthlySalary");
}

// A line of bare separators (a spreadsheet's export of empty rows) is no employee: it gives no
// row and no figures, wherever it stands (above the header too), and the input says how many it
// skipped.
TEST(BatchInput, BlankRowsAreSkippedAndCounted) {
  const Output output =
      RunPayroll(",,\nId,Name,MonthlySalary\nK1,real,64000\n,,\n\n,\nK2,x,\nK3\n");
  EXPECT_EQ(output.csv,
            "Id,Name,MonthlySalary,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
            "NetMonthlySalary,Error,TaxYear\n"
            "K1,real,64000,768000,19300.00,1608.33,748700.00,62391.67,,2013-14\n"
            "K2,x,,0,0.00,0.00,0.00,0.00,,2013-14\n"
            "K3,,,,,,,,1 field where the header has 3: there is no cell for MonthlySalary,\n");
  EXPECT_EQ(Lines(output.errors).back(), "pay.csv: 3 blank rows skipped: no employee, no figures");
  EXPECT_EQ(output.failures, 1u);
}

// "150.000" is 150 in machine form and 150,000 as a German spreadsheet exports it: without a
// way to tell, the row fails rather than take the smaller figure.
TEST(BatchInput, AnAmountThatReadsAsThousandsGroupedFailsItsRow) {
  const Output output = RunPayroll(
      "Id,MonthlySalary,Eid\n1,150.000,\n2,-1.500,\n3,1.50,1500.000\n4,150.0000,0.125\n");
  const std::vector<std::string> lines = Lines(output.csv);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1],
            "1,150.000,,,,,,,\"MonthlySalary: \"\"150.000\"\" could be 150 or 150000: in machine "
            "form \"\".\"\" is a decimal point, never a thousands separator; write the amount "
            "meant without grouping\",");
  EXPECT_NE(lines[2].find("\"\"-1.500\"\" could be -1.5 or -1500"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "3,1.50,1500.000,1518,0.00,0.00,1518.00,126.50,,2013-14");
  EXPECT_EQ(lines[4].substr(0, 26), "4,150.0000,0.125,1800,0.00");
  EXPECT_EQ(output.failures, 2u);
  EXPECT_EQ(batch::ThousandsGroupedReading("150.000"), "150000");
  EXPECT_EQ(batch::ThousandsGroupedReading("1.50"), std::nullopt);
  EXPECT_EQ(batch::ThousandsGroupedReading("0.125"), std::nullopt);

  // with the locale's symbols the same text is what it says
  const Output german =
      RunPayroll("Id;MonthlySalary\n1;150.000\n", With(batch::FigureForm::kWindow, true, kGerman));
  EXPECT_EQ(german.failures, 0u);
  EXPECT_NE(german.csv.find("1;150.000;1.800.000;"), std::string::npos) << german.csv;
}

// No locale given, a file's amounts are read with decimal commas where a cell decides it (one
// that reads only that way), never for the separator alone; a cell that reads both ways as
// different amounts waits for what decides, and nothing is read the other way silently.
TEST(BatchInput, DecimalCommasAreReadWhereTheFileDecidesThem) {
  struct Case {
    std::string csv;
    std::vector<std::string> rows;  // each row's MonthlySalary cell to its TotalTaxable
    std::string note;               // what the errors say last
  };
  const Case cases[] = {
      // ";" between the cells decides nothing: "1,000" is one or a thousand, and "150.000"
      // 150 or 150,000, and nothing in the file says which
      {"Id;MonthlySalary;Eid\n1;150000;1,000\n2;150.000;\n",
       {"1;150000;1,000;;;;;;\"Eid: \"\"1,000\"\" could be 1 with a decimal comma or 1000 "
        "grouped in thousands with \"\",\"\"",
        "2;150.000;;;;;;;\"MonthlySalary: \"\"150.000\"\" could be 150 or 150000"},
       "pay.csv:3: MonthlySalary: \"150.000\" could be 150 or 150000: in machine form \".\" is "
       "a decimal point, never a thousands separator; write the amount meant without grouping "
       "See --locale."},
      // a German export where one amount decides
      {"Id;MonthlySalary;Eid\n1;150.000;\n2;64.000;1.000,50\n",
       {"1;150.000;;1800000;", "2;64.000;1.000,50;769001;"},
       "pay.csv: amounts read with decimal commas and \".\" grouping, as line 3 writes "
       "\"1.000,50\""},
      // the cell that decides comes after rows that waited for it; a later one written the
      // other way fails
      {"Id,MonthlySalary\n1,150.000\n2,\"64.000,50\"\n3,1.500.000\n4,1.5\n",
       {"1,150.000,1800000,", "2,\"64.000,50\",768006,", "3,1.500.000,18000000,",
        "4,1.5,,,,,,\"MonthlySalary: \"\"1.5\"\" is written with a decimal point, where this file "
        "writes its amounts with decimal commas and \"\".\"\" grouping: line 3 writes "
        "\"\"64.000,50\"\"\""},
       "pay.csv: amounts read with decimal commas and \".\" grouping, as line 3 writes "
       "\"64.000,50\""},
      // a decimal point decides the other way, even in a file separated by ";"
      {"Id;MonthlySalary\n1;150.000\n2;0.125\n3;150.000,50\n",
       {"1;150.000;;", "2;0.125;2;", "3;150.000,50;;"},
       "pay.csv:4: MonthlySalary: \"150.000,50\" is written with decimal commas and \".\" "
       "grouping, where this file writes its amounts with a decimal point: line 3 writes "
       "\"0.125\" See --locale."},
  };
  for (const Case& c : cases) {
    const Output output = RunPayroll(c.csv);
    const std::vector<std::string> lines = Lines(output.csv);
    ASSERT_EQ(lines.size(), c.rows.size() + 1) << c.csv;
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(lines[i + 1].substr(0, c.rows[i].size()), c.rows[i]) << c.csv;
    EXPECT_EQ(Lines(output.errors).back(), c.note) << c.csv;
  }
  EXPECT_EQ(batch::ClassifyCell("150.000,50"), batch::CellForm::kDecimalCommaOnly);
  EXPECT_EQ(batch::ClassifyCell("150000,5"), batch::CellForm::kDecimalCommaOnly);
  EXPECT_EQ(batch::ClassifyCell("-1.500"), batch::CellForm::kAmbiguous);
  EXPECT_EQ(batch::ClassifyCell("1,000"), batch::CellForm::kAmbiguous);
  EXPECT_EQ(batch::ClassifyCell("1.5"), batch::CellForm::kMachineOnly);
  EXPECT_EQ(batch::ClassifyCell("0.125"), batch::CellForm::kMachineOnly);
  EXPECT_EQ(batch::ClassifyCell("0.000"), batch::CellForm::kEither);
  EXPECT_EQ(batch::ClassifyCell("150000"), batch::CellForm::kEither);
  batch::FormEvidence evidence;  // the header's example
  evidence.See("150.000", 2);
  EXPECT_EQ(evidence.Decided(), batch::NumberForm::kUndecided);
  evidence.See("64.000,50", 3);
  EXPECT_EQ(evidence.Decided(), batch::NumberForm::kDecimalComma);
  EXPECT_EQ(evidence.Why(), "line 3 writes \"64.000,50\"");
}

// A cell of blanks is an empty one; a negative amount is computed as it stands, but said, on
// the errors and in the summary: a negative bonus silently cancels the salary beside it.
TEST(BatchInput, BlankCellsAreEmptyAndNegativeAmountsAreSaid) {
  batch::Options options;
  std::FILE* sink = std::fopen("/dev/null", "w");
  const Output output = RunPayroll("Id,MonthlySalary,Eid\n1,150000,  \n2,150000,-1800000\n");
  EXPECT_EQ(output.failures, 0u) << output.csv;
  EXPECT_EQ(Lines(output.csv)[1].substr(0, 22), "1,150000,\"  \",1800000,");
  EXPECT_EQ(Lines(output.csv)[2].substr(0, 21), "2,150000,-1800000,0,0");
  EXPECT_EQ(Lines(output.errors),
            (std::vector<std::string>{"pay.csv:3: Eid is negative (-1800000): computed as it is; "
                                      "check it"}));
  batch::Payroll payroll(options, sink, sink);
  payroll.RunText("MonthlySalary\n-5\n-6\n", "pay.csv");
  EXPECT_EQ(Lines(batch::RunSummary(payroll, options, kEnglish))[2],
            "2 rows computed with a negative amount as it stands: check them.");
  std::fclose(sink);
}

// The figures of an earlier run are computed again in place; a TaxYear column before them is the
// input's own, and a column of such a name elsewhere refuses the header.
TEST(BatchInput, FiguresOfAnEarlierRunAreComputedAgainNotAppendedTwice) {
  const Output again = RunPayroll(
      "Id,MonthlySalary,TaxYear,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,"
      "Error\n1,100000,2025-26,5,5,5,5,5,\n2,100000,2013-14,1,1,1,1,1\n");
  EXPECT_EQ(again.csv,
            "Id,MonthlySalary,TaxYear,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
            "NetMonthlySalary,Error\n"
            "1,100000,2025-26,1200000,6000.00,500.00,1194000.00,99500.00,\n"
            "2,100000,2013-14,1200000,62500.00,5208.33,1137500.00,94791.67,\n");
  EXPECT_EQ(again.failures, 0u);
  EXPECT_NE(again.errors.find("columns 4 to 9"), std::string::npos) << again.errors;

  const Output refused = RunPayroll("Id,AnnualTax,MonthlySalary\n1,5,100\n");
  EXPECT_EQ(refused.outcome, batch::Outcome::kRefused);
  EXPECT_EQ(refused.csv, "");
}

TEST(BatchOutput, TextThatASpreadsheetWouldRunAsAFormula) {
  EXPECT_TRUE(batch::StartsLikeFormula("=HYPERLINK(\"x\")"));
  for (const char* formula : {"+cmd", "-1", "@SUM(A1)", "\tx", "\rx"})
    EXPECT_TRUE(batch::StartsLikeFormula(formula)) << formula;
  for (const char* text : {"Amina", "", " =1", "'=1"}) EXPECT_FALSE(batch::StartsLikeFormula(text));
}

// An input without a line end (a binary file, a text without line breaks) is refused once more
// has been read than any header holds, not held whole and compared cell by cell with every name.
TEST(BatchInput, AnInputWhoseFirstLineNeverEndsIsRefusedEarly) {
  // (one of NUL bytes is refused as no text: UnreadableEncodingsAreNamed)
  const Output output = RunPayroll(std::string(5 << 20, 'a'));
  EXPECT_EQ(output.outcome, batch::Outcome::kRefused);
  EXPECT_EQ(output.problem,
            "no header line ends within its first 4 MiB: it is no payroll (a file without line "
            "ends, or not text at all?)");
  EXPECT_EQ(output.csv, "");
  // a header after blank lines, and one a little long, are still headers
  EXPECT_EQ(RunPayroll(std::string(1000, '\n') + "Id," + std::string(300000, 'x') +
                       ",MonthlySalary\n1,,5\n")
                .failures,
            0u);
}

// Titles above the header (a payroll's name, a company's, a group of columns) are skipped and
// said to be; a row that looks like data or like a header with a typo never is.
TEST(BatchInput, TitleRowsAboveTheHeaderAreSkipped) {
  const Output titled = RunPayroll(
      "March 2014 payroll\nNV Example Ltd\n,Allowances,\nId,MonthlySalary,Eid\n1,100000,5\n");
  EXPECT_EQ(Lines(titled.csv).size(), 2u);
  EXPECT_EQ(Lines(titled.csv)[1],
            "1,100000,5,1200005,62500.50,5208.38,1137504.50,94792.04,,2013-14");
  EXPECT_EQ(titled.errors, "pay.csv: lines 1 to 3 above the header skipped, as titles\n");

  std::string long_titles;
  for (int i = 0; i < 20; ++i) long_titles += "Title\n";
  for (const std::string& refused :
       {std::string("Id,MonthlySalry\nId,MonthlySalary\n1,5\n"),  // a typo, not a title
        std::string("7,Amina,150000\nId,MonthlySalary\n1,5\n"),   // data without its header
        long_titles + "Id,MonthlySalary\n1,5\n"}) {
    const Output output = RunPayroll(refused);
    EXPECT_EQ(output.outcome, batch::Outcome::kRefused) << refused;
    EXPECT_EQ(output.problem.find("its first line names no input column"), 0u) << output.problem;
  }
}

// The reason goes into the row as it is, the same for every front-end; where a person reads it,
// it points at the front-end's own control.
TEST(BatchInput, AFailedRowPointsAtTheFrontEndsControlOnlyWhereAPersonReadsIt) {
  const std::string csv = "Id,MonthlySalary\n1,\"1,000\"\n2,5;6\n3,4\n";
  batch::Options page;
  page.controls = batch::kPageWords;
  page.keptFailures = 10;
  for (const batch::Options& options : {batch::Options{}, page}) {
    const Output output = RunPayroll(csv, options);
    const std::vector<std::string> lines = Lines(output.csv);
    EXPECT_EQ(lines[1].find("See"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("Choose"), std::string::npos) << lines[1];
    EXPECT_TRUE(Lines(output.errors)[0].ends_with(" " + options.controls.locale)) << output.errors;
  }
}

// Each front-end's words point at its own controls: the page has no options to name.
TEST(BatchInput, EachFrontEndsWordsNameItsOwnControls) {
  for (const auto words : {&batch::ControlWords::locale, &batch::ControlWords::delimiter,
                           &batch::ControlWords::sheet, &batch::ControlWords::csvOutput}) {
    const std::string& command = batch::kCommandWords.*words;
    const std::string& page = batch::kPageWords.*words;
    EXPECT_NE(command.find("-"), std::string::npos) << command;
    EXPECT_EQ(page.find("--"), std::string::npos) << page;
    EXPECT_EQ(page.find("-o"), std::string::npos) << page;
    EXPECT_NE(page, command);
  }
}

// A payroll a worksheet cannot hold is refused in the words of the front-end that writes it.
TEST(BatchInput, ARefusedWorkbookSaysWhatToDoInTheFrontEndsWords) {
  std::string csv = "MonthlySalary";
  for (int i = 0; i < 16'380; ++i) csv += ",c" + std::to_string(i);
  csv += "\n1000\n";
  const std::string path = ::testing::TempDir() + "refused-workbook.xlsx";
  for (const batch::ControlWords& words : {batch::kCommandWords, batch::kPageWords}) {
    batch::Options options;
    options.controls = words;
    std::vector<std::string> formats;
    for (const tax::Figure figure : batch::kOutputFigures)
      formats.emplace_back(form::DisplayFormat(figure));
    batch::XlsxWriter sheet(path, formats);
    std::FILE* errors = std::tmpfile();
    batch::Payroll payroll(options, sheet, errors);
    EXPECT_EQ(payroll.RunText(csv, "wide.csv"), batch::Outcome::kRefused);
    EXPECT_TRUE(
        payroll.Problem().ends_with("beyond the 16,384 a worksheet holds; " + words.csvOutput))
        << payroll.Problem();
    std::fclose(errors);
  }
  std::remove(path.c_str());
}

// A quote opened by mistake runs on to the next quote: the lines it took are read again.
TEST(BatchInput, LinesARunawayQuoteTookAreReadAgain) {
  const Output output =
      RunPayroll("Id,Name,MonthlySalary\n1,\"Ali Khan,150000\n2,Bob,\n3,\"Cy\" x,7\n4,Di,2000\n");
  EXPECT_EQ(output.csv.substr(output.csv.find('\n') + 1),
            "1,,,,,,,,\"text after a closing quote on line 4: the row keeps the cells before it, "
            "and lines 3 to 4 are read again as records of their own\",\n"
            "2,Bob,,0,0.00,0.00,0.00,0.00,,2013-14\n"
            "3,,,,,,,,text after a closing quote on line 4: the row keeps the cells before it,\n"
            "4,Di,2000,24000,0.00,0.00,24000.00,2000.00,,2013-14\n");
}

TEST(BatchInput, ARowMissingOnlyPassThroughCellsIsComputed) {
  const Output output = RunPayroll("MonthlySalary,Name,Department\n1000,Amina\n");
  EXPECT_EQ(Lines(output.csv)[1], "1000,Amina,,12000,0.00,0.00,12000.00,1000.00,,2013-14");
}

TEST(BatchInput, AHeaderItCannotUseWritesNothing) {
  for (const std::string csv :
       {"Name\nAmina\n", "1,Amina,150000\n2,Bilal,1000\n", "MonthlySalary,monthly_salary\n1,2\n",
        "Id,\"Name\" x,Eid\n1,a,2\n", ""}) {
    SCOPED_TRACE(csv);
    const Output output = RunPayroll(csv);
    EXPECT_EQ(output.outcome, batch::Outcome::kRefused);
    EXPECT_EQ(output.csv, "");
  }
}

TEST(BatchInput, SeparatorsComeFromTheHeaderLineAndStayInTheOutput) {
  const Output semicolons = RunPayroll("Id;Monthly Salary;Note\n7;150000;\"a;b\"\n");
  EXPECT_EQ(Lines(semicolons.csv)[1],
            "7;150000;\"a;b\";1800000;140000.00;11666.67;1660000.00;138333.33;;2013-14");
  const Output tabs = RunPayroll("Id\tMonthly Salary\tNote\n7\t150000\ta,b\n");
  EXPECT_EQ(Lines(tabs.csv)[1],
            "7\t150000\ta,b\t1800000\t140000.00\t11666.67\t1660000.00\t138333.33\t\t2013-14");
  batch::Options commas;
  commas.delimiter = ',';  // asked for: the header's semicolons are no separators then
  EXPECT_EQ(RunPayroll("Id;MonthlySalary\n7;1\n", commas).outcome, batch::Outcome::kRefused);
  // the separator a spreadsheet declares on a first line of its own ("sep=;"), which is no row;
  // a header cell with a zero-width space in it still names its input
  const Output declared = RunPayroll("sep=;\r\nId;Monthly\u200BSalary\r\n7;x,1\r\n");
  EXPECT_EQ(Lines(declared.errors).front(),
            "pay.csv:3: MonthlySalary: \"x,1\" is not an amount: it holds other characters than "
            "an amount's");
  EXPECT_EQ(Lines(declared.csv).front(),
            "Id;Monthly\u200BSalary;TotalTaxable;AnnualTax;MonthlyTax;AnnualIncome;"
            "NetMonthlySalary;Error;TaxYear");
  EXPECT_EQ(batch::NormalizedName("Monthly\u200BSalary"), "monthlysalary");
}

// A UTF-16 export reads as its UTF-8 text would, however its bytes arrive.
TEST(BatchInput, Utf16InEitherByteOrderReadsAsItsUtf8) {
  const std::string utf8 = "Name\tMonthly Salary\r\nAyşe \xF0\x9F\x98\x80\t150000\r\n";
  const std::string expected = RunPayroll(utf8).csv;
  ASSERT_EQ(Lines(expected).size(), 2u);
  // "Name\t..." as UTF-16: U+1F600 is the surrogate pair D83D DE00, ş is U+015F.
  std::u16string text = u"Name\tMonthly Salary\r\nAy\u015Fe \U0001F600\t150000\r\n";
  for (const bool little : {true, false}) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    EXPECT_EQ(RunPayroll(bytes).csv, expected);
    batch::Utf16Decoder decoder;  // byte by byte, so that units and pairs are split
    std::string decoded;
    for (const char byte : bytes) decoded += decoder.Decode(std::string_view(&byte, 1));
    decoded += decoder.Finish();
    EXPECT_EQ(decoded, utf8);
  }
  batch::Utf16Decoder lone;
  std::string decoded(
      lone.Decode(std::string("\xFF\xFE\x3D\xD8"
                              "A\0",
                              6)));
  decoded += lone.Finish();
  EXPECT_EQ(decoded,
            "\xEF\xBF\xBD"
            "A");  // a high surrogate without its low one
}

// Text this reader does not read is refused for what it is, not for a header it cannot see.
TEST(BatchInput, UnreadableEncodingsAreNamed) {
  const auto encode = [](std::u32string_view text, int width, bool big) {
    std::string bytes;
    for (const char32_t c : text)
      for (int i = 0; i < width; ++i)
        bytes += static_cast<char>(c >> (8 * (big ? width - 1 - i : i)) & 0xFF);
    return bytes;
  };
  const std::u32string csv = U"Id,MonthlySalary\n7,150000\n";
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {encode(U"\uFEFF" + csv, 4, false), "it is UTF-32 text (little-endian), which is not read"},
      {encode(U"\uFEFF" + csv, 4, true), "it is UTF-32 text (big-endian), which is not read"},
      {encode(csv, 4, false), "it is UTF-32 text (little-endian)"},
      {encode(csv, 2, false), "it looks like UTF-16 text (little-endian) without the byte order"},
      {encode(csv, 2, true), "it looks like UTF-16 text (big-endian) without the byte order"},
      {std::string(5 << 20, '\0'), "it holds NUL bytes, which no text holds"},
  };
  for (const auto& c : cases) {
    const Output output = RunPayroll(c.bytes);
    EXPECT_EQ(output.outcome, batch::Outcome::kRefused);
    EXPECT_EQ(output.problem.substr(0, c.reason.size()), c.reason);
  }
  // with its byte order mark, UTF-16 is read
  EXPECT_EQ(RunPayroll(encode(U"\uFEFF" + csv, 2, true)).outcome, batch::Outcome::kRead);
}

TEST(BatchExplain, TheWorkingColumnIsTheWindowsAnnualTaxWorkingOnOneLine) {
  batch::Options options;
  options.explain = true;
  const Output output = RunPayroll("Gratuity\n2212000\nx\n", options);
  const std::vector<std::string> lines = Lines(output.csv);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "Gratuity,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,"
            "Error,TaxYear,Working");
  EXPECT_EQ(
      lines[1],
      "2212000,2212000,212100.00,17675.00,1999900.00,166658.33,,2013-14,"
      "\"Band 5: over 1800000 up to 2500000 at 17.5 %; 140000 + 17.5 % × 412000 = 212100.00; "
      "Marginal rate 17.5 %, average 9.59 %; 288000 more reaches the 20 % band; 1000 more "
      "income adds 175.00 of tax; Rounded to the rupee: 212100; Tax year 2013-14, Finance Act "
      "2013\"");
  EXPECT_TRUE(lines[2].starts_with("x,,,,,,\"Gratuity:") && lines[2].ends_with("\",,"))
      << lines[2];  // an error row, empty working
}

}  // namespace

namespace {

// Runs the payroll over the pieces of one CSV text, as a browser hands a file over.
Output FeedPayroll(const std::vector<std::string_view>& pieces, batch::Options options = {}) {
  char* outData = nullptr;
  char* errData = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* out = open_memstream(&outData, &outSize);
  std::FILE* err = open_memstream(&errData, &errSize);
  Output result;
  {
    batch::Payroll payroll(options, out, err);
    payroll.Begin("pay.csv");
    for (const std::string_view piece : pieces)
      if (!payroll.Feed(piece)) break;
    result.outcome = payroll.Finish();
    result.failures = payroll.Failures();
  }
  std::fclose(out);
  std::fclose(err);
  result.csv.assign(outData, outSize);
  result.errors.assign(errData, errSize);
  std::free(outData);
  std::free(errData);
  return result;
}

}  // namespace

// However the input is cut into pieces (inside a UTF-16 unit, a quoted line break, a CRLF or
// the header), what is written is what the whole text gives.
TEST(BatchPieces, AnyCutGivesWhatTheWholeGives) {
  std::u16string wide = u"Name;Monthly Salary\r\n\"A;\r\nB\";150000\r\nC;x\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const char16_t unit : wide)
    utf16 += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  for (const std::string& csv :
       {std::string("Id,MonthlySalary,Eid\r\n7,150000,\"1\"\r\n8,\"x\ny\",2\r\n9,\"Open,3\n10,1,2"),
        utf16, std::string("Name\nAmina\n"), std::string("Id,Eid\n1,150.000\n2,\"1,5\"\n")}) {
    const Output whole = RunPayroll(csv);
    for (std::size_t cut = 0; cut <= csv.size(); ++cut) {
      for (std::size_t second = cut; second <= csv.size(); second += 7) {
        const std::string_view text(csv);
        const Output pieces =
            FeedPayroll({text.substr(0, cut), text.substr(cut, second - cut), text.substr(second)});
        ASSERT_EQ(pieces.csv, whole.csv) << cut << " " << second;
        ASSERT_EQ(pieces.errors, whole.errors) << cut << " " << second;
        ASSERT_EQ(pieces.outcome, whole.outcome);
      }
    }
  }
  // after a refused header, Feed says so, and the rest need not be given
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* sink = open_memstream(&data, &size);
  {
    batch::Payroll payroll({}, sink, sink);
    payroll.Begin("pay.csv");
    EXPECT_FALSE(payroll.Feed("Name\n1,2\n"));  // a title, then no header but numbers
    EXPECT_EQ(payroll.Finish(), batch::Outcome::kRefused);
  }
  std::fclose(sink);
  std::free(data);
}

// The page lists the first failures with their lines, counts them all, reports progress, and
// totals two figures as they are shown.
TEST(BatchSummary, FirstFailuresProgressAndShownTotals) {
  std::string csv = "Id,MonthlySalary,Other\n";
  for (int i = 1; i <= 9000; ++i) csv += i % 1000 == 0 ? "x,abc,\n" : "7,150000,\n";
  batch::Options options;
  options.keptFailures = 3;
  options.totals = true;
  std::vector<std::size_t> progress;
  options.progress = [&progress](std::size_t records) { progress.push_back(records); };
  std::FILE* sink = std::fopen("/dev/null", "w");
  batch::Payroll payroll(options, sink, sink);
  EXPECT_EQ(payroll.RunText(csv, "pay.csv"), batch::Outcome::kRead);
  EXPECT_EQ(payroll.Failures(), 9u);
  EXPECT_EQ(payroll.Computed(), 8991u);
  EXPECT_EQ(payroll.KeptFailures(),
            (std::vector<batch::Failure>{
                {1001,
                 "MonthlySalary: \"abc\" is not an amount: it holds other characters than "
                 "an amount's"},
                {2001,
                 "MonthlySalary: \"abc\" is not an amount: it holds other characters than "
                 "an amount's"},
                {3001,
                 "MonthlySalary: \"abc\" is not an amount: it holds other characters than "
                 "an amount's"}}));
  EXPECT_EQ(progress, (std::vector<std::size_t>{4096, 8192}));
  // 8,991 computed rows of 140,000.00 and 1,660,000.00
  EXPECT_EQ(payroll.AnnualTaxTotal().Text(kEnglish), "1,258,740,000.00");
  EXPECT_EQ(payroll.AnnualIncomeTotal().Text(kGerman), "14.925.060.000,00");
  EXPECT_EQ(batch::RunSummary(payroll, options, kEnglish),
            "8,991 rows computed, 9 with an error.\n"
            "Tax year: 2013-14, the year when none is chosen; see --tax-year.\n"
            "Annual tax in total: 1,258,740,000.00\n"
            "Net annual income in total: 14,925,060,000.00");
  std::fclose(sink);
}

// What a run did, in words: blank and title rows skipped, one row, a comparison's totals.
TEST(BatchSummary, SaysWhatTheRunSkippedAndCompared) {
  batch::Options options;
  options.totals = true;
  options.compareWith = tax::FindTaxYear("2024-25").schedule;
  std::FILE* sink = std::fopen("/dev/null", "w");
  batch::Payroll payroll(options, sink, sink);
  EXPECT_EQ(payroll.RunText("March payroll\n\nId,MonthlySalary\n7,150000\n,\n", "pay.csv"),
            batch::Outcome::kRead);
  EXPECT_EQ(batch::RunSummary(payroll, options, kEnglish),
            "1 row computed.\nTax year: 2013-14, the year when none is chosen; see --tax-year.\n"
            "1 blank row skipped: no employee, no figures.\n"
            "1 title row above the header skipped.\nAnnual tax in total: 140,000.00\n"
            "Net annual income in total: 1,660,000.00\n"
            "2013-14 against 2024-25, 1 row computed: annual tax 140,000.00 against 120,000.00, "
            "a change (2013-14 minus 2024-25) of 20,000.00: 20,000.00 more in 2013-14");
  std::fclose(sink);
}

// Every summary says which year computed the rows, however it was given.
TEST(BatchSummary, NamesTheYear) {
  struct Case {
    std::string csv;
    const char* year;  // --tax-year, or none
    std::string sentence;
  };
  const Case cases[] = {
      {"MonthlySalary\n1\n", nullptr,
       "Tax year: 2013-14, the year when none is chosen; choose it under \"Tax year\"."},
      {"MonthlySalary\n1\n", "2025-26", "Tax year: 2025-26."},
      {"MonthlySalary,TaxYear\n1,2024-25\n", nullptr, "Tax year: each row's TaxYear."},
      {"MonthlySalary,TaxYear\n1,\n", "2025-26",
       "Tax year: each row's TaxYear, 2025-26 where the cell is empty."},
  };
  for (const Case& c : cases) {
    batch::Options options;
    options.controls = batch::kPageWords;
    if (c.year) {
      options.schedule = tax::FindTaxYear(c.year).schedule;
      options.yearChosen = true;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    batch::Payroll payroll(options, sink, sink);
    EXPECT_EQ(payroll.RunText(c.csv, "pay.csv"), batch::Outcome::kRead);
    EXPECT_EQ(Lines(batch::RunSummary(payroll, options, kEnglish))[1], c.sentence) << c.csv;
    std::fclose(sink);
  }
}

TEST(BatchSummary, ATotalAddsTheCentsShownNotTheDoubles) {
  batch::ShownTotal example;  // the header's example
  example.Add(0.005);
  example.Add(1234567.994);
  EXPECT_EQ(example.Text(kEnglish), "1,234,568.00");
  EXPECT_EQ(example.Text(kGerman), "1.234.568,00");
  batch::ShownTotal thirds;  // each shows 0.33: the total of what is shown is 0.99, not 1.00
  for (int i = 0; i < 3; ++i) thirds.Add(1.0 / 3);
  EXPECT_EQ(thirds.Text(kNoGrouping), "0.99");
  batch::ShownTotal negative;
  negative.Add(-0.5);
  negative.Add(0.2);
  EXPECT_EQ(negative.Text(kEnglish), "-0.30");
  negative.Add(-1000.254);
  negative.Add(-0.0);
  EXPECT_EQ(negative.Text(kEnglish), "-1,000.55");
  batch::ShownTotal beyond;
  beyond.Add(1);
  beyond.Add(1e18);
  EXPECT_EQ(beyond.Text(kEnglish), "");
  EXPECT_EQ(batch::ShownTotal().Text(kEnglish), "0.00");
}

// The command and the page say the same of an input that ends the run, and take the same files
// for workbooks.
TEST(BatchMessages, SharedByTheCommandAndThePage) {
  EXPECT_EQ(batch::OutcomeMessage(batch::Outcome::kWriteFailed, "pay.csv", "out.csv",
                                  "No space left on device"),
            "writing out.csv failed: No space left on device");
  EXPECT_EQ(batch::OutcomeMessage(batch::Outcome::kRefused, "pay.csv", "out.csv", "it is empty"),
            "pay.csv: it is empty");
  EXPECT_EQ(batch::OutcomeMessage(batch::Outcome::kRead, "pay.csv", "out.csv", ""), "");
  EXPECT_TRUE(batch::IsWorkbook("Pay.XLSX", ""));
  EXPECT_TRUE(batch::IsWorkbook("", "PK\x03\x04"));
  EXPECT_FALSE(batch::IsWorkbook("pay.csv", "Id,"));
  EXPECT_FALSE(batch::IsWorkbook("xlsx", ""));
}
