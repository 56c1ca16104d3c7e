// The tax year in the window: chosen by its shortcut (Alt+Y), its context menu item or an assistive
// tool, it keeps what was typed, recalculates, retitles and moves no field.
#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <array>
#include <memory>

#include "CalculatorFixture.h"
#include "schedule/ScheduleFile.h"
#include "tax/TaxYears.h"

namespace {

std::array<QPoint, 12> FieldPositions(const TNVCalcForm& form) {
  std::array<QPoint, 12> at;
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = form.Fields()[i]->mapTo(&form, QPoint(0, 0));
  return at;
}

TEST_F(CalculatorTest, TheShortcutChoosesAYearThatKeepsTheInputsAndRecalculates) {
  EXPECT_EQ(form->cbTaxYear->currentText(), "2013-14") << "started with nothing";
  EXPECT_EQ(form->cbTaxYear->itemText(0), "2026-27") << "newest first";
  Type("1000000");
  const QString taxIn2013 = form->eAnnualTax->text();
  const std::array<QPoint, 12> designed = FieldPositions(*form);

  Key(Qt::Key_Y, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), form->cbTaxYear);
  QTest::keyClicks(form->cbTaxYear, "2025");  // as typed into the closed list
  QCoreApplication::processEvents();

  EXPECT_EQ(form->cbTaxYear->currentText(), "2025-26");
  EXPECT_EQ(form->cxLabel1->text(), "Pakistan Salary/Income Tax Calculator 2025-26");
  EXPECT_EQ(form->eMonthlySalary->text(), "1,000,000");
  EXPECT_EQ(form->eAnnualTax->text(), "3,685,290.00");  // with the 9 % surcharge
  EXPECT_EQ(form->eNetMonthlySalary->text(), "692,892.50");
  EXPECT_EQ(FieldPositions(*form), designed);
  EXPECT_TRUE(form->Working(tax::Figure::AnnualTax).endsWith("Tax year 2025-26, Finance Act 2025"));
  EXPECT_TRUE(form->cbTaxYear->toolTip().contains("Finance Act 2025"));
  EXPECT_TRUE(form->cbTaxYear->toolTip().contains(
      TNVCalcForm::TaxYearShortcut().toString(QKeySequence::NativeText)));
  form->CopyCalculation();
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->text().contains("2025-26"));

  // the year shown changes nothing
  int changes = 0;
  QObject::connect(form->eAnnualTax, &TCurrencyEdit::PropertiesChange, [&] { ++changes; });
  form->ChooseTaxYear(form->Form().Schedule());
  form->ChooseTaxYear(tax::SalarySchedule());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form->cbTaxYear->currentText(), "2013-14");
  EXPECT_EQ(form->eAnnualTax->text(), taxIn2013);
  EXPECT_TRUE(errors.empty());
}

// A schedule from a file is offered first under its own name, titles the window as such, and
// computes its own figures; the shipped years stay a choice away.
TEST_F(CalculatorTest, AScheduleFromAFileIsOfferedAndShownByItsOwnName) {
  std::string text = schedule::ScheduleFileText(*tax::FindTaxYear("2026-27").schedule);
  text.replace(text.find("label = '2026-27'"), 17, "label = \"Bill 2027 – proposal\"");
  text.replace(text.find("rate-percent = 35"), 17, "rate-percent = 30");
  const schedule::ScheduleRead read = schedule::ReadScheduleText(text, "bill.toml");
  ASSERT_EQ(read.error, "");
  form->OfferFileSchedule(read.schedule->View());
  form->ChooseTaxYear(read.schedule->View());
  Type("1000000");
  // a label longer than the room is shortened in its middle, and whole in the tooltip and to
  // assistive tools
  const QString name = QString::fromUtf8("schedule from file: Bill 2027 – proposal");
  EXPECT_EQ(form->cbTaxYear->itemData(0, Qt::ToolTipRole).toString(), name);
  EXPECT_EQ(form->cbTaxYear->itemData(0, Qt::AccessibleTextRole).toString(), name);
  EXPECT_LE(form->cbTaxYear->fontMetrics().horizontalAdvance(form->cbTaxYear->itemText(0)), 220);
  EXPECT_EQ(form->cbTaxYear->currentIndex(), 0);
  const QString title = QString::fromUtf8(
      "Pakistan Salary/Income Tax Calculator (schedule from file: Bill 2027 – proposal)");
  EXPECT_EQ(form->cxLabel1->accessibleName(), title);
  EXPECT_TRUE(form->cxLabel1->text() == title || (form->cxLabel1->text().contains(QChar(0x2026)) &&
                                                  form->cxLabel1->toolTip() == title))
      << form->cxLabel1->text().toStdString();
  EXPECT_LE(form->cxLabel1->fontMetrics().horizontalAdvance(form->cxLabel1->text()),
            form->cxLabel1->width() + 1);
  EXPECT_EQ(form->eAnnualTax->text(), "2,924,000.00");  // 1,424,000 + 30 % of 5,000,000
  form->cbTaxYear->setCurrentIndex(1);
  EXPECT_EQ(form->cbTaxYear->currentText(), "2026-27");
  EXPECT_EQ(form->eAnnualTax->text(), "3,174,000.00");
  form->cbTaxYear->setCurrentIndex(0);
  EXPECT_EQ(form->eAnnualTax->text(), "2,924,000.00");
  EXPECT_TRUE(errors.empty());
}

TEST_F(CalculatorTest, EveryFieldsContextMenuLeadsToTheYear) {
  for (TCurrencyEdit* field : {form->eGratuity, form->eNetMonthlySalary}) {
    form->eMonthlySalary->setFocus();
    std::unique_ptr<QMenu> menu(field->CreateContextMenu());
    QAction* year = menu->findChild<QAction*>("choose-tax-year");
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->shortcut(), TNVCalcForm::TaxYearShortcut());
    year->trigger();
    EXPECT_EQ(QApplication::focusWidget(), form->cbTaxYear);
  }
}

// An assistive tool finds the chooser by the label it is labelled by, opens its list by its
// action, and the user takes a year from the list with the keys.
TEST_F(CalculatorTest, AssistiveToolsFindTheChooserAsTaxYearAndChooseThroughIt) {
  QAccessibleInterface* chooser = QAccessible::queryAccessibleInterface(form->cbTaxYear);
  bool labelled = false;
  for (const auto& [other, relation] : chooser->relations(QAccessible::Label))
    labelled |= other->text(QAccessible::Name).startsWith("Tax year");
  EXPECT_TRUE(labelled);
  EXPECT_EQ(chooser->text(QAccessible::Description), "Tax year 2013-14, Finance Act 2013");

  Type("100000");
  QAccessibleActionInterface* actions = chooser->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  actions->doAction(QAccessibleActionInterface::showMenuAction());
  QAbstractItemView* list = form->cbTaxYear->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  QTest::keyClick(list, Qt::Key_Home);
  QTest::keyClick(list, Qt::Key_Down);  // 2025-26
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();

  EXPECT_EQ(form->Form().Schedule().taxYear, std::string("2025-26"));
  EXPECT_EQ(form->cxLabel1->text(), "Pakistan Salary/Income Tax Calculator 2025-26");
  EXPECT_EQ(form->eAnnualTax->text(), "6,000.00");
  EXPECT_EQ(chooser->text(QAccessible::Description), "Tax year 2025-26, Finance Act 2025");
}

}  // namespace
