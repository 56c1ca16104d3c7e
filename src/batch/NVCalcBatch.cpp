// nvcalc-batch: the calculator's figures for every employee of a CSV payroll.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "batch/CommandLine.h"
#include "batch/OutputFile.h"
#include "batch/XlsxReader.h"
#include "batch/XlsxWriter.h"
#include "form/FieldFormats.h"
#include "schedule/ScheduleFile.h"

namespace {

// Exit statuses: 1 means the run finished and its output was committed, though some rows failed; 2
// means it ended early or was refused.
constexpr int kAllComputed = 0;
constexpr int kSomeFailed = 1;
constexpr int kFailure = 2;

int Failure(const std::string& message) {
  std::fprintf(stderr, "nvcalc-batch: %s\n", message.c_str());
  return kFailure;
}

// Takes the bytes already read from the stream as `start` and appends the rest. End of input and a
// read error both stop the loop, so the caller has to check ferror afterwards.
std::string ReadRest(std::FILE* in, std::string start) {
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    start.append(buffer, got);
  return start;
}

// Reads one input into the payroll, as a workbook where its name or its first bytes say it is
// one; the exit status where it ends the run.
std::optional<int> RunOne(batch::Payroll& payroll, const std::string& file,
                          const batch::OutputFile& output) {
  const bool standardInput = file == "-";
  const std::string name = standardInput ? "standard input" : file;
  // F_GETFD fails on a descriptor that is not open, which gives a closed standard input its own
  // message.
  if (standardInput && fcntl(STDIN_FILENO, F_GETFD) == -1)
    return Failure("standard input is closed");
  std::FILE* in = standardInput ? stdin : std::fopen(file.c_str(), "rb");
  if (!in) return Failure(file + ": " + std::strerror(errno));
  // Up to 8 bytes are read ahead to tell the kind of input, and the resize cuts the string to what
  // came: a 3-byte file leaves 3, an empty one none.
  std::string start(8, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), in));
  batch::Outcome outcome;
  if (std::ferror(in)) {
    // The reason is copied before fclose, which may change errno.
    const std::string reason = std::strerror(errno);
    if (!standardInput) std::fclose(in);
    return Failure(name + ": cannot be read: " + reason);
  }
  if (batch::LooksLikeCompoundDocument(start)) {
    if (!standardInput) std::fclose(in);
    return Failure(batch::CompoundDocumentMessage(name));
  }
  // Standard input has no name to judge by, so its first bytes alone decide.
  if (batch::IsWorkbook(standardInput ? "" : file, start)) {
    // A named workbook is closed here and read again by its path; standard input cannot be
    // reopened, so it is gathered whole in memory.
    if (standardInput) {
      const std::string bytes = ReadRest(in, std::move(start));
      if (std::ferror(in)) return Failure(name + ": cannot be read: " + std::strerror(errno));
      outcome = payroll.RunWorkbookBytes(bytes, name);
    } else {
      std::fclose(in);
      outcome = payroll.RunWorkbook(file, name);
    }
  } else {
    // `start` goes along because those bytes are already gone from the stream.
    outcome = payroll.Run(in, name, start);
    if (!standardInput) std::fclose(in);
  }
  if (outcome == batch::Outcome::kRead) return std::nullopt;
  return Failure(batch::OutcomeMessage(outcome, name, output.Name(), payroll.Problem()));
}

}  // namespace

int Run(int argc, char** argv);

int main(int argc, char** argv) {
  // Memory that runs out is a refusal like any other, never an abort; a file written with -o
  // is left as it was.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Run's objects are destroyed before this handler runs, so their memory is free again when the
    // message is built.
    return Failure("out of memory: the input needs more than this machine gives the command");
  }
}

int Run(int argc, char** argv) {
  batch::Command command = batch::ParseCommandLine({argv, argv + argc});
  switch (command.action) {
    case batch::Command::Action::kHelp:
      std::fputs(batch::HelpText().c_str(), stdout);
      // Output is buffered, so a full disk may only show at the flush; the status then becomes 2.
      return std::fflush(stdout) == 0 ? kAllComputed : kFailure;
    case batch::Command::Action::kListTaxYears:
      std::fputs(batch::TaxYearList().c_str(), stdout);
      return std::fflush(stdout) == 0 ? kAllComputed : kFailure;
    case batch::Command::Action::kPrintSchedule:
      std::fputs(schedule::ScheduleFileText(*command.printed).c_str(), stdout);
      return std::fflush(stdout) == 0 ? kAllComputed : kFailure;
    case batch::Command::Action::kVersion:
      std::printf("nvcalc-batch %s\n", NVCALC_VERSION);
      return std::fflush(stdout) == 0 ? kAllComputed : kFailure;
    case batch::Command::Action::kUsageError:
      std::fprintf(stderr, "nvcalc-batch: %s\n%s", command.error.c_str(),
                   command.inFile ? "" : "Try 'nvcalc-batch --help'.\n");
      return kFailure;
    case batch::Command::Action::kRun:
      break;
  }
  // This has to come before the Payroll is built below, since it is given these options.
  if (command.locale) {
    command.options.symbols = amount::LocaleNumberSymbols();
    command.options.codeset = amount::LocaleCodeset();
  }

  batch::OutputFile output(command.output);
  std::string error;
  if (!output.Open(error)) return Failure(error);
  std::optional<batch::XlsxWriter> workbook;
  // Only the output's name chooses between workbook and CSV, as there are no bytes to look at yet.
  if (batch::IsWorkbook(command.output, "")) {
    std::vector<std::string> formats;
    for (const tax::Figure figure : batch::kOutputFigures)
      formats.emplace_back(form::DisplayFormat(figure));
    workbook.emplace(output.HandOver(), formats);
  }
  command.options.totals = command.options.compareWith != nullptr;  // for the summary below
  batch::Payroll payroll = workbook ? batch::Payroll(command.options, *workbook, stderr)
                                    : batch::Payroll(command.options, output.Stream(), stderr);
  // One payroll takes in all the files in order. The first input that cannot be read ends the run
  // before Commit, even if earlier files went through.
  for (const std::string& file : command.files)
    if (const std::optional<int> status = RunOne(payroll, file, output)) return *status;
  // The order matters: the payroll's gathered rows go out first, then the workbook is closed, and
  // only a complete output is committed.
  if (!payroll.Flush())
    return Failure(
        batch::OutcomeMessage(batch::Outcome::kWriteFailed, "", output.Name(), payroll.Problem()));
  if (workbook && !workbook->Close(error))
    return Failure("writing " + output.Name() + " failed: " + error);
  if (!output.Commit(error)) return Failure(error);
  // the year said where nothing else chose it: a run of the default year is never silent
  if (!command.options.yearChosen && !payroll.RowYears() && payroll.Records() > 0)
    std::fprintf(stderr, "nvcalc-batch: %s\n",
                 batch::YearSentence(payroll, command.options).c_str());
  // The summary goes to standard error, so it never mixes with rows written to standard output.
  if (command.options.compareWith)
    std::fprintf(
        stderr, "nvcalc-batch: %s\n",
        batch::ComparisonSummary(payroll, command.options, batch::OutputSymbols(command.options))
            .c_str());
  return payroll.Failures() == 0 ? kAllComputed : kSomeFailed;
}
