// The command itself: its options, its help example, its exit statuses, the payroll files it is
// given, and where its output goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch/Csv.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  std::string out;
  std::string err;
  int status;
};

// A folder of this test process's own, as ctest runs tests side by side; removed at its exit.
std::string ScratchPath() {
  return testing::TempDir() + "nvcalc-batch-" + std::to_string(getpid()) + "/";
}

const std::string& Scratch() {
  static const std::string folder = [] {
    const std::string path = ScratchPath();
    fs::remove_all(path);
    fs::create_directories(path);
    std::atexit([] {  // after `folder` itself is gone
      std::error_code ignored;
      fs::remove_all(ScratchPath(), ignored);
    });
    return path;
  }();
  return folder;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs the command through the shell: `arguments` may hold redirections, which come after that
// of standard input; `environment` goes
// before the command (LANG=...). Standard input is `input`.
Ran RunCommand(const std::string& arguments, const std::string& input = "",
               const std::string& environment = "") {
  const std::string inputFile = Scratch() + "input.csv";
  const std::string errFile = Scratch() + "errors.txt";
  WriteFile(inputFile, input);
  const std::string command =
      environment + " " + NVCALC_BATCH + " <" + inputFile + " " + arguments + " 2>" + errFile;
  std::FILE* pipe = popen(command.c_str(), "r");
  Ran ran{{}, {}, -1};
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    ran.out.append(buffer, got);
  const int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.err = ReadFile(errFile);
  return ran;
}

bool HasLocale(const char* name) {
  locale_t locale = newlocale(LC_ALL_MASK, name, locale_t{});
  if (locale == locale_t{}) return false;
  freelocale(locale);
  return true;
}

// A folder of its own for a test, empty.
std::string Folder(const std::string& name) {
  const std::string folder = Scratch() + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The lines the help prints after its example `command`, unindented.
std::string HelpExample(const std::string& help, const std::string& command) {
  std::string example;
  const std::size_t at = help.find("$ " + command + "\n");
  if (at == std::string::npos) return "(no example of " + command + ")";
  std::istringstream lines(help.substr(at));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.starts_with("  ") && !line.starts_with("  $"))
    example += line.substr(2) + "\n";
  return example;
}

TEST(BatchCommand, TheHelpsExamplesAreWhatItPrints) {
  const Ran help = RunCommand("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(RunCommand("-h").out, help.out);
  const std::string in = "Id,Name,MonthlySalary,Eid\n7,Amina,150000,100000\n8,Bilal,30000,\n";
  const Ran ran = RunCommand("", in);
  EXPECT_EQ(ran.status, 0);
  // the year is said even where nobody chose it: in every row, and on standard error
  EXPECT_EQ(ran.out + ran.err, HelpExample(help.out, "nvcalc-batch payroll.csv"));
  const Ran year = RunCommand("--tax-year 2025-26", in);
  EXPECT_EQ(year.status, 0);
  EXPECT_EQ(year.out + year.err,
            HelpExample(help.out, "nvcalc-batch --tax-year 2025-26 payroll.csv"));
}

// --compare-tax-year computes every row by a second year as well: that year's figures and the
// change, the exact difference of the two doubles; the year each row was computed by is written
// beside them; a row that cannot be read has none of them.
TEST(BatchCommand, CompareTaxYearGivesTheOtherYearsFiguresAndTheExactChange) {
  const Ran budget = RunCommand("--tax-year 2026-27 --compare-tax-year 2025-26",
                                "Id,Name,MonthlySalary\n7,Amina,300000\n8,Bilal,1000000\n");
  EXPECT_EQ(budget.status, 0);
  EXPECT_EQ(budget.out + budget.err,
            HelpExample(RunCommand("--help").out,
                        "nvcalc-batch --tax-year 2026-27 --compare-tax-year 2025-26 budget.csv"));

  const Ran exact = RunCommand("--exact --tax-year 2013-14 --compare-tax-year 2024-25",
                               "Id,MonthlySalary,Tax year\n1,300001,2025-26\n2,5,2031-32\n"
                               "3,1000000,\n");
  EXPECT_EQ(exact.status, 1);
  std::istringstream lines(exact.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line,
            "Id,MonthlySalary,Tax year,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
            "NetMonthlySalary,Error,AnnualTax 2024-25,MonthlyTax 2024-25,"
            "NetMonthlySalary 2024-25,AnnualTax change (TaxYear minus 2024-25),"
            "MonthlyTax change (TaxYear minus 2024-25),"
            "NetMonthlySalary change (TaxYear minus 2024-25)");
  std::vector<std::vector<std::string>> rows;
  while (std::getline(lines, line)) {
    rows.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) rows.back().push_back(cell);
    if (line.ends_with(',')) rows.back().emplace_back();
  }
  ASSERT_EQ(rows.size(), 3u);
  const auto number = [](const std::string& text) { return std::strtod(text.c_str(), nullptr); };
  for (const std::size_t r : {0u, 2u}) {
    const std::vector<std::string>& row = rows[r];
    ASSERT_EQ(row.size(), 15u) << r;
    // AnnualTax, MonthlyTax, NetMonthlySalary: this year's at 4, 5, 7; the other's at 9 to 11
    const std::size_t mine[] = {4, 5, 7};
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(number(row[12 + k]), number(row[mine[k]]) - number(row[9 + k])) << r << " " << k;
  }
  EXPECT_EQ(rows[0][12], "-84000") << "2025-26 against 2024-25";
  EXPECT_EQ(rows[2][9], "3811500") << "2024-25's published tax of 12,000,000";
  EXPECT_EQ(rows[2][12], "-886500") << "2013-14's 2,925,000 against it";
  EXPECT_EQ(std::count(rows[1].begin() + 9, rows[1].end(), ""), 6) << exact.out;
  EXPECT_NE(exact.err.find("each row's TaxYear against 2024-25, 2 rows computed"),
            std::string::npos)
      << exact.err;
}

// --print-schedule writes a shipped year as a file that --schedule reads back to the same
// figures, each row then named by the file's label; a file with a fault is refused with its
// place, and so is an input whose TaxYear column would overrule the file.
TEST(BatchCommand, APrintedScheduleComputesTheSameFiguresByItsOwnName) {
  const std::string payroll = "Id,MonthlySalary,Eid\n1,64000,0\n2,1000000,5\n3,100000.07,1\n";
  const std::string file = Scratch() + "2018-19.toml";
  for (const char* year : {"2018-19", "2025-26"}) {
    const Ran printed = RunCommand(std::string("--print-schedule ") + year);
    ASSERT_EQ(printed.status, 0) << printed.err;
    WriteFile(file, printed.out);
    const Ran shipped = RunCommand(std::string("--exact --tax-year ") + year, payroll);
    const Ran fromFile = RunCommand("--exact --schedule " + file, payroll);
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    std::string expected = shipped.out;
    for (std::size_t at = 0; (at = expected.find(year, at)) != std::string::npos;) {
      expected.replace(at, std::strlen(year), std::string("schedule from file: ") + year);
      at += 20 + std::strlen(year);
    }
    EXPECT_EQ(fromFile.out, expected) << year;
  }
  WriteFile(file,
            "label = \"Bill\"\nact = \"Finance Bill 2027\"\n[[row]]\nabove = 600000\n"
            "rate-percent = 120\nfixed = 0\n");
  const Ran fault = RunCommand("--schedule " + file, payroll);
  EXPECT_EQ(fault.status, 2);
  EXPECT_NE(fault.err.find("2018-19.toml:5:16: row 1: the rate 120 lies beyond 0 to 100 %"),
            std::string::npos)
      << fault.err;
  EXPECT_EQ(fault.out, "");
  WriteFile(file, RunCommand("--print-schedule 2026-27").out);
  const Ran overruled = RunCommand("--schedule " + file, "Id,MonthlySalary,Tax year\n1,5,2025\n");
  EXPECT_EQ(overruled.status, 2);
  EXPECT_NE(overruled.err.find("it has a TaxYear column, whose years would overrule"),
            std::string::npos)
      << overruled.err;
  EXPECT_EQ(RunCommand("--print-schedule 2031-32").status, 2);
  EXPECT_EQ(RunCommand("--schedule " + file + " --tax-year 2025-26", payroll).status, 2);
}

// --solve-for MonthlySalary finds each row's salary from the net it wants, with the row's extras
// and year: into its MonthlySalary column where it has one, else a column of its own; a target
// that cannot be read or reached fails its row only.
TEST(BatchCommand, SolveForFindsEachRowsSalary) {
  const Ran example = RunCommand("--tax-year 2025-26 --solve-for MonthlySalary",
                                 "Id,TargetNetMonthlySalary\n1,609916.66\n2,100000\n");
  EXPECT_EQ(example.status, 0) << example.err;
  EXPECT_EQ(example.out, HelpExample(RunCommand("--help").out,
                                     "nvcalc-batch --tax-year 2025-26 --solve-for MonthlySalary "
                                     "wanted.csv"));
  const Ran inPlace = RunCommand("--solve-for 'Monthly Salary'",
                                 "Id,Monthly Salary,Eid,Target net monthly salary\n"
                                 "1,5,100000,145208.33\n2,5,0,-1\n3,5,0,1e15\n");
  EXPECT_EQ(inPlace.status, 1);
  EXPECT_EQ(
      inPlace.out,
      "Id,Monthly Salary,Eid,Target net monthly salary,TotalTaxable,AnnualTax,MonthlyTax,"
      "AnnualIncome,NetMonthlySalary,Error,TaxYear,Note\n"
      "1,149999.99,100000,145208.33,1900000,157499.98,13125.00,1742499.90,145208.33,,"
      "2013-14,\n"
      "2,5,0,-1,,,,,,TargetNetMonthlySalary: the target is negative: no salary is needed "
      "for it,,\n"
      "3,5,0,1e15,,,,,,TargetNetMonthlySalary: the target is beyond what the calculator shows "
      "in full,,\n");
  EXPECT_EQ(RunCommand("--solve-for Eid", "Id,TargetNetMonthlySalary\n1,5\n").status, 2);
  const Ran noTarget = RunCommand("--solve-for MonthlySalary", "Id,MonthlySalary\n1,5\n");
  EXPECT_EQ(noTarget.status, 2);
  EXPECT_NE(noTarget.err.find("it has no column of the figure each row wants: "
                              "TargetNetMonthlySalary"),
            std::string::npos);
}

// A TaxYear column gives each row its year, over the option's; a year it cannot read fails its
// row only; an empty cell takes the option's year and says so in the cell, which reads back as
// that year, and without one fails too.
TEST(BatchCommand, ATaxYearColumnGivesEachRowItsYear) {
  const std::string in =
      "Id,Tax year,MonthlySalary\n1,2025-2026,100000\n2,,100000\n3,2031-32,100000\n"
      "4,TY2014,100000\n";
  const Ran ran = RunCommand("--tax-year 2026-27", in);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out,
            "Id,Tax year,MonthlySalary,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
            "NetMonthlySalary,Error\n"
            "1,2025-2026,100000,1200000,6000.00,500.00,1194000.00,99500.00,\n"
            "2,2026-27 (the run's year: the cell was empty),100000,1200000,6000.00,500.00,"
            "1194000.00,99500.00,\n"
            "3,2031-32,100000,,,,,,TaxYear: no schedule for tax year 2031-32; this program holds "
            "2013-14 to 2026-27\n"
            "4,TY2014,100000,1200000,62500.00,5208.33,1137500.00,94791.67,\n");
  EXPECT_NE(ran.err.find(":4: TaxYear: no schedule for tax year 2031-32"), std::string::npos)
      << ran.err;
  const Ran again = RunCommand("", ran.out);
  EXPECT_NE(again.out.find("\n2,2026-27 (the run's year: the cell was empty),100000,1200000,"
                           "6000.00,"),
            std::string::npos)
      << again.out;
  const Ran unchosen = RunCommand("", in);
  EXPECT_EQ(unchosen.status, 1);
  EXPECT_NE(unchosen.out.find("\n2,,100000,,,,,,\"TaxYear: the cell is empty: give the row its "
                              "year, or choose one for the whole file\"\n"),
            std::string::npos)
      << unchosen.out;
}

// The clerk's header: a salary column that only nearly names the input would leave the tax on
// the Eid alone; it is refused, naming the way on, and computed as asked once it is kept.
TEST(BatchCommand, AHeaderThatNearlyNamesAnInputIsRefused) {
  const std::string in = "Name,Monthly Salary (PKR),Eid\nAmina,150000,100000\n";
  const Ran refused = RunCommand("", in);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("its column 2, \"Monthly Salary (PKR)\", looks like the input "
                             "MonthlySalary but is not its name, so its amounts would be left out "
                             "of every figure: rename the column MonthlySalary to read it as that "
                             "input, or pass it through as an ordinary column (--keep-column "
                             "\"Monthly Salary (PKR)\")"),
            std::string::npos)
      << refused.err;
  // a file named after the option is a file, not a second column's name
  const Ran kept = RunCommand("--keep-column 'Monthly Salary (PKR)' -", in);
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.out.find("\nAmina,150000,100000,100000,0.00,"), std::string::npos) << kept.out;
  EXPECT_EQ(RunCommand("--keep-column", in).status, 2);
}

std::vector<std::vector<std::string>> Rows(const std::string& csv, char delimiter);

// A schedule's label is written as every other cell is: quoted where it holds the separator, a
// quote or a line end, so that no row gains a column.
TEST(BatchCommand, AScheduleLabelIsACellOfItsOwn) {
  const std::string file = Folder("label") + "/bill.toml";
  std::string schedule = RunCommand("--print-schedule 2026-27").out;
  const std::size_t label = schedule.find("label = ");
  ASSERT_NE(label, std::string::npos) << schedule;
  schedule.replace(label, schedule.find('\n', label) - label,
                   "label = \"Budget, June 2026 \\\"draft\\\"\"");
  WriteFile(file, schedule);
  const Ran ran = RunCommand("--schedule " + file, "Id,MonthlySalary\n1,100000\n");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::vector<std::vector<std::string>> rows = Rows(ran.out, ',');
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].size(), rows[0].size());
  EXPECT_EQ(rows[1].back(), "schedule from file: Budget, June 2026 \"draft\"");
}

TEST(BatchCommand, ListsTheTaxYearsNewestFirst) {
  const Ran ran = RunCommand("--list-tax-years");
  EXPECT_EQ(ran.status, 0);
  EXPECT_TRUE(ran.out.starts_with("2026-27  Finance Act 2026")) << ran.out;
  EXPECT_NE(ran.out.find("\n2025-26  Finance Act 2025  surcharge 9 % above 10,000,000\n"),
            std::string::npos);
  EXPECT_NE(ran.out.find("\n2018-19  Finance Supplementary (Amendment) Act 2018  minimum 2,000 "
                         "above 800,000\n"),
            std::string::npos);
  EXPECT_TRUE(ran.out.ends_with("\n2013-14  Finance Act 2013\n"));
  EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 14);
}

// The whole file with the tables of the year named, in any spelling the year parser takes; an
// unknown year is a usage error with the parser's words, and no year is 2013-14.
TEST(BatchCommand, TheTaxYearOptionComputesTheWholeFileWithThatYear) {
  const std::string in = "Id,MonthlySalary,Gratuity\n1,35000,\n2,,12000000\n3,100000,\n";
  const std::pair<const char*, const char*> years[] = {
      {"--tax-year 2018-19",
       "1,35000,,420000,1000.00,83.33,419000.00,34916.67,,2018-19\n"
       "2,,12000000,12000000,2090000.00,174166.67,9910000.00,825833.33,,2018-19\n"
       "3,100000,,1200000,2000.00,166.67,1198000.00,99833.33,,2018-19\n"},
      {"--tax-year=TY2026",
       "1,35000,,420000,0.00,0.00,420000.00,35000.00,,2025-26\n"
       "2,,12000000,12000000,3685290.00,307107.50,8314710.00,692892.50,,2025-26\n"
       "3,100000,,1200000,6000.00,500.00,1194000.00,99500.00,,2025-26\n"},
  };
  for (const auto& [option, rows] : years) {
    const Ran ran = RunCommand(option, in);
    EXPECT_EQ(ran.status, 0) << option;
    EXPECT_EQ(ran.out.substr(ran.out.find('\n') + 1), rows) << option;
  }
  // without a year, 2013-14, and every row says so
  const Ran unchosen = RunCommand("", in);
  EXPECT_EQ(unchosen.out,
            "Id,MonthlySalary,Gratuity,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,"
            "NetMonthlySalary,Error,TaxYear\n"
            "1,35000,,420000,1000.00,83.33,419000.00,34916.67,,2013-14\n"
            "2,,12000000,12000000,2925000.00,243750.00,9075000.00,756250.00,,2013-14\n"
            "3,100000,,1200000,62500.00,5208.33,1137500.00,94791.67,,2013-14\n");
  EXPECT_EQ(unchosen.err,
            "nvcalc-batch: Tax year: 2013-14, the year when none is chosen; see --tax-year.\n");
  const Ran unknown = RunCommand("--tax-year 2031-32", in);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("no schedule for tax year 2031-32; this program holds 2013-14 to "
                             "2026-27"),
            std::string::npos)
      << unknown.err;
}

TEST(BatchCommand, OptionsAreTheCommandsOwn) {
  EXPECT_EQ(RunCommand("--version").out, std::string("nvcalc-batch ") + NVCALC_VERSION + "\n");
  const std::string in = "Id;MonthlySalary\n7;200000.25\n";
  EXPECT_EQ(RunCommand("--exact --delimiter ';'", in).out,
            "Id;MonthlySalary;TotalTaxable;AnnualTax;MonthlyTax;AnnualIncome;NetMonthlySalary;"
            "Error;TaxYear\n7;200000.25;2400003;245000.52499999997;20416.710416666665;2155002.475;"
            "179583.53958333333;;2013-14\n");
  // the header's semicolons are no separators where commas are asked for
  EXPECT_EQ(RunCommand("--delimiter=,", in).status, 2);
  EXPECT_EQ(RunCommand("--delimiter tab", "Id\tEid\n1\t2\n").status, 0);
  for (const char* wrong :
       {"--delimiter", "--delimiter 12", "--delimiter .", "-o", "--what", "--tax-year",
        "--sheets x", "--outputs x", "--delimiters x", "--sheet= -", "--output= -"}) {
    const Ran ran = RunCommand(wrong, in);
    EXPECT_EQ(ran.status, 2) << wrong;
    EXPECT_EQ(ran.out, "") << wrong;
    EXPECT_NE(ran.err.find("Try 'nvcalc-batch --help'."), std::string::npos) << wrong;
  }
  // an option is matched by its whole name, not by the start of a longer word
  EXPECT_NE(RunCommand("--sheets x", in).err.find("unknown option --sheets"), std::string::npos);
  // an option given twice, or one that would do nothing, is refused with what is wrong
  const std::pair<const char*, const char*> refused[] = {
      {"--tax-year 2025-26 --tax-year=2024-25", "--tax-year is given twice: give it once"},
      {"-o a.csv --output b.csv", "--output is given twice: give it once"},
      {"--print-schedule 2025-26 --tax-year 2024-25",
       "--print-schedule reads no payroll: give it without the options of a run"},
      {"--print-schedule 2025-26 pay.csv",
       "--print-schedule reads no payroll: give it without the options of a run"},
      {"--list-tax-years --exact",
       "--list-tax-years reads no payroll: give it without the options of a run"},
  };
  for (const auto& [arguments, message] : refused) {
    const Ran ran = RunCommand(arguments, in);
    EXPECT_EQ(ran.status, 2) << arguments;
    EXPECT_EQ(ran.out, "") << arguments;
    EXPECT_NE(ran.err.find(message), std::string::npos) << ran.err;
  }
}

TEST(BatchCommand, ExitStatusSaysWhetherEveryRowWasComputed) {
  EXPECT_EQ(RunCommand("", "MonthlySalary\n1\n").status, 0);
  EXPECT_EQ(RunCommand("-", "MonthlySalary\nabc\n1\n").status, 1);
  EXPECT_EQ(RunCommand("/nonexistent/payroll.csv").status, 2);
  const Ran directory = RunCommand(Scratch());
  EXPECT_EQ(directory.status, 2);
  EXPECT_NE(directory.err.find("Is a directory"), std::string::npos) << directory.err;
  const Ran closed = RunCommand("<&-", "MonthlySalary\n1\n");
  EXPECT_EQ(closed.status, 2);
  EXPECT_NE(closed.err.find("standard input is closed"), std::string::npos) << closed.err;
}

// Payroll files as they are exported, each with what the command makes of it.
struct FileCase {
  std::string name;
  std::string input;
  std::string arguments;  // besides the file on standard input
  std::string locale;     // LANG, where the case needs one
  int status;
  std::string out;  // the whole output, or where it is long, a line of it
  std::string err;  // a part of what goes to standard error
};
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(BatchFileTest, ReadsRightMakesAnErrorRowOrRefuses) {
  const FileCase& c = GetParam();
  if (!c.locale.empty() && !HasLocale(c.locale.c_str()))
    GTEST_SKIP() << c.locale << " is not installed";
  const Ran ran = RunCommand(c.arguments, c.input, c.locale.empty() ? "" : "LANG=" + c.locale);
  EXPECT_EQ(ran.status, c.status) << ran.err;
  if (c.out.empty() || c.out.back() != '\n')
    EXPECT_EQ(ran.out, c.out);
  else
    EXPECT_NE(ran.out.find(c.out), std::string::npos) << ran.out;
  EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
}

// A payroll file of tests/batch/fixtures, which the page's browser tests read too.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(NVCALC_FIXTURES) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kAmina = "7,Amina,150000,100000,1900000,157500.00,13125.00,1742500.00,145208.33,";
const std::string kLongCell = std::string(5000, '9');

INSTANTIATE_TEST_SUITE_P(
    Exports, BatchFileTest,
    testing::Values(
        FileCase{"GermanSpreadsheetSemicolons", Fixture("german-semicolons.csv"), "", "", 0,
                 "7;Amina;150000;100000;1900000;157500.00;13125.00;1742500.00;145208.33;;2013-14\n",
                 ""},
        // Calc's CSV export "as shown" in a German locale: decimal commas, "." grouping
        FileCase{"GermanAsShownDecidesItsForm", Fixture("german-as-shown.csv"), "", "", 0,
                 "7,Amina,150.000,\"100.000,50\",1900001,157500.09,13125.01,1742500.41,145208.37,,"
                 "2013-14\n"
                 "8,Bilal,64.000,0,768000,19300.00,1608.33,748700.00,62391.67,,2013-14\n",
                 "standard input: amounts read with decimal commas and \".\" grouping, as line 2 "
                 "writes \"100.000,50\""},
        FileCase{"GermanAsShownWithItsLocale", Fixture("german-as-shown.csv"), "--locale",
                 "de_DE.UTF-8", 0,
                 "7,Amina,150.000,\"100.000,50\",1.900.001,\"157.500,09\",\"13.125,01\","
                 "\"1.742.500,41\",\"145.208,37\",,2013-14\n",
                 ""},
        FileCase{"TabSeparatedText", Fixture("tab-separated.txt"), "", "", 0,
                 "7\tAmina\t150000\t100000\t1900000\t157500.00\t13125.00\t1742500.00\t145208.33\t\t"
                 "2013-14\n",
                 ""},
        FileCase{"UnicodeTextIsUtf16", Fixture("unicode-text.txt"), "", "", 0,
                 "7\tAmina \u00c7\t150000\t100000\t1900000\t157500.00\t13125.00\t1742500.00\t"
                 "145208.33\t\t2013-14\n",
                 ""},
        FileCase{"HeadersAsPeopleWriteThem", Fixture("headers-as-people-write-them.csv"), "", "", 0,
                 "7,Amina,150000,100000,1000,5000,1906000,158550.00,13212.50,1747450.00,"
                 "145620.83,,2013-14\n",
                 ""},
        FileCase{"NoHeaderLine", Fixture("no-header-line.csv"), "", "", 2, "",
                 "standard input: its first line names no input column"},
        FileCase{"NoInputColumn", Fixture("no-input-column.csv"), "", "", 2, "",
                 "Column 3, \"Monthy Salary\", is close to MonthlySalary."},
        FileCase{"OneInputTwice", Fixture("one-input-twice.csv"), "", "", 2, "",
                 "both name the input Eid"},
        FileCase{"StrayQuote", Fixture("stray-quote.csv"), "", "", 1,
                 "1,,,,,,,,,text after a closing quote on line 2: the row keeps the cells "
                 "before it,\n" +
                     kAmina + ",2013-14\n",
                 "standard input:2: text after a closing quote on line 2"},
        FileCase{"RowWithoutItsSalaryCell", Fixture("row-without-its-salary-cell.csv"), "", "", 1,
                 "1,Ali,,,,,,,,2 fields where the header has 4: there is no cell for "
                 "MonthlySalary,\n" +
                     kAmina + ",2013-14\n",
                 "standard input:2: 2 fields"},
        FileCase{"SemicolonsTakenForCommas", Fixture("semicolons-taken-for-commas.csv"), "", "", 1,
                 kAmina + ",2013-14\n", "(is the file separated by ';'?) See --delimiter."},
        FileCase{"LonePoint", Fixture("lone-point.csv"), "", "", 1,
                 ".,,,,,,\"MonthlySalary: \"\".\"\" is not an amount: it has no digit\",\n", ""},
        FileCase{"ExponentWithoutDigits", Fixture("exponent-without-digits.csv"), "", "", 1,
                 "1e,,,,,,\"MonthlySalary: \"\"1e\"\" is not an amount: the exponent has no "
                 "digits\",\n",
                 ""},
        FileCase{"GermanGroupsOnlyInThrees", Fixture("german-groups.csv"), "--locale",
                 "de_DE.UTF-8", 1,
                 "1;1.234.567,5;14.814.810;3.769.443,00;314.120,25;11.045.367,00;920.447,25;;"
                 "2013-14\n"
                 "2;150000.50;;;;;;\"MonthlySalary: \"\"150000.50\"\" is not an amount: the "
                 "grouping character \"\".\"\" stands where no group of three digits ends\";\n"
                 "3;150000,50;1.800.006;140.001,05;11.666,75;1.660.004,95;138.333,75;;2013-14\n",
                 ""},
        FileCase{"EnglishGroupsOnlyInThrees", Fixture("english-groups.csv"), "--locale",
                 "en_US.UTF-8", 1,
                 "3,\"1,234.5\",\"14,814\",0.00,0.00,\"14,814.00\",\"1,234.50\",,2013-14\n",
                 "standard input:3: MonthlySalary: \"1.234,56\" is not an amount: the grouping "
                 "character \",\" stands where no group of three digits ends"},
        FileCase{"ExactFiguresReadBackAsTheSameDoubles", Fixture("exact-figures.csv"), "--exact",
                 "", 0,
                 "1,200000.25,0.1,2400003.1,245000.5425,20416.711875,2155002.5575,"
                 "179583.54645833335,,2013-14\n",
                 ""},
        FileCase{"LatinOneLocaleWritesLatinOne", Fixture("latin-1-amount.csv"), "--locale",
                 "fr_FR.ISO-8859-1", 0,
                 "\"1\xA0"
                 "234,5\",14\xA0"
                 "814,\"0,00\",\"0,00\",\"14\xA0"
                 "814,00\",\"1\xA0"
                 "234,50\",,2013-14\n",
                 ""},
        FileCase{"LatinOneCellInAUtf8File", Fixture("latin-1-cell.csv"), "", "", 1,
                 "15000,Jos\xE9,180000,0.00,0.00,180000.00,15000.00,,2013-14\n",
                 "\"15\\xA0000\" is not UTF-8 text (the byte 0xA0 at byte 3); save the file as "
                 "UTF-8 or UTF-16"},
        FileCase{"LongCell", Fixture("long-cell.csv"), "", "", 1,
                 "\n1," + kLongCell +
                     ",,,,,,\"MonthlySalary: a cell of 5000 bytes, beginning \"\"" +
                     std::string(40, '9') +
                     "...\"\", is longer than the 4096 bytes an amount may have\",\n",
                 "a cell of 5000 bytes"}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// The row keeps its cell in place; the reason quotes only its start.
TEST(BatchCommand, ALongCellIsNotEchoedWholeInItsReason) {
  const Ran ran = RunCommand("", "Id,MonthlySalary\n1," + kLongCell + "\n");
  EXPECT_LT(ran.err.size(), 300u);
  const std::size_t cell = ran.out.find(kLongCell);
  ASSERT_NE(cell, std::string::npos);
  EXPECT_EQ(ran.out.find(kLongCell, cell + 1), std::string::npos);
}

// The rows of a CSV text, read by the strict reader.
std::vector<std::vector<std::string>> Rows(const std::string& csv, char delimiter) {
  std::vector<std::vector<std::string>> rows;
  batch::CsvReader reader(
      [&](const batch::Record& record) {
        EXPECT_EQ(record.fault, batch::CsvFault::kNone);
        rows.emplace_back(record.fields.begin(),
                          record.fields.begin() + static_cast<std::ptrdiff_t>(record.fieldCount));
      },
      delimiter);
  reader.Feed(csv);
  reader.Finish();
  return rows;
}

// Cells that are easily lost on the way through: each comes back unchanged, and again when the
// output is fed through the command once more.
TEST(BatchCommand, PassThroughCellsComeBackUnchanged) {
  const std::vector<std::string> cells = {
      " leading", "trailing ", "\tTab\t", "lone\rCR", "line\nbreak", "CR\r\nLF", "say \"hi\"",
      "\"",       "a,b",       "a;b",     "a\tb",     "  ",          "Jos\xE9",  "\u20ac 5"};
  for (const char delimiter : {',', ';', '\t'}) {
    SCOPED_TRACE(testing::PrintToString(delimiter));
    const std::string d(1, delimiter);
    std::string input = "Note" + d + "MonthlySalary\n";
    for (const std::string& cell : cells) {
      std::string quoted;
      for (const char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      input += "\"" + quoted + "\"" + d + "1000\n";
    }
    const Ran once = RunCommand("", input);
    ASSERT_EQ(once.status, 0) << once.err;
    const Ran twice = RunCommand("", once.out);
    ASSERT_EQ(twice.status, 0) << twice.err;
    const auto first = Rows(once.out, delimiter);
    const auto second = Rows(twice.out, delimiter);
    ASSERT_EQ(first.size(), cells.size() + 1);
    ASSERT_EQ(second.size(), cells.size() + 1);
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(first[i + 1][0], cells[i]);
    // the second run reads the first one's figures as its own and computes them again in place,
    // never a second set of columns of the same names
    EXPECT_EQ(twice.out, once.out);
    EXPECT_NE(twice.err.find("columns 3 to 9, \"TotalTaxable\" to \"TaxYear\", hold figures of an "
                             "earlier run: they are left out and computed again"),
              std::string::npos)
        << twice.err;
  }
}

std::string Payroll(int rows) {
  std::string csv = "Id,MonthlySalary\n";
  for (int i = 1; i <= rows; ++i) csv += std::to_string(i) + ",150000\n";
  return csv;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Output that cannot be written fails the run, whether the disk fills at the first buffer, in
// the middle or only at the last flush.
TEST(BatchOutput, AFullDiskFailsTheRunAtAnyRowCount) {
  for (const int rows : {1, 1000, 100000}) {
    for (const std::string target : {">/dev/full", "-o /dev/full"}) {
      SCOPED_TRACE(target + " with " + std::to_string(rows) + " rows");
      const Ran ran = RunCommand(target, Payroll(rows));
      EXPECT_EQ(ran.status, 2);
      EXPECT_NE(ran.err.find("No space left on device"), std::string::npos) << ran.err;
    }
  }
}

TEST(BatchOutput, AFileIsReplacedOnlyByASuccessfulRun) {
  const std::string folder = Folder("output");
  const std::string out = folder + "/out.csv";
  const Ran toStandardOutput = RunCommand("", Payroll(3));
  EXPECT_EQ(RunCommand("-o " + out, Payroll(3)).status, 0);
  EXPECT_EQ(ReadFile(out), toStandardOutput.out);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"out.csv"});

  chmod(out.c_str(), 0640);
  EXPECT_EQ(RunCommand("--output=" + out, Payroll(2)).status, 0);  // replaced, mode kept
  struct stat replaced;
  ASSERT_EQ(stat(out.c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_mode & 0777, 0640u);
  const std::string kept = ReadFile(out);

  // a refused input, and a later file with another header: the file stays as it was
  WriteFile(folder + "/other.csv", "Id,Eid\n1,2\n");
  for (const std::string& arguments : {"-o " + out, "-o " + out + " - " + folder + "/other.csv"}) {
    const Ran ran =
        RunCommand(arguments, arguments.ends_with("other.csv") ? Payroll(2) : "Id\n1\n");
    EXPECT_EQ(ran.status, 2) << arguments;
    EXPECT_EQ(ReadFile(out), kept) << arguments;
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"other.csv", "out.csv"})) << arguments;
  }
  // rows that could not be computed are a result, not a failure: the file is written
  EXPECT_EQ(RunCommand("-o " + out, "MonthlySalary\nx\n").status, 1);
  EXPECT_NE(ReadFile(out), kept);
}

TEST(BatchOutput, AFileThatCannotBeWrittenThereFailsTheRun) {
  const std::string folder = Folder("nowhere");
  const Ran missing = RunCommand("-o " + folder + "/no/such/folder/out.csv", Payroll(1));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot write beside it: No such file or directory"),
            std::string::npos)
      << missing.err;
  const Ran directory = RunCommand("-o " + folder, Payroll(1));
  EXPECT_EQ(directory.status, 2);
  EXPECT_NE(directory.err.find("is a directory"), std::string::npos) << directory.err;
  EXPECT_TRUE(FilesIn(folder).empty());
}

// A command started on a named pipe, given a header and one row on it: it waits for the rest
// until `input` is closed, and pclose(running) waits for it. Null streams where it could not start.
struct OnPipe {
  std::FILE* running;
  std::FILE* input;
};
OnPipe StartOnPipe(const std::string& command, const std::string& fifo) {
  std::FILE* running = popen(command.c_str(), "r");
  std::FILE* input = running ? std::fopen(fifo.c_str(), "w") : nullptr;
  if (input) {
    std::fputs("Id,MonthlySalary\n1,150000\n", input);
    std::fflush(input);
  }
  return {running, input};
}

// The run has written everything, and only putting the file in its place fails: a folder has
// taken the file's name meanwhile. The input comes through a pipe, so that the folder is made
// while the command waits for the rest of it.
TEST(BatchOutput, AFailedRenameLeavesNothingBehind) {
  const std::string folder = Folder("rename");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string out = folder + "/out.csv";
  const std::string command =
      std::string(NVCALC_BATCH) + " -o " + out + " <" + fifo + " 2>" + folder + "/errors";
  const auto [running, input] = StartOnPipe(command, fifo);
  ASSERT_TRUE(running && input);
  // the temporary file beside out.csv shows that the output is open
  for (int wait = 0; wait < 500 && FilesIn(folder).size() < 3; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  fs::create_directories(out + "/taken");
  std::fclose(input);
  const int status = pclose(running);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
  EXPECT_NE(ReadFile(folder + "/errors").find("cannot put the output in its place"),
            std::string::npos);
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"errors", "input", "out.csv"}));
  EXPECT_TRUE(fs::is_directory(out));
}

// -o goes where the shell's ">" would: through a symbolic link to its file, the link kept, and
// never over a file the user may not write.
TEST(BatchOutput, ALinkIsWrittenThroughAndAProtectedFileIsKept) {
  const std::string folder = Folder("links");
  WriteFile(folder + "/target.csv", "old\n");
  fs::create_symlink("target.csv", folder + "/link.csv");
  EXPECT_EQ(RunCommand("-o " + folder + "/link.csv", Payroll(1)).status, 0);
  EXPECT_TRUE(fs::is_symlink(folder + "/link.csv"));
  EXPECT_EQ(ReadFile(folder + "/target.csv"), RunCommand("", Payroll(1)).out);
  fs::create_symlink("nothing.csv", folder + "/dangling.csv");
  const Ran dangling = RunCommand("-o " + folder + "/dangling.csv", Payroll(1));
  EXPECT_EQ(dangling.status, 2);
  EXPECT_NE(dangling.err.find("is a symbolic link to a file that does not exist"),
            std::string::npos)
      << dangling.err;

  // Write-protected in a folder anyone may write to; root may write anything, so root runs the
  // command as nobody.
  const std::string open = Folder("open");
  chmod(open.c_str(), 0777);
  const std::string protectedFile = open + "/protected.csv";
  WriteFile(protectedFile, "kept\n");
  chmod(protectedFile.c_str(), 0444);
  std::string as;
  if (geteuid() == 0) {
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (std::system((as + NVCALC_BATCH + " --version >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "nobody cannot run " << NVCALC_BATCH;
  }
  const Ran refused = RunCommand("-o " + protectedFile, Payroll(1), as);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("Permission denied: it is not to be replaced"), std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadFile(protectedFile), "kept\n");
  EXPECT_EQ(FilesIn(open), std::vector<std::string>{"protected.csv"});
}

// A run that a signal ends leaves no temporary file beside its output: a kill or a hang-up while
// it waits for input, or a file-size limit while it writes.
TEST(BatchOutput, ARunEndedByASignalLeavesNothingBehind) {
  const std::string folder = Folder("signals");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // (Ctrl-C reaches a command the terminal runs; a background job ignores it, and so does the
  // command, as every program started that way does)
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // the shell says the command's process id, then waits for it
    const std::string command = std::string(NVCALC_BATCH) + " -o " + folder + "/out.csv <" + fifo +
                                " 2>/dev/null & echo $!; wait";
    const auto [running, input] = StartOnPipe(command, fifo);
    ASSERT_TRUE(running && input);
    int pid = 0;
    ASSERT_EQ(std::fscanf(running, "%d", &pid), 1);
    for (int wait = 0; wait < 500 && FilesIn(folder).size() < 2; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(FilesIn(folder).size(), 2u) << "the temporary file is there while it runs";
    kill(pid, signal);
    std::fclose(input);  // where the signal did not end it, the run ends and leaves out.csv
    pclose(running);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"input"});
  }
  WriteFile(folder + "/large.csv", Payroll(2000));
  const std::string limited = "sh -c 'ulimit -f 8; exec " + std::string(NVCALC_BATCH) + " -o " +
                              folder + "/out.csv " + folder + "/large.csv' 2>/dev/null";
  const int status = std::system(limited.c_str());
  EXPECT_NE(status, 0);
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"input", "large.csv"}));
}

TEST(BatchCommand, FilesAreReadInTurnUnderOneHeader) {
  const std::string first = Scratch() + "first.csv";
  const std::string second = Scratch() + "second.csv";
  WriteFile(first, "Eid\n1000\n");
  WriteFile(second,
            "\xEF\xBB\xBF"
            "Eid\r\n2000\r\n");
  const std::string header =
      "Eid,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,Error,TaxYear\n"
      "1000,1000,0.00,0.00,1000.00,83.33,,2013-14\n";
  const Ran ran = RunCommand(first + " " + second);
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, header + "2000,2000,0.00,0.00,2000.00,166.67,,2013-14\n");
  // another header: nothing of that file is written, and it is named
  WriteFile(second, "Other\n2000\n");
  const Ran refused = RunCommand(first + " " + second);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, header);
  EXPECT_NE(refused.err.find(second + ": its header differs from the first input's: column 1 is "
                                      "\"Eid\" there and \"Other\" here"),
            std::string::npos)
      << refused.err;
}

}  // namespace
