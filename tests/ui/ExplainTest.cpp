// The working behind each computed figure: its tooltip, its accessible description, and the
// whole calculation copied from any field's context menu.
#include <QAccessible>
#include <QClipboard>
#include <QHelpEvent>
#include <QMimeData>
#include <QToolTip>

#include "CalculatorFixture.h"

namespace {

// What hovering over the field shows; empty where no tooltip comes up.
QString ToolTipOf(QWidget* field) {
  // The tooltip can take a moment to go away, so wait up to two seconds for it; one still up from
  // an earlier field would be taken for this field's answer.
  QToolTip::hideText();
  for (int waited = 0; QToolTip::isVisible() && waited < 2000; waited += 10) QTest::qWait(10);
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(field, &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A gratuity counts once a year, so with the other inputs at 0 the typed figure is the total
// taxable income itself.
class ExplainTest : public CalculatorTest {
 protected:
  void TypeGratuity(const char* amount) {
    FocusField(form->eGratuity);
    Type(amount);
  }
};

TEST_F(ExplainTest, EachComputedFieldExplainsItsFigureInTheWindowsCharacters) {
  TypeGratuity("2212000");
  // The excess is 2,212,000 - 1,800,000 = 412,000; 17.5 % of it is 72,100, which with the fixed
  // 140,000 makes 212,100. That is 9.59 % of the income, and 2,500,000 - 2,212,000 leaves 288,000
  // to the next band.
  EXPECT_EQ(ToolTipOf(form->eAnnualTax),
            "Band 5: over 1,800,000 up to 2,500,000 at 17.5 %\n"
            "140,000 + 17.5 % × 412,000 = 212,100.00\n"
            "Marginal rate 17.5 %, average 9.59 %\n"
            "288,000 more reaches the 20 % band\n"
            "1,000 more income adds 175.00 of tax\n"
            "Rounded to the rupee: 212,100\n"
            "Tax year 2013-14, Finance Act 2013");
  EXPECT_EQ(ToolTipOf(form->eMonthlyTax), "Annual tax / 12: 212,100.00 / 12 = 17,675.00");
  EXPECT_EQ(ToolTipOf(form->eTotalTaxable),
            "Monthly salary × 12 + the six yearly extras = 2,212,000\n"
            "Band 5: over 1,800,000 up to 2,500,000 at 17.5 %");
  EXPECT_EQ(ToolTipOf(form->eGratuity), "");  // inputs explain nothing

  symbols = kGerman;
  QEvent localeChange(QEvent::LocaleChange);
  QApplication::sendEvent(form.get(), &localeChange);
  // The locale changes the separators and leaves the wording in English.
  EXPECT_EQ(ToolTipOf(form->eAnnualIncome),
            "Total taxable income − annual tax: 2.212.000 − 212.100,00 = 1.999.900,00");
}

TEST_F(ExplainTest, TheExplanationFollowsEveryKeystrokeAndSaysWhenFiguresAreStale) {
  TypeGratuity("800000");
  EXPECT_TRUE(ToolTipOf(form->eAnnualTax).startsWith("Band 2:"));
  // The cursor is still at the end, so the added 0 makes 8,000,000.
  Type("0");
  EXPECT_TRUE(ToolTipOf(form->eAnnualTax).startsWith("Band 10:"));
  FocusField(form->eEid);
  // 1e308 fits a double, but two of them make 2e308, above the largest one, about 1.8e308. Each
  // field is valid by itself; the sum is what fails.
  Type("1e308");
  FocusField(form->eOther);
  Type("1e308");  // the total overflows: the outputs keep their earlier figures
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(ToolTipOf(form->eAnnualTax),
            "These figures are from before the last change: its total was too large to "
            "compute.");
}

TEST_F(ExplainTest, AScreenReaderHearsTheWorkingAsTheDescription) {
  QAccessible::setActive(true);
  TypeGratuity("2212000");
  auto description = [](QWidget* field) {
    return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
  };
  const QString english = description(form->eMonthlyTax);
  symbols = kGerman;
  QEvent localeChange(QEvent::LocaleChange);
  QApplication::sendEvent(form.get(), &localeChange);
  const QString german = description(form->eMonthlyTax);
  // Switched off before the comparisons, which use the stored strings, so that the setting does
  // not carry over into later tests.
  QAccessible::setActive(false);
  EXPECT_EQ(english, "Annual tax / 12: 212,100.00 / 12 = 17,675.00");
  EXPECT_EQ(german, "Annual tax / 12: 212.100,00 / 12 = 17.675,00");
}

TEST_F(ExplainTest, CopyCalculationPutsTheWholeCalculationOnTheClipboard) {
  TypeGratuity("2212000");
  // One input and one output, since the menu entry has to copy the same whole calculation from
  // either.
  for (TCurrencyEdit* field : {form->eMonthlySalary, form->eNetMonthlySalary}) {
    // Cleared so that the second round cannot pass on what the first one copied.
    QApplication::clipboard()->clear();
    // The caller owns the menu and with it the action, which is found by its object name and not
    // by its caption.
    std::unique_ptr<QMenu> menu(field->CreateContextMenu());
    QAction* copy = menu->findChild<QAction*>("copy-calculation");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Copy calculation");
    copy->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->text().contains("Gratuity: 2,212,000\n"));
    EXPECT_TRUE(data->text().contains("Annual Tax Liability: 212,100.00\n"));
    EXPECT_TRUE(data->text().contains("140,000 + 17.5 % × 412,000 = 212,100.00"));
    EXPECT_TRUE(data->hasHtml());
    EXPECT_TRUE(data->html().startsWith("<table>"));
  }
  // Copying changes nothing the window shows.
  EXPECT_EQ(form->eGratuity->text(), "2,212,000");
  EXPECT_TRUE(errors.empty());

  symbols = kGerman;
  QEvent localeChange(QEvent::LocaleChange);
  QApplication::sendEvent(form.get(), &localeChange);
  form->CopyCalculation();
  const QString german = QApplication::clipboard()->mimeData()->text();
  EXPECT_TRUE(german.contains("Gratuity: 2.212.000\n"));
  EXPECT_TRUE(german.contains("140.000 + 17,5 % × 412.000 = 212.100,00"));
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->html().contains(
      "<td align=\"right\">212.100,00</td>"));
}

}  // namespace
