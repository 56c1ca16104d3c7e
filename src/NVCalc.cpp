#include "form/Messages.h"
#include "ui/Calculator.h"
#include "ui/NoDisplay.h"
#include "ui/TApplication.h"
#include "ui/WindowIcon.h"

int main(int argc, char* argv[]) {
  ExitPlainlyWithoutDisplay guard("nvcalc");
  TApplication application(argc, argv);
  guard.Started();
  TApplication::setApplicationName(QString::fromLatin1(form::kApplicationName));
  TApplication::setDesktopFileName(QStringLiteral("example.nv.ITCalculator"));
  // The window's own icon is built in: looking it up in the icon theme costs more CPU at start
  // than the rest of the program's own set-up. Launchers find the installed one through the
  // desktop entry.
  TApplication::setWindowIcon(WindowIcon());
  TNVCalcForm NVCalcForm;
  NVCalcForm.show();
  return TApplication::exec();
}
