// The second floor for start-up figures: a plain Qt Widgets window with the calculator's twelve
// fields as line edits, each with its caption, in a form layout; no styling, no rules.
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Plain"));
  auto* form = new QFormLayout(&window);
  for (const char* caption :
       {"Monthly Salary:", "Eid/Christmas Bonus:", "Performance Bonus:", "Leave Encashment:",
        "Overtime:", "Other:", "Gratuity:", "Total Taxable Income:*", "Annual Tax Liability:",
        "Monthly Tax Liability:", "Net Annual Income:", "Net Monthly Salary:"}) {
    auto* field = new QLineEdit(QStringLiteral("0"));
    field->setAlignment(Qt::AlignRight);
    form->addRow(QString::fromLatin1(caption), field);
  }
  window.show();
  return QApplication::exec();
}
