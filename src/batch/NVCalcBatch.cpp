// nvcalc-batch: the calculator's figures for every employee of a CSV payroll.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "batch/CommandLine.h"
#include "batch/OutputFile.h"

namespace {

constexpr int kAllComputed = 0;
constexpr int kSomeFailed = 1;
constexpr int kFailure = 2;

int Failure(const std::string& message) {
  std::fprintf(stderr, "nvcalc-batch: %s\n", message.c_str());
  return kFailure;
}

// Reads one input into the payroll; the exit status where it ends the run.
std::optional<int> RunOne(batch::Payroll& payroll, const std::string& file,
                          const batch::OutputFile& output) {
  const bool standardInput = file == "-";
  const std::string name = standardInput ? "standard input" : file;
  if (standardInput && fcntl(STDIN_FILENO, F_GETFD) == -1)
    return Failure("standard input is closed");
  std::FILE* in = standardInput ? stdin : std::fopen(file.c_str(), "rb");
  if (!in) return Failure(file + ": " + std::strerror(errno));
  const batch::Outcome outcome = payroll.Run(in, name);
  if (!standardInput) std::fclose(in);
  switch (outcome) {
    case batch::Outcome::kRead:
      return std::nullopt;
    case batch::Outcome::kUnreadable:
      return Failure(name + ": cannot be read: " + payroll.Problem());
    case batch::Outcome::kRefused:
      return Failure(name + ": " + payroll.Problem());
    case batch::Outcome::kWriteFailed:
      return Failure("writing " + output.Name() + " failed: " + payroll.Problem());
  }
  return kFailure;
}

}  // namespace

int main(int argc, char** argv) {
  batch::Command command = batch::ParseCommandLine({argv, argv + argc});
  switch (command.action) {
    case batch::Command::Action::kHelp:
      std::fputs(batch::HelpText(), stdout);
      return std::fflush(stdout) == 0 ? kAllComputed : kFailure;
    case batch::Command::Action::kVersion:
      std::printf("nvcalc-batch %s\n", NVCALC_VERSION);
      return std::fflush(stdout) == 0 ? kAllComputed : kFailure;
    case batch::Command::Action::kUsageError:
      std::fprintf(stderr, "nvcalc-batch: %s\nTry 'nvcalc-batch --help'.\n",
                   command.error.c_str());
      return kFailure;
    case batch::Command::Action::kRun:
      break;
  }
  if (command.locale) {
    command.options.symbols = amount::LocaleNumberSymbols();
    command.options.codeset = amount::LocaleCodeset();
  }

  batch::OutputFile output(command.output);
  std::string error;
  if (!output.Open(error)) return Failure(error);
  batch::Payroll payroll(command.options, output.Stream(), stderr);
  for (const std::string& file : command.files)
    if (const std::optional<int> status = RunOne(payroll, file, output)) return *status;
  if (!payroll.Flush()) return Failure("writing " + output.Name() + " failed: " + payroll.Problem());
  if (!output.Commit(error)) return Failure(error);
  return payroll.Failures() == 0 ? kAllComputed : kSomeFailed;
}
