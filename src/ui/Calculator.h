#pragma once

#include <QAccessible>
#include <QWidget>
#include <array>
#include <functional>

#include "amount/Amount.h"
#include "form/CalculatorForm.h"
#include "tax/SalaryFigures.h"
#include "ui/TCurrencyEdit.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QStatusBar;
class TCurrencyEdit;
class TLayoutGroup;
class TCachedPanelStyle;

// The calculator window: seven input fields, the total taxable income, a footnote, four result
// fields and a status bar, each field a view of one field of a form::CalculatorForm. Every change
// of an input's text recomputes every result in the form, and the window shows them.
class TNVCalcForm : public QWidget, private QAccessible::ActivationObserver {
  Q_OBJECT

 public:
  // Where the window reads the grouping and decimal characters, at start and after every
  // locale change; by default the user's locale.
  using SymbolsSource = std::function<amount::NumberSymbols()>;

  explicit TNVCalcForm(QWidget* parent = nullptr, SymbolsSource symbols = {});
  ~TNVCalcForm() override;

  const amount::NumberSymbols& Symbols() const { return symbols_; }
  const form::CalculatorForm& Form() const { return form_; }

  // Layout: the control filling the window, its groups and the rows that place each control.
  QWidget* lcCalculator;
  TLayoutGroup* lcCalculatorGroup_Root;
  TLayoutGroup* lcCalculatorGroup1;  // title panel
  TLayoutGroup* lcCalculatorGroup2;  // input block
  TLayoutGroup* lcCalculatorGroup3;  // main panel
  TLayoutGroup* lcCalculatorGroup4;  // result block
  TLayoutGroup* lcCalculatorGroup5;  // status panel

  TCurrencyEdit* eMonthlySalary;
  TCurrencyEdit* eEid;
  TCurrencyEdit* ePerformance;
  TCurrencyEdit* eLeave;
  TCurrencyEdit* eOverTime;
  TCurrencyEdit* eOther;
  TCurrencyEdit* eGratuity;
  TCurrencyEdit* eTotalTaxable;
  TCurrencyEdit* eAnnualTax;
  TCurrencyEdit* eMonthlyTax;
  TCurrencyEdit* eAnnualIncome;
  TCurrencyEdit* eNetMonthlySalary;

  QScrollArea* scroller;  // scrolls the content where the screen is too small for it
  QLabel* cxLabel1;       // title
  QLabel* cxLabel2;       // footnote
  QStatusBar* dxStatusBar1;
  QLabel* cxTaxYearLabel;  // "Tax year:", the chooser's visible name, for assistive tools too
  QComboBox* cbTaxYear;    // the tax year, newest first, in the status bar
  const tax::Schedule* fileSchedule_ = nullptr;  // offered first where there is one

 public slots:
  void FormShow();
  void eEmployeeGrossSalaryPropertiesChange(QObject* sender);
  void eEidPropertiesChange(QObject* sender);
  void ePerformancePropertiesChange(QObject* sender);
  void eLeavePropertiesChange(QObject* sender);
  void eOverTimePropertiesChange(QObject* sender);
  void eOtherPropertiesChange(QObject* sender);
  void eGratuityPropertiesChange(QObject* sender);

 public:
  // Writes 0 to the twelve fields in table order.
  void ClearFields();
  // Recomputes the five results from the seven inputs as they stand and shows them; an overflow
  // shows the error box.
  void Calculate();

  // Computes by another tax year, as choosing it in the chooser does: every input keeps its
  // text, the results and the title follow at once. The year shown changes nothing.
  void ChooseTaxYear(const tax::Schedule& schedule);
  // A schedule read from a file, offered first in the chooser by its own name; it must outlive
  // the window.
  void OfferFileSchedule(const tax::Schedule& schedule);
  // The chooser takes the focus, for the fields' context menus; the keyboard's way is its label's
  // mnemonic, Alt+Y.
  void FocusTaxYear();
  static QKeySequence TaxYearShortcut();

  // The working behind one computed figure, in the window's characters; it is each computed
  // field's tooltip and, while a screen reader is active, its accessible description.
  QString Working(tax::Figure figure) const;
  // Puts the whole calculation on the clipboard, as plain text and as an HTML table.
  void CopyCalculation() const;

  // Where a window frame of the given size opens on a screen's available area: centred, but
  // never with its title bar or left edge off the screen.
  static QPoint PlaceOn(const QRect& available, const QSize& frame);
  // On a screen whose available area is smaller than the window, the window takes what there is
  // and its content scrolls; on any other it keeps its designed size.
  void FitTo(const QRect& available);

  // The twelve fields in table order: the seven inputs, then the five results.
  const std::array<TCurrencyEdit*, tax::kFigureCount>& Fields() const { return fields_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildLayout();
  void BuildTaxYearChooser(QWidget* parent);
  // The title, the chooser and its tooltip as the form's year is now.
  void ShowTaxYear();
  void ConnectHandlers();
  // Shows what the form holds now, after an input's change recomputed the results.
  void ShowResults();
  // Shows a reaction's error box, at once or once the event that caused it has returned; while
  // it is due, no input reaches any field.
  void Report(const form::Reaction& reaction, TCurrencyEdit::When when);
  void ShowReport(const form::Reaction& reaction);
  void DescribeComputedFields();
  void accessibilityActiveChanged(bool active) override;

  SymbolsSource symbolsSource_;
  amount::NumberSymbols symbols_;
  form::CalculatorForm form_;
  std::array<TCurrencyEdit*, tax::kFigureCount> fields_{};
  TCachedPanelStyle* fieldStyle_;
  bool shownOnce_ = false;
  bool screenReader_ = false;  // an assistive technology is listening
};
