#include <QIcon>

#include "ui/Calculator.h"
#include "ui/NoDisplay.h"
#include "ui/TApplication.h"

int main(int argc, char* argv[]) {
  ExitPlainlyWithoutDisplay guard("nvcalc");
  TApplication application(argc, argv);
  guard.Started();
  TApplication::setApplicationName(QStringLiteral("NV-ITCalculator"));
  TApplication::setDesktopFileName(QStringLiteral("example.nv.ITCalculator"));
  TApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("example.nv.ITCalculator"),
                                               QIcon(QStringLiteral(":/icons/example.nv.ITCalculator-64.png"))));
  TNVCalcForm NVCalcForm;
  NVCalcForm.show();
  return TApplication::exec();
}
