// Renders the calculator window to a PNG: nvcalc_screenshot [--tax-year YEAR] FILE [SALARY [FIELD]]
// The window computes by the year given, 2013-14 without one. With a salary, it is typed into the
// monthly salary field first, as a user would. With a field name as well (eAnnualTax, ...), that
// field's tooltip is shown and the screen around the window and the tooltip is saved, which needs a
// real screen (Xvfb will do).
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <string>
#include <vector>

#include "form/WindowCommandLine.h"
#include "ui/Calculator.h"
#include "ui/TApplication.h"
#include "ui/TCurrencyEdit.h"

namespace {

// The window and the tooltip that stands over it, as one picture of the screen.
QPixmap GrabWithToolTip(TNVCalcForm& form, TCurrencyEdit* field) {
  const QPoint at = field->mapToGlobal(QPoint(field->width() / 2, field->height() / 2));
  QHelpEvent help(QEvent::ToolTip, field->rect().center(), at);
  QApplication::sendEvent(field, &help);
  QCoreApplication::processEvents();
  QRect area = form.frameGeometry();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("QTipLabel") && top->isVisible()) area |= top->frameGeometry();
  area.adjust(-8, -8, 8, 8);
  return form.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

}  // namespace

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  TApplication::setApplicationName(QStringLiteral("NV-ITCalculator"));
  const form::WindowCommand command = form::ParseWindowCommandLine({argv, argv + argc});
  if (command.action == form::WindowCommand::Action::kUsageError) {
    std::fprintf(stderr, "%s\n", command.error.c_str());
    return 2;
  }
  std::vector<char*> positional;
  for (const std::string& argument : command.toolkitArguments)
    positional.push_back(const_cast<char*>(argument.c_str()));
  argc = static_cast<int>(positional.size());
  argv = positional.data();
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [--tax-year YEAR] FILE [SALARY [FIELD]]\n", argv[0]);
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const QString salary = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  const QString tipField = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  TNVCalcForm form;
  form.ChooseTaxYear(*command.schedule);
  form.show();
  QApplication::setActiveWindow(&form);  // a bare X server has no window manager to do it
  QTimer::singleShot(300, &form, [&] {
    for (QChar c : salary) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(form.eMonthlySalary, &press);
    }
    QPixmap picture = form.grab();
    if (!tipField.isEmpty()) {
      auto* field = form.findChild<TCurrencyEdit*>(tipField);
      if (!field) {
        std::fprintf(stderr, "no field %s\n", qPrintable(tipField));
        QApplication::exit(2);
        return;
      }
      picture = GrabWithToolTip(form, field);
    }
    const bool saved = picture.save(file);
    std::printf("%s %s\n", saved ? "Saved" : "Could not save", qPrintable(file));
    QApplication::exit(saved ? 0 : 1);
  });
  return TApplication::exec();
}
