// The command itself: its help example, its exit statuses and its files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Ran {
  std::string out;
  int status;
};

Ran RunCommand(const std::string& arguments, const std::string& input = "") {
  const std::string inputFile = testing::TempDir() + "batch-input.csv";
  std::ofstream(inputFile, std::ios::binary) << input;
  const std::string command =
      std::string(NVCALC_BATCH) + " " + arguments + " <" + inputFile + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  Ran ran{{}, -1};
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    ran.out.append(buffer, got);
  const int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(BatchCommand, TheHelpsExampleIsWhatItPrints) {
  const Ran help = RunCommand("--help");
  EXPECT_EQ(help.status, 0);
  const std::string in = "Id,Name,MonthlySalary,Eid\n7,Amina,150000,100000\n8,Bilal,30000,\n";
  const Ran ran = RunCommand("", in);
  EXPECT_EQ(ran.status, 0);
  std::string example;  // the lines after "$ nvcalc-batch payroll.csv", unindented
  const std::size_t at = help.out.find("$ nvcalc-batch payroll.csv\n");
  ASSERT_NE(at, std::string::npos);
  std::istringstream lines(help.out.substr(at));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) example += line.substr(2) + "\n";
  EXPECT_EQ(ran.out, example);
}

TEST(BatchCommand, ExitStatusSaysWhetherEveryRowWasComputed) {
  EXPECT_EQ(RunCommand("", "MonthlySalary\n1\n").status, 0);
  EXPECT_EQ(RunCommand("-", "MonthlySalary\nabc\n1\n").status, 1);
  EXPECT_EQ(RunCommand("--no-such-option").status, 2);
  EXPECT_EQ(RunCommand("/nonexistent/payroll.csv").status, 2);
}

TEST(BatchCommand, FilesAreReadInTurnUnderOneHeader) {
  const std::string first = testing::TempDir() + "batch-first.csv";
  const std::string second = testing::TempDir() + "batch-second.csv";
  std::ofstream(first) << "Eid\n1000\n";
  std::ofstream(second) << "Eid\n2000\n";
  const Ran ran = RunCommand(first + " " + second);
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out,
            "Eid,TotalTaxable,AnnualTax,MonthlyTax,AnnualIncome,NetMonthlySalary,Error\n"
            "1000,1000,0.00,0.00,1000.00,83.33,\n"
            "2000,2000,0.00,0.00,2000.00,166.67,\n");
  std::ofstream(second) << "Other\n2000\n";
  EXPECT_EQ(RunCommand(first + " " + second).status, 2);
}

}  // namespace
