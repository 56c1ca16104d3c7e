/*
 * Feeds the amount fields text that typing would hardly give, mostly through the clipboard, and
 * checks the two stages at which it is dealt with. Overlong text is stopped at once with a beep;
 * other text goes into the field, counts as 0 in the total if it reads as no number, and brings up
 * the error box when the field is left or confirmed. The last test takes one amount through
 * typing, regrouping and output with each separator pair. The window, the recorded errors and
 * beeps and the number symbols come from CalculatorTest.
 */
#include <QClipboard>
#include <QMimeData>

#include "CalculatorFixture.h"
#include "amount/Amount.h"
#include "field/FieldModel.h"

namespace {

void Paste(TCurrencyEdit* field, const QString& text) {
  QApplication::clipboard()->setText(text);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// A paste longer than any amount anyone could mean is refused whole, with the beep; one at the
// limit is taken, reads as no number and is refused on leaving, once.
TEST_F(CalculatorTest, APasteBeyondTheLimitIsRefusedWholeAndOneAtItIsRefusedOnLeavingOnce) {
  constexpr int kLimit = static_cast<int>(field::FieldModel::kMaxCharacters);
  int changes = 0;
  QObject::connect(form->eMonthlySalary, &TCurrencyEdit::PropertiesChange, [&] { ++changes; });
  Type("12");
  Paste(form->eMonthlySalary, QString(1 << 20, u'7'));
  EXPECT_EQ(form->eMonthlySalary->text(), "12");
  EXPECT_EQ(beeps, 1);
  Paste(form->eMonthlySalary, QString(kLimit + 1, u'x'));
  EXPECT_EQ(form->eMonthlySalary->text(), "12");
  EXPECT_EQ(beeps, 2);
  // Two changes for the two keys typed; the refused pastes fired none.
  EXPECT_EQ(changes, 2);

  Paste(form->eMonthlySalary, QString(kLimit, u'7'));
  EXPECT_EQ(form->eMonthlySalary->text().size(), kLimit);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(form->eTotalTaxable->text(), "0") << "far beyond 1.7e308: no number";
  EXPECT_TRUE(errors.empty());
  Key(Qt::Key_Tab);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(form->eMonthlySalary->selectedText().size(), kLimit);
}

TEST_F(CalculatorTest, ATenThousandDigitNumberInRangeIsReadAndRegrouped) {
  // 1 followed by 10,000 zeros, times 10 to the power -9996, is 10,000. Until the field is left,
  // the 10,001 digits keep their length and get 3,333 commas after a first group of two.
  Paste(form->eMonthlySalary, "1" + QString(10'000, u'0') + "e-9996");
  EXPECT_EQ(form->eMonthlySalary->Value(), 1e4);
  EXPECT_EQ(form->eTotalTaxable->text(), "120,000");
  const QString shown = form->eMonthlySalary->text();
  EXPECT_EQ(shown.count(u','), 10'000 / 3);
  EXPECT_TRUE(shown.startsWith("10,000,000,"));
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->eMonthlySalary->text(), "10,000");
  EXPECT_TRUE(errors.empty());
}

// The text is a QString and not a char pointer so that it can hold a NUL and a lone surrogate.
struct Pasted {
  const char* name;
  QString text;
};

// Text no keyboard gives: each reads 0 while typed and is refused, once, on leaving.
TEST_F(CalculatorTest, ControlCharactersMarksAndMalformedTextReadZeroAndAreRefused) {
  // The NUL case states its length, 5, since otherwise the text would end after 12.
  const Pasted cases[] = {
      {"Tab", QStringLiteral("12\t34")},
      {"NewlineAtTheEnd", QStringLiteral("1234\n")},
      {"NulCharacter", QString::fromUtf16(u"12\u000034", 5)},
      {"RightToLeftMarkBefore", QStringLiteral("\u200f1234")},
      {"RightToLeftMarkAfter", QStringLiteral("1234\u200f")},
      {"ArabicIndicDigits", QStringLiteral("\u0661\u0662\u0663")},
      {"FullwidthDigits", QStringLiteral("\uff11\uff12")},
      {"LoneSurrogate", QString(QChar(0xd800)) + "12"},
  };
  for (const Pasted& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    // The 5 has to be there before the paste: it is what Escape brings back at the end of the
    // round.
    form->eEid->SetValue(5);
    form->Calculate();
    FocusField(form->eEid);
    Paste(form->eEid, c.text);
    EXPECT_EQ(form->eEid->Value(), 0);
    EXPECT_EQ(form->eTotalTaxable->text(), "0");
    Key(Qt::Key_Tab);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), form->eEid);
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->eEid->text(), "5");
  }
}

TEST_F(CalculatorTest, InvalidUtf8FromTheClipboardArrivesReplacedAndReadsZero) {
  auto* mime = new QMimeData;
  // The literal is split because a hex escape takes in as many hex digits as follow: unsplit, the
  // \xfe would swallow the 34.
  mime->setData("text/plain;charset=utf-8", QByteArray("12\xff\xfe"
                                                       "34"));
  // The clipboard takes ownership of the mime data, so nothing here deletes it.
  QApplication::clipboard()->setMimeData(mime);
  form->eMonthlySalary->selectAll();
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(form->eMonthlySalary->text().contains(QChar::ReplacementCharacter));
  EXPECT_EQ(form->eTotalTaxable->text(), "0");
  Key(Qt::Key_Return);
  EXPECT_EQ(errors.size(), 1u);
}

struct SeparatorPair {
  const char* name;
  const char* grouping;
  const char* decimal;
};

// Every distinct pair of thousands separator and decimal point in glibc's locale sources.
const SeparatorPair kGlibcPairs[] = {
    {"CommaPoint", ",", "."},
    {"PointComma", ".", ","},
    {"NarrowNoBreakSpaceComma", "\u202f", ","},
    {"NarrowNoBreakSpacePoint", "\u202f", "."},
    {"NoneComma", "", ","},
    {"NonePoint", "", "."},
    {"RightQuotePoint", "\u2019", "."},
    {"ArabicSeparators", "\u066c", "\u066b"},
};

TEST_F(CalculatorTest, TypingAndShowingWorkWithEveryGlibcSeparatorPair) {
  for (const SeparatorPair& pair : kGlibcPairs) {
    SCOPED_TRACE(pair.name);
    // The form asks for its symbols through a callback that returns this member; the event tells
    // it that they have changed.
    symbols = amount::MakeNumberSymbols(pair.grouping, pair.decimal, 2);
    QEvent localeChange(QEvent::LocaleChange);
    QApplication::sendEvent(form.get(), &localeChange);
    const QString g = QString::fromUtf8(pair.grouping), d = QString::fromUtf8(pair.decimal);

    // FocusField selects the amount left by the round before, so typing replaces it.
    FocusField(form->eGratuity);
    // the user presses "," or "." for the decimal character, whichever is not the grouping one
    Type(QString("1234567") + (g == "," ? "." : ",") + "89");
    EXPECT_EQ(form->eGratuity->text(), "1" + g + "234" + g + "567" + d + "89");
    EXPECT_EQ(form->eGratuity->Value(), 1234567.89);
    Key(Qt::Key_Tab);
    EXPECT_EQ(form->eGratuity->text(), "1" + g + "234" + g + "568");
    EXPECT_EQ(form->eTotalTaxable->text(), "1" + g + "234" + g + "568");
    EXPECT_EQ(form->eMonthlyTax->text(), "5" + g + "496" + d + "40");
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(errors.empty());
  }
}

}  // namespace
