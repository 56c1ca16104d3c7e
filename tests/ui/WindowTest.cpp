/*
 * Builds the calculator window and checks what a user, a screen reader and the screen get from it:
 * captions, layout, number formats, focus order, error boxes, fonts, icon and placement. Tests on
 * CalculatorTest work through the fixture's form and read errors and beeps, where refused input
 * and failures are recorded. They replace symbols to change the number format, which takes effect
 * once a LocaleChange event reaches the form. Fields() gives the twelve amounts in table order,
 * inputs at 0 to 6 and results from 7, and many checks rest on those indexes. Tests declared with
 * plain TEST check a function directly or build a window of their own.
 */
#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>
#include <string>

#include "CalculatorFixture.h"
#include "ui/TLayoutGroup.h"
#include "ui/WindowIcon.h"
#include "ui/WindowsFonts.h"

namespace {

// The German texts are the English ones with the two characters swapped.
QString Swapped(const char* english) {
  // Each character is decided once, from its old value, so "1,234.50" becomes "1.234,50".
  // Replacing all commas first and all points afterwards would turn the new points back into
  // commas. Text with neither, such as "1E18", comes back as it was.
  QString text = QString::fromLatin1(english);
  for (QChar& c : text) c = c == u',' ? u'.' : c == u'.' ? u',' : c;
  return text;
}

TEST_F(CalculatorTest, CaptionTitleAndFixedToolWindowBorder) {
  EXPECT_EQ(form->windowTitle(), "NV - Income Tax Calculator by Nelvar");
  EXPECT_EQ(form->objectName(), "NVCalcForm");
  EXPECT_EQ(QApplication::applicationName(), "NV-ITCalculator");
  // Qt returns the application name here while no display name has been set, so equality is the
  // state to keep.
  EXPECT_TRUE(QApplication::applicationDisplayName() == QApplication::applicationName())
      << "a display name of its own would be appended to the caption";
  EXPECT_EQ(form->size(), QSize(444, 470));
  // Equal limits are what make the size fixed, so a layout change that moves only one of them
  // would let the user resize the window.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_NE(form->windowType(), Qt::Tool) << "the task bar entry must stay";
}

// findChild searches the whole tree below the form and matches type as well as name, so layout
// groups and items must stay widgets and not become plain layout objects. EXPECT lets one run list
// every name that is gone.
TEST_F(CalculatorTest, EveryNamedControlCanBeFound) {
  for (const char* name : {"lcCalculator",       "lcCalculatorGroup_Root",
                           "lcCalculatorGroup1", "lcCalculatorGroup2",
                           "lcCalculatorGroup3", "lcCalculatorGroup4",
                           "lcCalculatorGroup5", "lcCalculatorItem21",
                           "lcCalculatorItem6",  "lcCalculatorItem13",
                           "lcCalculatorItem5",  "lcCalculatorItem18",
                           "lcCalculatorItem14", "lcCalculatorItem16",
                           "lcCalculatorItem1",  "cxLabel1",
                           "cxLabel2",           "dxStatusBar1",
                           "eMonthlySalary",     "eEid",
                           "ePerformance",       "eLeave",
                           "eOverTime",          "eOther",
                           "eGratuity",          "eTotalTaxable",
                           "eAnnualTax",         "eMonthlyTax",
                           "eAnnualIncome",      "eNetMonthlySalary"})
    EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(form->cxLabel1->text(), "Pakistan Salary/Income Tax Calculator 2013-14");
  EXPECT_EQ(form->cxLabel2->text(), "* Calculations are not legally bound");
}

// One row for each field: the flags and logical width it is built with, its text before any input,
// and its text once it holds -1234.5. That amount tells the two formats apart, since whole-number
// fields round the half away from zero to -1,235 and money fields keep two decimals in
// parentheses.
struct FieldSpec {
  const char* name;
  bool readOnly;
  bool bold;
  int width;
  const char* initially;
  const char* showsMinus1234_5;
};

TEST_F(CalculatorTest, FieldsHaveTheirFormatsFontsWidthsAndReadOnlyFlags) {
  const FieldSpec specs[] = {
      {"eMonthlySalary", false, true, 150, "0", "-1,235"},
      {"eEid", false, false, 150, "0", "-1,235"},
      {"ePerformance", false, false, 121, "0", "-1,235"},
      {"eLeave", false, false, 121, "0", "-1,235"},
      {"eOverTime", false, false, 121, "0", "-1,235"},
      {"eOther", false, false, 121, "0", "-1,235"},
      {"eGratuity", false, false, 121, "0", "-1,235"},
      {"eTotalTaxable", true, true, 121, "0", "-1,235"},
      {"eAnnualTax", true, true, 121, "0.00", "(1,234.50)"},
      {"eMonthlyTax", true, true, 121, "0.00", "(1,234.50)"},
      {"eAnnualIncome", true, true, 121, "0.00", "(1,234.50)"},
      {"eNetMonthlySalary", true, true, 121, "0.00", "(1,234.50)"},
  };
  // The starting texts are read in a pass of their own, before the next loop puts an amount into
  // any field.
  for (const FieldSpec& spec : specs)
    EXPECT_EQ(form->findChild<TCurrencyEdit*>(spec.name)->text(), spec.initially) << spec.name;
  for (std::size_t i = 0; i < std::size(specs); ++i) {
    const FieldSpec& spec = specs[i];
    auto* field = form->findChild<TCurrencyEdit*>(spec.name);
    ASSERT_NE(field, nullptr) << spec.name;
    // The rows stand in the order of Fields(), so this also pins the indexes that other tests use,
    // such as 7 for the total taxable income.
    EXPECT_EQ(field, form->Fields()[i]) << spec.name << " is not in table order";
    EXPECT_EQ(field->isReadOnly(), spec.readOnly) << spec.name;
    EXPECT_EQ(field->font().bold(), spec.bold) << spec.name;
    EXPECT_EQ(field->width(), spec.width) << spec.name;
    EXPECT_TRUE(field->alignment() & Qt::AlignRight) << spec.name;
    field->SetValue(-1234.5);
    EXPECT_EQ(field->text(), spec.showsMinus1234_5) << spec.name;
  }
}

// An amount with its text in a whole-number field and in a money field, both in English symbols.
struct Shown {
  double amount;
  const char* integer;
  const char* money;
};

// The rows sit at the edges of rounding and sign. The sign follows the rounded figure: -0.4 is "0"
// as a whole number but "(0.40)" as money, and -0.004 loses its parentheses because it rounds to
// zero, while -0.005 rounds away to "(0.01)". At 1e18 both formats turn to an exponent without
// grouping, and a negative amount then has a minus sign even in a money field.
const Shown kDisplayTable[] = {
    {0, "0", "0.00"},
    {0.4, "0", "0.40"},
    {-0.4, "0", "(0.40)"},
    {-0.004, "0", "0.00"},
    {-0.005, "0", "(0.01)"},
    {-0.5, "-1", "(0.50)"},
    {1234.5, "1,235", "1,234.50"},
    {-1234.5, "-1,235", "(1,234.50)"},
    {1234567.891, "1,234,568", "1,234,567.89"},
    {1e18, "1E18", "1E18"},
    {-1e20, "-1E20", "-1E20"},
};

// The gratuity stands for the whole-number format and the annual tax for the money format. Amounts
// are set again after the locale change, so this covers fresh formatting under new symbols.
TEST_F(CalculatorTest, FieldsShowTheDisplayTableInBothLocales) {
  for (const Shown& row : kDisplayTable) {
    form->eGratuity->SetValue(row.amount);
    form->eAnnualTax->SetValue(row.amount);
    EXPECT_EQ(form->eGratuity->text(), row.integer) << row.amount;
    EXPECT_EQ(form->eAnnualTax->text(), row.money) << row.amount;
  }
  // The symbols are replaced before the event goes out, so that the form finds the German ones
  // when it handles it. sendEvent returns only after the handling, so the loop below needs no
  // event processing first.
  symbols = kGerman;
  QEvent localeChange(QEvent::LocaleChange);
  QApplication::sendEvent(form.get(), &localeChange);
  for (const Shown& row : kDisplayTable) {
    form->eGratuity->SetValue(row.amount);
    form->eAnnualTax->SetValue(row.amount);
    EXPECT_EQ(form->eGratuity->text(), Swapped(row.integer)) << row.amount;
    EXPECT_EQ(form->eAnnualTax->text(), Swapped(row.money)) << row.amount;
  }
}

// No amount is set after the locale change, so the fields must rewrite the text they already show,
// computed results included.
TEST_F(CalculatorTest, ALocaleChangeRedisplaysEveryField) {
  form->eMonthlySalary->SetValue(1234567);
  // Fills the result fields from the salary, so that they hold grouped figures and not just zeros:
  // 1,234,567 times 12 months is the 14,814,804 expected at index 7.
  form->Calculate();
  std::vector<QString> english;
  for (TCurrencyEdit* field : form->Fields()) english.push_back(field->text());
  EXPECT_EQ(english[7], "14,814,804");
  symbols = kGerman;
  QEvent localeChange(QEvent::LocaleChange);
  QApplication::sendEvent(form.get(), &localeChange);
  for (std::size_t i = 0; i < english.size(); ++i)
    EXPECT_EQ(form->Fields()[i]->text(), Swapped(english[i].toLatin1().constData())) << i;
  EXPECT_EQ(form->Symbols().decimal, ",");
}

TEST_F(CalculatorTest, FocusStartsInTheMonthlySalaryAndTabWalksTheTableAndWraps) {
  EXPECT_EQ(QApplication::focusWidget(), form->eMonthlySalary);
  for (int step = 1; step <= 12; ++step) {
    Key(Qt::Key_Tab);
    // The remainder makes the twelfth Tab expect index 0, the salary again. Any other control in
    // the Tab chain would shift a step and fail here.
    EXPECT_EQ(QApplication::focusWidget(), form->Fields()[step % 12]) << "after Tab " << step;
  }
  Key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), form->eNetMonthlySalary);
  for (QWidget* w :
       std::initializer_list<QWidget*>{form->cxLabel1, form->cxLabel2, form->dxStatusBar1})
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
}

// Typing, Backspace and paste are ignored without a beep, unlike a refused character in an input
// field, which beeps. Selecting still works, so a result can be copied.
TEST_F(CalculatorTest, ReadOnlyFieldsTakeFocusAndSelectionButIgnoreEditingKeys) {
  form->eAnnualTax->SetValue(1500);
  FocusField(form->eAnnualTax);
  Type("99");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->eAnnualTax->text(), "1,500.00");
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->eAnnualTax->selectedText(), "1,500.00");
  EXPECT_EQ(beeps, 0);
}

TEST_F(CalculatorTest, EveryCaptionAndTheStatusTextFitWithoutClipping) {
  for (QLabel* label : form->findChildren<QLabel*>()) {
    QString shown = label->text();
    if (label->buddy()) shown.remove(QLatin1Char('&'));  // a mnemonic's mark is not drawn
    // Compares the drawn width of the text in the label's own font with the room inside its
    // margins. A caption can lie wholly within the window and still be cut off by its own label,
    // so both are checked.
    const int needed = QFontMetrics(label->font()).horizontalAdvance(shown);
    EXPECT_LE(needed, label->contentsRect().width()) << label->text().toStdString();
    const QRect inWindow(label->mapTo(form.get(), QPoint(0, 0)), label->size());
    EXPECT_TRUE(form->rect().contains(inWindow)) << label->text().toStdString();
  }
  for (TCurrencyEdit* field : form->Fields()) {
    const QRect inWindow(field->mapTo(form.get(), QPoint(0, 0)), field->size());
    EXPECT_TRUE(form->rect().contains(inWindow)) << field->objectName().toStdString();
  }
  EXPECT_EQ(form->dxStatusBar1->height(), 20);
}

// The rule goes by the character code of the last character: a full stop is added only if that
// code is above the one for ".". "?" is above, giving "Why?.", while the space and "-" are below
// and stay as they are. Empty text stays empty.
TEST(ErrorBoxText, AppendsAFullStopUnlessTheMessageEndsInOneOrBelowIt) {
  EXPECT_EQ(ErrorBoxText("Floating point overflow"), "Floating point overflow.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("Why?"), "Why?.");
  EXPECT_EQ(ErrorBoxText("Ends in a space "), "Ends in a space ");
  EXPECT_EQ(ErrorBoxText("Ends in a dash-"), "Ends in a dash-");
  EXPECT_EQ(ErrorBoxText(""), "");
}

TEST_F(CalculatorTest, AnExceptionFromAHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
  // Qt calls directly connected slots in the order they were connected, so this one follows a
  // handler the window connected while it was built. Each typed character raises the signal and so
  // throws once, which gives the second error after "0".
  QObject::connect(form->eEid, &TCurrencyEdit::PropertiesChange, form.get(),
                   [] { throw std::runtime_error("Handler failed"); });
  FocusField(form->eEid);
  Type("5");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].caption, "NV-ITCalculator");
  EXPECT_EQ(errors[0].text, "Handler failed.");
  Type("0");
  EXPECT_EQ(form->eEid->text(), "50");
  EXPECT_EQ(errors.size(), 2u);
  // A yearly bonus counts once, so the total is 50 and not twelve times that.
  EXPECT_EQ(form->eTotalTaxable->text(), "50") << "the window's own handler still ran";
}

// An exception escaping any event handler reaches the application object.
TEST_F(CalculatorTest, AnExceptionEscapingAnEventIsCaughtByTheApplication) {
  // sendEvent delivers through the application object's notify, which is where the exception has
  // to stop. If it got past, sendEvent would not return and the checks below would never run.
  class Throwing : public QObject {
    bool event(QEvent*) override { throw std::runtime_error("Escaped"); }
  } thrower;
  QEvent event(QEvent::User);
  QApplication::sendEvent(&thrower, &event);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "Escaped.");
}

}  // namespace

namespace {

TEST_F(CalculatorTest, ScreenReadersHearEachCaptionValueAndReadOnlyState) {
  const char* const names[] = {"Monthly Salary",
                               "Eid/Christmas Bonus",
                               "Performance Bonus",
                               "Leave Encashment",
                               "Overtime",
                               "Other",
                               "Gratuity",
                               "Total Taxable Income",
                               "Annual Tax Liability",
                               "Monthly Tax Liability",
                               "Net Annual Income",
                               "Net Monthly Salary"};
  // Setting the amount and then calculating gives the results real figures, so the spoken values
  // are compared with more than zeros.
  form->eMonthlySalary->SetValue(150'000);
  form->Calculate();
  // The Tab at the end of each pass moves the focus to the field the next pass expects, so the
  // focused state is checked on each one. Indexes from 7 up are the results, which must be
  // announced as read-only.
  for (int step = 0; step < 12; ++step) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, form->Fields()[step]);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(focused);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), names[step]);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_TRUE(field->state().focused);
    EXPECT_EQ(field->state().readOnly, step >= 7) << names[step];
    ASSERT_NE(field->textInterface(), nullptr);
    const QString value = field->textInterface()->text(0, field->textInterface()->characterCount());
    EXPECT_EQ(value, form->Fields()[step]->text()) << names[step];
    Key(Qt::Key_Tab);
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form->cxLabel1)->text(QAccessible::Name),
            "Pakistan Salary/Income Tax Calculator 2013-14");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form->cxLabel2)->text(QAccessible::Name),
            "* Calculations are not legally bound");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->text(QAccessible::Name),
            "NV - Income Tax Calculator by Nelvar");
}

// At any scale factor (QT_SCALE_FACTOR), the window keeps its layout in logical pixels and
// renders every pixel at the screen's density.
TEST_F(CalculatorTest, ScalesWithThePixelDensity) {
  const qreal ratio = form->devicePixelRatioF();
  const QImage image = form->grab().toImage();
  // The image is counted in device pixels and the form in logical ones: at a ratio of 2 the image
  // is 888 by 940 while the form stays 444 by 470.
  EXPECT_EQ(image.size(), QSize(444, 470) * ratio);
  EXPECT_EQ(image.devicePixelRatio(), ratio);
  EXPECT_EQ(form->size(), QSize(444, 470));
}

// The real error box: a critical icon, only an OK button, and Enter closes it.
TEST_F(CalculatorTest, TheErrorBoxClosesWithTheKeyboard) {
  // An empty presenter takes the fixture's recording one out, so the real message box opens.
  TApplication::Instance()->SetErrorPresenter({});
  QString caption, text;
  bool critical = false, onlyOk = false;
  // The timer has to be set before the Return key below, because the box runs its own event loop
  // and that call does not come back until the box closes. The callback runs inside that loop,
  // reads the box into locals while it exists, and then closes it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    critical = box->icon() == QMessageBox::Critical;
    onlyOk = box->standardButtons() == QMessageBox::Ok;
    QTest::keyClick(box, Qt::Key_Return);
  });
  Type("-");
  Key(Qt::Key_Return);
  EXPECT_EQ(caption, "NV-ITCalculator");
  EXPECT_EQ(text, "Invalid input value. Use escape key to abandon changes.");
  EXPECT_TRUE(critical);
  EXPECT_TRUE(onlyOk);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The window system hands activation back some time after the box closes, and focusWidget means
  // little until then.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(QApplication::focusWidget(), form->eMonthlySalary);
  // The refused text is left selected, so the next key typed replaces it.
  EXPECT_EQ(form->eMonthlySalary->selectedText(), "-");
}

}  // namespace

namespace {

// Centring halves the spare room and drops the fraction: 1024 - 446 leaves 578, so x is 289, and
// 768 - 495 leaves 273, so y is 136. Where the frame is larger than the area the result would lie
// before its corner, as 100 + (800 - 888) / 2 = 56, and is held at the corner, 100. The right and
// bottom edges may then run off the screen, but the title bar can be reached.
TEST(WindowPlacement, CentredButNeverWithTheTitleBarOffTheScreen) {
  struct {
    QRect available;
    QSize frame;
    QPoint at;
  } const cases[] = {
      {{0, 0, 1024, 768}, {446, 495}, {289, 136}},  // fits: centred
      {{0, 0, 800, 600}, {888, 940}, {0, 0}},       // twice the density on a small screen
      {{0, 0, 320, 240}, {446, 495}, {0, 0}},
      {{100, 30, 800, 600}, {888, 940}, {100, 30}},  // a panel above and left of the area
      {{0, 0, 1024, 500}, {446, 495}, {289, 2}},     // fits exactly in height
  };
  for (const auto& c : cases)
    EXPECT_EQ(TNVCalcForm::PlaceOn(c.available, c.frame), c.at)
        << c.available.width() << "x" << c.available.height();
}

}  // namespace

// The window's fonts are its own; the application's default font, which tooltips, menus and
// message boxes use, is the same before and after a window is built.
TEST(WindowFontTest, BuildingTheWindowLeavesTheDefaultFontToEverythingElse) {
  const QFont systemFont = QApplication::font();
  // A family and size the window does not use, so that a font set on the whole application by the
  // window would show up as a difference.
  QFont marker(QStringLiteral("DejaVu Serif"));
  marker.setPointSize(17);
  QGuiApplication::setFont(marker);
  // Read after the marker is set, so that only a change made by building the window can count.
  const QFont toolTipFont = QToolTip::font();
  {
    TNVCalcForm form(nullptr, [] { return kEnglish; });
    EXPECT_EQ(QApplication::font(), marker);
    EXPECT_EQ(QToolTip::font(), toolTipFont);
    // family() gives the name that was asked for, not the font found for it, so this holds on a
    // machine without Tahoma.
    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(form.font().pixelSize(), 11);
    for (const TCurrencyEdit* field : form.Fields()) EXPECT_EQ(field->font().family(), "Tahoma");
  }
  // The default font belongs to the whole process, and tests that run later would inherit the
  // marker. The checks above use EXPECT because a failed ASSERT would return before this line.
  QGuiApplication::setFont(systemFont);
}

// The icon compiled into the program is the packaged PNG, pixel for pixel.
TEST(WindowIconTest, IsThePackagedPng) {
  // Both images are brought to one premultiplied format before they are compared, so that a
  // different way of storing the same pixels does not count as a difference.
  const QImage packaged =
      QImage(QStringLiteral(NVCALC_ICON_PNG)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(packaged.isNull());
  const QIcon icon = WindowIcon();
  // With the packaged size as the only one available, the pixmap asked for below is not scaled
  // from another size.
  ASSERT_EQ(icon.availableSizes(), QList<QSize>{packaged.size()});
  EXPECT_EQ(icon.pixmap(packaged.size()).toImage().convertToFormat(packaged.format()), packaged);
}

// Only the left and top edges are checked, since a window larger than the screen may run over the
// other two.
TEST_F(CalculatorTest, TheOpenedWindowHasItsTitleBarOnTheScreen) {
  const QRect available = form->screen()->availableGeometry();
  EXPECT_GE(form->frameGeometry().left(), available.left());
  EXPECT_GE(form->frameGeometry().top(), available.top());
}

// With the Windows font stand-ins the window stands at its design coordinates, to two pixels
// (with DejaVu Sans the inputs stand at 213 and the results at 223).
TEST_F(CalculatorTest, WithTheWindowsFontStandInsFieldsStandAtTheirDesignCoordinates) {
  if (!LoadWindowsFontStandIns()) GTEST_SKIP() << "fonts-wine is not installed";
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) GTEST_SKIP() << "design size only";
  auto at = [&](QWidget* w) { return w->mapTo(form.get(), QPoint(0, 0)); };
  // Rows are 27 pixels apart, from 54 for the salary to 54 + 27 * 7 = 243 for the total taxable
  // income. Only x has a tolerance, because it shifts with the font: 204 to 208 passes, and the
  // 213 of DejaVu Sans does not.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(at(form->Fields()[i]).x(), 206, 2);  // 207 measured
    EXPECT_EQ(at(form->Fields()[i]).y(), 54 + 27 * i);
  }
  // The last four results start again at 326, below the gap that holds the note cxLabel2, and end
  // at 326 + 27 * 3 = 407, above the status bar at 440.
  for (int i = 8; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(at(form->Fields()[i]).x(), 214, 2);  // 216 measured
    EXPECT_EQ(at(form->Fields()[i]).y(), 326 + 27 * (i - 8));
  }
  EXPECT_NEAR(at(form->cxLabel2).x(), 88, 2);   // 87 measured
  EXPECT_NEAR(at(form->cxLabel2).y(), 303, 2);  // 305 measured
  EXPECT_EQ(at(form->dxStatusBar1).y(), 440);
  EXPECT_EQ(form->eMonthlySalary->font().family(), "Tahoma");
  EXPECT_EQ(form->dxStatusBar1->font().family(), "MS Sans Serif");
}
