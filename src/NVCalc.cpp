#include <QSettings>

#include <cstdio>
#include <string>
#include <vector>

#include "form/Messages.h"
#include "form/WindowCommandLine.h"
#include "tax/TaxYears.h"
#include "ui/Calculator.h"
#include "ui/NoDisplay.h"
#include "ui/TApplication.h"
#include "ui/WindowIcon.h"

namespace {

constexpr int kUsageError = 2;

int UsageError(const std::string& message, bool inFile = false) {
  std::fprintf(stderr, "nvcalc: %s\n%s", message.c_str(), inFile ? "" : "Try 'nvcalc --help'.\n");
  return kUsageError;
}

}  // namespace

int main(int argc, char* argv[]) {
  const form::WindowCommand command = form::ParseWindowCommandLine({argv, argv + argc});
  switch (command.action) {
    case form::WindowCommand::Action::kHelp:
      std::fputs(form::WindowHelpText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : kUsageError;
    case form::WindowCommand::Action::kVersion:
      std::printf("nvcalc %s\n", NVCALC_VERSION);
      return std::fflush(stdout) == 0 ? 0 : kUsageError;
    case form::WindowCommand::Action::kUsageError:
      return UsageError(command.error, command.inFile);
    case form::WindowCommand::Action::kOpen:
      break;
  }
  // The toolkit takes its own options out of what the program left.
  std::vector<std::string> kept = command.toolkitArguments;
  std::vector<char*> toolkitArgv;
  for (std::string& argument : kept) toolkitArgv.push_back(argument.data());
  toolkitArgv.push_back(nullptr);
  int toolkitArgc = static_cast<int>(kept.size());

  ExitPlainlyWithoutDisplay guard("nvcalc");
  TApplication application(toolkitArgc, toolkitArgv.data());
  guard.Started();
  if (toolkitArgc > 1) return UsageError(form::UnknownArgumentMessage(toolkitArgv[1]));
  TApplication::setApplicationName(QString::fromLatin1(form::kApplicationName));
  TApplication::setDesktopFileName(QStringLiteral("example.nv.ITCalculator"));
  // The window's own icon is built in: looking it up in the icon theme costs more CPU at start
  // than the rest of the program's own set-up. Launchers find the installed one through the
  // desktop entry.
  TApplication::setWindowIcon(WindowIcon());
  TNVCalcForm NVCalcForm;
  // The year last chosen, where the command line names none; 2013-14 the first time.
  QSettings settings(QStringLiteral("NV"), QString::fromLatin1(form::kApplicationName));
  const tax::Schedule* year = command.schedule;
  if (!command.yearGiven && !command.fileSchedule)
    if (const tax::Schedule* remembered =
            tax::FindTaxYear(settings.value(QStringLiteral("taxYear")).toString().toStdString())
                .schedule)
      year = remembered;
  if (command.fileSchedule) NVCalcForm.OfferFileSchedule(*command.schedule);
  NVCalcForm.ChooseTaxYear(*year);
  NVCalcForm.show();
  const int status = TApplication::exec();
  if (const tax::Schedule& chosen = NVCalcForm.Form().Schedule(); !chosen.fromFile)
    settings.setValue(QStringLiteral("taxYear"), QString::fromLatin1(chosen.taxYear));
  return status;
}
