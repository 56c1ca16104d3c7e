// Measures how the resident memory of the real window grows while keys are typed into a field
// that holds a long text, where each key's undo step is what costs memory; against the same keys
// in a plain QLineEdit.
//   history_memory     (QT_QPA_PLATFORM=offscreen works without a display)
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/Calculator.h"
#include "ui/TApplication.h"
#include "ui/TCurrencyEdit.h"

namespace {

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Fills the field with `length` digits, then types `keys` more at its end.
double GrowthPerKey(QLineEdit* field, int length, int keys) {
  field->setFocus();
  field->selectAll();
  field->insert(QString(length, u'1'));
  field->end(false);
  QCoreApplication::processEvents();
  const double before = ResidentMegabytes();
  for (int i = 0; i < keys; ++i) QTest::keyClick(field, Qt::Key_1);
  QCoreApplication::processEvents();
  return (ResidentMegabytes() - before) / keys;
}

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  app.SetBeeper([] {});
  struct Run {
    int length, keys;
  } const runs[] = {{10'000, 500}, {60'000, 200}};  // within a field's 65,536 characters
  for (const Run& run : runs) {
    TNVCalcForm form(nullptr, [] { return amount::NumberSymbols{",", ".", 2}; });
    form.show();
    QApplication::setActiveWindow(&form);
    const double field = GrowthPerKey(form.eGratuity, run.length, run.keys);
    QLineEdit plain;
    plain.setMaxLength(std::numeric_limits<int>::max());
    plain.show();
    QApplication::setActiveWindow(&plain);
    const double floor = GrowthPerKey(&plain, run.length, run.keys);
    std::printf("%7d characters, %d keys: field %.3f MB per key, plain line edit %.3f MB per key\n",
                run.length, run.keys, field, floor);
  }
  std::printf("resident at the end: %.1f MB\n", ResidentMegabytes());
}
