// Every path by which text can enter a field goes through the field's rules: keys with any
// modifier, input methods, paste, the context menu, accessibility edits, locale changes.
#include <QAccessible>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>

#include "CalculatorFixture.h"

namespace {

void SendKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

TEST_F(CalculatorTest, PastedTextStartingWithTheDecimalIsRefusedOnLeaving) {
  for (const char* pasted : {".x745", ". 4", ".abc", ".-", "..", ".+", "-.x", "+.x", " .x"}) {
    SCOPED_TRACE(pasted);
    errors.clear();
    FocusField(form->eMonthlySalary);
    Type("1000");
    Key(Qt::Key_Return);
    form->eMonthlySalary->selectAll();
    QApplication::clipboard()->setText(pasted);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Tab);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid input value. Use escape key to abandon changes.");
    EXPECT_EQ(QApplication::focusWidget(), form->eMonthlySalary);
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->eMonthlySalary->text(), "1,000");  // the amount is not lost
  }
}

TEST_F(CalculatorTest, KeysWithAltAreTypingAndFiltered) {
  Type("12");
  SendKey(form->eMonthlySalary, Qt::Key_X, Qt::AltModifier, "x");
  EXPECT_EQ(form->eMonthlySalary->text(), "12");
  EXPECT_EQ(beeps, 1);
  SendKey(form->eMonthlySalary, Qt::Key_3, Qt::AltModifier, "3");
  EXPECT_EQ(form->eMonthlySalary->text(), "123");
}

TEST_F(CalculatorTest, InvisibleAndAstralCharactersAreRefused) {
  Type("1234");
  const QString refused[] = {QString(QChar(0x200C)), QString(QChar(0x200F)),
                             QString::fromUcs4(U"\U0001D7D9")};
  for (const QString& typed : refused) SendKey(form->eMonthlySalary, Qt::Key_unknown, {}, typed);
  EXPECT_EQ(form->eMonthlySalary->text(), "1,234");
  EXPECT_EQ(form->eMonthlySalary->Value(), 1234);
  EXPECT_EQ(beeps, 3);
}

TEST_F(CalculatorTest, InputMethodCommitsAreTyping) {
  Type("12");
  QInputMethodEvent replacing;
  replacing.setCommitString("x", -1, 1);  // replace the "2" before the caret
  QApplication::sendEvent(form->eMonthlySalary, &replacing);
  EXPECT_EQ(form->eMonthlySalary->text(), "12");
  EXPECT_EQ(beeps, 1);

  QInputMethodEvent digits;
  digits.setCommitString("345");
  QApplication::sendEvent(form->eMonthlySalary, &digits);
  EXPECT_EQ(form->eMonthlySalary->text(), "12,345");
  EXPECT_EQ(form->eTotalTaxable->text(), "148,140");

  QInputMethodEvent composing("6", {});  // shown while composing, no part of the amount
  QApplication::sendEvent(form->eMonthlySalary, &composing);
  EXPECT_EQ(form->eMonthlySalary->text(), "12,345");
}

TEST_F(CalculatorTest, AccessibilityEditsFollowTheRulesAndNeverTouchAnOutput) {
  QAccessibleEditableTextInterface* salary =
      QAccessible::queryAccessibleInterface(form->eMonthlySalary)->editableTextInterface();
  ASSERT_NE(salary, nullptr);
  int changes = 0;
  QObject::connect(form->eMonthlySalary, &TCurrencyEdit::PropertiesChange, [&] { ++changes; });
  salary->insertText(0, "12345");
  EXPECT_EQ(form->eMonthlySalary->text(), "123,450");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form->eTotalTaxable->text(), "1,481,400");

  // A computed figure offers no writing at all, so a tool's write fails as the tool expects;
  // it is still an edit control, read-only, with its figure to read and select.
  const QString before = form->eAnnualTax->text();
  for (TCurrencyEdit* output : {form->eTotalTaxable, form->eAnnualTax, form->eMonthlyTax,
                                form->eAnnualIncome, form->eNetMonthlySalary}) {
    SCOPED_TRACE(output->objectName().toStdString());
    QAccessibleInterface* result = QAccessible::queryAccessibleInterface(output);
    EXPECT_EQ(result->editableTextInterface(), nullptr);
    EXPECT_EQ(result->role(), QAccessible::EditableText);
    EXPECT_TRUE(result->state().readOnly);
    EXPECT_TRUE(result->state().focusable);
    EXPECT_EQ(result->text(QAccessible::Name), output->accessibleName());
    EXPECT_EQ(result->text(QAccessible::Value), output->text());
    result->setText(QAccessible::Value, "999");
    QAccessibleTextInterface* text = result->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), output->text());
    text->setSelection(0, 0, 3);
    EXPECT_EQ(output->selectedText(), output->text().left(3));
  }
  EXPECT_EQ(form->eAnnualTax->text(), before);
  QAccessibleTextInterface* annualTax =
      QAccessible::queryAccessibleInterface(form->eAnnualTax)->textInterface();
  const QRect one = annualTax->characterRect(0);
  const QRect two = annualTax->characterRect(1);
  EXPECT_TRUE(form->eAnnualTax->rect().contains(form->eAnnualTax->mapFromGlobal(one.center())));
  EXPECT_LT(one.center().x(), two.center().x());
  EXPECT_EQ(annualTax->offsetAtPoint(two.center()), 1);

  // An edit reaching a field without the focus is confirmed at once: invalid text is reported.
  QAccessibleEditableTextInterface* eid =
      QAccessible::queryAccessibleInterface(form->eEid)->editableTextInterface();
  eid->replaceText(0, 1, "abc");
  QCoreApplication::processEvents();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), form->eEid);
}

// Where the toolkit has no compose table for the locale, a compose sequence arrives key by key;
// it is refused whole, not typed in pieces.
TEST_F(CalculatorTest, ComposeSequencesTheToolkitDidNotComposeAreRefusedWhole) {
  QWidget* salary = form->eMonthlySalary;
  Type("12");
  SendKey(salary, Qt::Key_Multi_key, Qt::NoModifier, "");
  SendKey(salary, Qt::Key_Shift, Qt::ShiftModifier, "");
  SendKey(salary, Qt::Key_AsciiCircum, Qt::ShiftModifier, "^");
  SendKey(salary, Qt::Key_3, Qt::NoModifier, "3");
  EXPECT_EQ(form->eMonthlySalary->text(), "12");
  EXPECT_EQ(beeps, 1);
  SendKey(salary, Qt::Key_Dead_Acute, Qt::NoModifier, "");
  SendKey(salary, Qt::Key_5, Qt::NoModifier, "5");
  SendKey(salary, Qt::Key_4, Qt::NoModifier, "4");
  EXPECT_EQ(form->eMonthlySalary->text(), "124");
  EXPECT_EQ(beeps, 2);
  // a sequence given up by another key leaves the keys after it to type
  SendKey(salary, Qt::Key_Multi_key, Qt::NoModifier, "");
  SendKey(salary, Qt::Key_End, Qt::NoModifier, "");
  SendKey(salary, Qt::Key_7, Qt::NoModifier, "7");
  EXPECT_EQ(form->eMonthlySalary->text(), "1,247");
}

QAccessibleEditableTextInterface* EditableText(QWidget* field) {
  return QAccessible::queryAccessibleInterface(field)->editableTextInterface();
}

// An assistive tool setting five fields to invalid text at once: one box, for the first; the
// other edits are refused while it is due, so no field is left holding text nobody confirmed.
TEST_F(CalculatorTest, AccessibilityEditsRaiseOneBoxAtATimeAndLeaveNoUnconfirmedText) {
  const std::vector<TCurrencyEdit*> targets = {form->eEid, form->ePerformance, form->eLeave,
                                               form->eOverTime, form->eOther};
  for (TCurrencyEdit* field : targets) {
    EditableText(field)->replaceText(0, 1, "bad");
    EXPECT_TRUE(errors.empty()) << "the box comes after the call returns";
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), form->eEid);
  EXPECT_EQ(form->eEid->selectedText(), "bad");
  for (std::size_t i = 1; i < targets.size(); ++i) {
    EXPECT_EQ(targets[i]->text(), "0") << targets[i]->objectName().toStdString();
    EXPECT_FALSE(targets[i]->IsEditing());
  }
  // once the user has dealt with the refused text, a tool's edits are taken again
  Key(Qt::Key_Escape);
  EditableText(form->eOther)->replaceText(0, 1, "12");
  QCoreApplication::processEvents();
  EXPECT_EQ(form->eOther->text(), "12");
  EXPECT_EQ(errors.size(), 1u);
}

// "-" being typed in the salary when a tool sets another field: the "-" is refused first, and
// the tool's edit is not taken.
TEST_F(CalculatorTest, AnAccessibilityEditElsewhereSettlesTheFieldBeingTypedIn) {
  Type("-");
  EditableText(form->eEid)->replaceText(0, 1, "bad");
  EXPECT_TRUE(errors.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), form->eMonthlySalary);
  EXPECT_EQ(form->eMonthlySalary->selectedText(), "-");
  EXPECT_EQ(form->eEid->text(), "0");
}

// An overflow from a tool's edit is shown once the call has returned, never inside it.
TEST_F(CalculatorTest, AnOverflowFromAnAccessibilityEditIsShownAfterTheCall) {
  FocusField(form->eGratuity);
  EditableText(form->eMonthlySalary)->replaceText(0, 1, "1e308");
  EXPECT_TRUE(errors.empty());
  EditableText(form->eEid)->replaceText(0, 1, "5");
  EXPECT_EQ(form->eEid->text(), "0") << "refused while the box is due";
  QCoreApplication::processEvents();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "Floating point overflow.");
  EXPECT_EQ(QApplication::focusWidget(), form->eGratuity);
}

TEST_F(CalculatorTest, TheContextMenusUndoAndRedoAreTheFields) {
  TCurrencyEdit* salary = form->eMonthlySalary;
  auto trigger = [&](const char* name) {
    std::unique_ptr<QMenu> menu(salary->CreateContextMenu());
    QAction* action = menu->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  };
  Type("7");
  trigger("edit-undo");
  EXPECT_EQ(salary->text(), "0");
  salary->selectAll();
  Type("8");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(salary->text(), "0");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(salary->text(), "0");
  trigger("edit-redo");
  EXPECT_EQ(salary->text(), "8");

  salary->selectAll();
  trigger("edit-delete");
  EXPECT_EQ(salary->text(), "");
  QApplication::clipboard()->setText("1234");
  trigger("edit-paste");
  EXPECT_EQ(salary->text(), "1,234");

  std::unique_ptr<QMenu> outputMenu(form->eAnnualTax->CreateContextMenu());
  for (const char* name : {"edit-undo", "edit-redo", "edit-cut", "edit-paste", "edit-delete"})
    EXPECT_FALSE(outputMenu->findChild<QAction*>(name)->isEnabled()) << name;
}

TEST_F(CalculatorTest, ALocaleChangeDuringAnEditKeepsTheAmountBeingTyped) {
  Type("1234.5");
  symbols = kGerman;
  QEvent localeChange(QEvent::LocaleChange);
  QApplication::sendEvent(form.get(), &localeChange);
  EXPECT_EQ(form->eMonthlySalary->text(), "1.234,5");
  EXPECT_EQ(form->eMonthlySalary->Value(), 1234.5);
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->eMonthlySalary->text(), "1.235");
  EXPECT_EQ(form->eTotalTaxable->text(), "14.814");
  EXPECT_TRUE(errors.empty());
}

TEST_F(CalculatorTest, RepeatedDeleteWalksThroughGroupedDigits) {
  Type("1234567");
  form->eMonthlySalary->setCursorPosition(1);  // 1|,234,567
  Key(Qt::Key_Delete);
  Key(Qt::Key_Delete);
  EXPECT_EQ(form->eMonthlySalary->text(), "134,567");
  Key(Qt::Key_Delete);
  EXPECT_EQ(form->eMonthlySalary->text(), "14,567");
}

// A fast typist or a typing tool: keys arrive before the refusal is reported.
TEST_F(CalculatorTest, OneErrorBoxAtATimeAndNoInputReachesOtherFields) {
  QWidget* salary = form->eMonthlySalary;
  QTest::keyClick(salary, Qt::Key_Minus);
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), salary);
  for (std::size_t i = 1; i < 7; ++i)
    EXPECT_EQ(form->Fields()[i]->text(), "0") << form->Fields()[i]->objectName().toStdString();
}

}  // namespace
