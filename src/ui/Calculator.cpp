#include "ui/Calculator.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <algorithm>
#include <vector>

#include "explain/ExplainText.h"
#include "form/CalculatorForm.h"
#include "form/FieldFormats.h"
#include "form/Messages.h"
#include "tax/Explanation.h"
#include "tax/SalaryFigures.h"
#include "tax/TaxYears.h"
#include "ui/ReadOnlyFieldAccessible.h"
#include "ui/TApplication.h"
#include "ui/TCachedPanelStyle.h"
#include "ui/TCurrencyEdit.h"
#include "ui/TLayoutGroup.h"
#include "ui/WindowsFonts.h"

namespace {

constexpr int kClientWidth = 444;
constexpr int kClientHeight = 470;
constexpr int kFieldHeight = 21;
constexpr int kRowSpacing = 6;  // rows stand 27 pixels apart
constexpr int kCaptionGap = 6;

QFont Tahoma(int pixelSize, bool bold = false) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);  // 8 point is 11 pixels at 96 dpi, 10 point 13
  font.setBold(bold);
  return font;
}

// While the window's widgets are made, the application's default font is the window's own: a Qt
// line edit lays its first, empty text out in the default font before it takes its widget's font,
// and loading the system font and its fallbacks only for that costs a twentieth of start-up.
// Tooltips, menus and message boxes keep the system font, which is back before the window shows.
class WindowFontAsDefault {
 public:
  explicit WindowFontAsDefault(const QFont& font) : system_(QGuiApplication::font()) {
    QGuiApplication::setFont(font);
  }
  ~WindowFontAsDefault() { QGuiApplication::setFont(system_); }
  WindowFontAsDefault(const WindowFontAsDefault&) = delete;
  WindowFontAsDefault& operator=(const WindowFontAsDefault&) = delete;

 private:
  const QFont system_;
};

// The blue ground that the layout control paints behind its panels.
class TLayoutControl : public QWidget {
 public:
  explicit TLayoutControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lcCalculator"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(look::kGroundTop));
    ground.setColorAt(1, QColor(look::kGroundBottom));
    painter.fillRect(rect(), ground);
  }
};

// How the window places and draws each of the twelve fields; their names, captions, formats
// and which are read-only come from the core's form.
struct Row {
  const char* item;  // the layout item that places the field
  int width;
  bool bold;
};

constexpr Row kRows[tax::kFigureCount] = {
    {"lcCalculatorItem6", 150, true},   {"lcCalculatorItem7", 150, false},
    {"lcCalculatorItem8", 121, false},  {"lcCalculatorItem9", 121, false},
    {"lcCalculatorItem10", 121, false}, {"lcCalculatorItem11", 121, false},
    {"lcCalculatorItem12", 121, false}, {"lcCalculatorItem13", 121, true},
    {"lcCalculatorItem18", 121, true},  {"lcCalculatorItem14", 121, true},
    {"lcCalculatorItem15", 121, true},  {"lcCalculatorItem16", 121, true},
};
constexpr int kInputBlockRows = tax::kInputCount + 1;  // the seven inputs and the total
constexpr int kResultBlockRows = tax::kFigureCount - kInputBlockRows;

QLabel* TransparentLabel(const QString& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

QString LabelOf(int row) {
  return QString::fromStdString(form::Label(static_cast<tax::Figure>(row)));
}

// A block of caption/field rows [first, first + count) whose captions share the width of the
// widest one.
void AddRows(TLayoutGroup* block, QVBoxLayout* layout, int first, int count,
             TCurrencyEdit* const* fields) {
  const QFont captionFont = Tahoma(11);
  std::vector<QLabel*> captions;
  for (int i = first; i < first + count; ++i) {
    auto* item = new QWidget(block);
    item->setObjectName(kRows[i].item);
    auto* line = new QHBoxLayout(item);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kCaptionGap);
    QLabel* caption = TransparentLabel(LabelOf(i), captionFont, item);
    captions.push_back(caption);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setBuddy(fields[i]);
    // a screen reader names the field by its caption's words, without ":" or "*"
    fields[i]->setAccessibleName(QString::fromLatin1(form::Caption(fields[i]->Figure())));
    fields[i]->setParent(item);
    line->addWidget(caption);
    line->addWidget(fields[i]);
    line->addStretch(1);  // every field of the block starts at one left edge
    layout->addWidget(item);
  }
  // The captions' own size hints, which the layout asks for anyway, so each text is measured once
  int captionWidth = 0;
  for (QLabel* caption : captions)
    captionWidth = std::max(captionWidth, caption->sizeHint().width());
  for (QLabel* caption : captions) caption->setFixedWidth(captionWidth + 1);
}

QHBoxLayout* Centred(QWidget* block) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(block);
  row->addStretch(1);
  return row;
}

}  // namespace

QPoint TNVCalcForm::PlaceOn(const QRect& available, const QSize& frame) {
  // Centred; where the window is larger than the screen, its title bar and left edge stay on it.
  return {available.left() + std::max(0, (available.width() - frame.width()) / 2),
          available.top() + std::max(0, (available.height() - frame.height()) / 2)};
}

TNVCalcForm::TNVCalcForm(QWidget* parent, SymbolsSource symbols)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      symbolsSource_(symbols ? std::move(symbols)
                             : SymbolsSource([] { return amount::LocaleNumberSymbols(); })),
      symbols_(symbolsSource_()),
      form_(symbols_),
      fieldStyle_(new TCachedPanelStyle) {
  ReadOnlyFieldAccessible::Install();  // before any field's interface is asked for
  LoadWindowsFontStandIns();
  fieldStyle_->setParent(this);
  setObjectName(QStringLiteral("NVCalcForm"));
  setWindowTitle(QStringLiteral("NV - Income Tax Calculator by Nelvar"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(Tahoma(11));
  const WindowFontAsDefault building(font());

  for (const tax::Figure figure : tax::kFigures) {
    const auto i = static_cast<std::size_t>(figure);
    auto* field = new TCurrencyEdit(form_, figure, this);
    field->setStyle(fieldStyle_);
    field->setFont(Tahoma(11, kRows[i].bold));
    field->setFixedSize(kRows[i].width, kFieldHeight);
    fields_[i] = field;
  }
  auto of = [this](tax::Figure figure) { return fields_[static_cast<std::size_t>(figure)]; };
  eMonthlySalary = of(tax::Figure::MonthlySalary);
  eEid = of(tax::Figure::Eid);
  ePerformance = of(tax::Figure::Performance);
  eLeave = of(tax::Figure::Leave);
  eOverTime = of(tax::Figure::OverTime);
  eOther = of(tax::Figure::Other);
  eGratuity = of(tax::Figure::Gratuity);
  eTotalTaxable = of(tax::Figure::TotalTaxable);
  eAnnualTax = of(tax::Figure::AnnualTax);
  eMonthlyTax = of(tax::Figure::MonthlyTax);
  eAnnualIncome = of(tax::Figure::AnnualIncome);
  eNetMonthlySalary = of(tax::Figure::NetMonthlySalary);

  for (TCurrencyEdit* field : fields_) {
    field->SetReporter([this](const form::Reaction& reaction, TCurrencyEdit::When when) {
      Report(reaction, when);
    });
    const tax::Figure figure = field->Figure();
    if (!tax::IsInput(figure)) field->SetToolTipSource([this, figure] { return Working(figure); });
    field->AddMenuItem(tr("Copy calculation"), "copy-calculation", QKeySequence(),
                       [this] { CopyCalculation(); });
    field->AddMenuItem(tr("Tax year…"), "choose-tax-year", TaxYearShortcut(),
                       [this] { FocusTaxYear(); });
  }

  screenReader_ = QAccessible::isActive();
  QAccessible::installActivationObserver(this);

  BuildLayout();
  // Where the content scrolls, the field with the focus is always in view, however it got it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && lcCalculator->isAncestorOf(now)) scroller->ensureWidgetVisible(now);
  });
  for (std::size_t i = 1; i < fields_.size(); ++i) setTabOrder(fields_[i - 1], fields_[i]);
  eMonthlySalary->setFocus();
  ConnectHandlers();
  ShowTaxYear();
}

static QString TaxYearLabelText() {
  // Alt+Y: Ctrl+Y is Redo in the fields on Windows and in Qt's own key bindings elsewhere
  QString caption = QString::fromLatin1(form::kTaxYearCaption) + QLatin1Char(':');
  return caption.replace(QLatin1String(" y"), QLatin1String(" &y"));
}

QKeySequence TNVCalcForm::TaxYearShortcut() {
  return QKeySequence::mnemonic(TaxYearLabelText());
}

void TNVCalcForm::BuildTaxYearChooser(QWidget* parent) {
  auto* chooser = new QWidget(parent);
  chooser->setObjectName(QStringLiteral("lcTaxYear"));
  auto* line = new QHBoxLayout(chooser);
  line->setContentsMargins(0, 0, 2, 0);
  line->setSpacing(4);
  // A combo box's accessible name is its current item; assistive tools find it as "Tax year" by
  // the label it is labelled by, a visible one, as every field is by its caption.
  cxTaxYearLabel = new QLabel(TaxYearLabelText(), chooser);
  cxTaxYearLabel->setObjectName(QStringLiteral("cxTaxYearLabel"));
  cbTaxYear = new QComboBox(chooser);
  cbTaxYear->setObjectName(QStringLiteral("cbTaxYear"));
  cbTaxYear->setFixedHeight(18);
  // Tab walks the twelve fields and wraps; the keyboard reaches the year by its shortcut.
  cbTaxYear->setFocusPolicy(Qt::ClickFocus);
  const std::span<const tax::Schedule> years = tax::TaxYears();
  for (std::size_t k = years.size(); k-- > 0;)  // newest first
    cbTaxYear->addItem(QString::fromLatin1(years[k].taxYear), static_cast<int>(k));
  cxTaxYearLabel->setBuddy(cbTaxYear);
  line->addWidget(cxTaxYearLabel);
  line->addWidget(cbTaxYear);
  connect(cbTaxYear, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) return;
    const int k = cbTaxYear->itemData(index).toInt();
    ChooseTaxYear(k < 0 ? *fileSchedule_ : tax::TaxYears()[static_cast<std::size_t>(k)]);
  });
  dxStatusBar1->addPermanentWidget(chooser);
}

void TNVCalcForm::ChooseTaxYear(const tax::Schedule& schedule) {
  const form::Reaction reaction = form_.ChooseSchedule(schedule);
  ShowTaxYear();  // the form's year, also where the choice was refused
  if (reaction.outcome.changed) ShowResults();
  if (!reaction.error.empty()) Report(reaction, TCurrencyEdit::When::kLater);
}

// A schedule file's label may be as long as its author likes: shown shortened in its middle
// where it does not fit, whole in the tooltip and to assistive tools.
static constexpr int kChooserTextWidth = 220;
static constexpr int kTitleWidth = kClientWidth - 2 * (10 + 4) - 8;

void TNVCalcForm::OfferFileSchedule(const tax::Schedule& schedule) {
  fileSchedule_ = &schedule;
  const QSignalBlocker quiet(cbTaxYear);
  const QString name = QString::fromUtf8(schedule.taxYear);
  cbTaxYear->insertItem(
      0, cbTaxYear->fontMetrics().elidedText(name, Qt::ElideMiddle, kChooserTextWidth), -1);
  cbTaxYear->setItemData(0, name, Qt::ToolTipRole);
  cbTaxYear->setItemData(0, name, Qt::AccessibleTextRole);
}

void TNVCalcForm::FocusTaxYear() {
  cbTaxYear->setFocus(Qt::ShortcutFocusReason);
}

void TNVCalcForm::ShowTaxYear() {
  const tax::Schedule& schedule = form_.Schedule();
  const QString title = QString::fromStdString(form::CalculatorTitle(schedule));
  const QString shown = cxLabel1->fontMetrics().elidedText(title, Qt::ElideMiddle, kTitleWidth);
  cxLabel1->setText(shown);
  cxLabel1->setToolTip(shown == title ? QString() : title);
  cxLabel1->setAccessibleName(title);
  const int index = schedule.fromFile ? cbTaxYear->findData(-1)
                                      : cbTaxYear->findText(QString::fromUtf8(schedule.taxYear));
  if (cbTaxYear->currentIndex() != index) {
    const QSignalBlocker quiet(cbTaxYear);
    cbTaxYear->setCurrentIndex(index);
  }
  const QString line = QString::fromStdString(explain::YearLine(schedule));
  cbTaxYear->setToolTip(line + QStringLiteral("\nChoose the tax year: ") +
                        TaxYearShortcut().toString(QKeySequence::NativeText));
  cbTaxYear->setAccessibleDescription(line);
}

void TNVCalcForm::BuildLayout() {
  scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("scroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);  // Tab walks the fields only
  scroller->setWidgetResizable(true);
  lcCalculator = new TLayoutControl(scroller);
  lcCalculator->setMinimumSize(kClientWidth, kClientHeight);
  // The window paints its own light ground and panels, so the captions and the title take the
  // dark text that goes with them, whatever the system's palette; the fields, the status bar and
  // every menu and box keep the system's own pairs of colours.
  QPalette onGround = lcCalculator->palette();
  onGround.setColor(QPalette::WindowText, QColor(look::kText));
  lcCalculator->setPalette(onGround);
  scroller->setWidget(lcCalculator);
  auto* client = new QVBoxLayout(this);
  client->setContentsMargins(0, 0, 0, 0);
  client->addWidget(scroller);

  lcCalculatorGroup_Root =
      new TLayoutGroup(QStringLiteral("lcCalculatorGroup_Root"), false, lcCalculator);
  auto* ground = new QVBoxLayout(lcCalculator);
  ground->setContentsMargins(0, 0, 0, 0);
  ground->addWidget(lcCalculatorGroup_Root);
  auto* root = new QVBoxLayout(lcCalculatorGroup_Root);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(7);

  // Title panel
  lcCalculatorGroup1 = new TLayoutGroup(QStringLiteral("lcCalculatorGroup1"), true);
  lcCalculatorGroup1->setFixedHeight(28);
  cxLabel1 = TransparentLabel(QString::fromStdString(form::CalculatorTitle(form_.Schedule())),
                              Tahoma(13, true), lcCalculatorGroup1);
  cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
  cxLabel1->setAlignment(Qt::AlignCenter);
  auto* titleItem = new QWidget(lcCalculatorGroup1);
  titleItem->setObjectName(QStringLiteral("lcCalculatorItem21"));
  cxLabel1->setParent(titleItem);
  auto* titleLine = new QHBoxLayout(titleItem);
  titleLine->setContentsMargins(0, 0, 0, 0);
  titleLine->addWidget(cxLabel1);
  auto* title = new QVBoxLayout(lcCalculatorGroup1);
  title->setContentsMargins(4, 2, 4, 2);
  title->addWidget(titleItem);
  root->addWidget(lcCalculatorGroup1);

  // Main panel: the input block stretching down to its footnote, the result block at the bottom
  lcCalculatorGroup3 = new TLayoutGroup(QStringLiteral("lcCalculatorGroup3"), true);
  auto* main = new QVBoxLayout(lcCalculatorGroup3);
  main->setContentsMargins(4, 9, 4, 5);
  main->setSpacing(10);

  lcCalculatorGroup2 = new TLayoutGroup(QStringLiteral("lcCalculatorGroup2"), false);
  auto* inputs = new QVBoxLayout(lcCalculatorGroup2);
  inputs->setContentsMargins(0, 0, 0, 0);
  inputs->setSpacing(kRowSpacing);
  AddRows(lcCalculatorGroup2, inputs, 0, kInputBlockRows, fields_.data());
  inputs->addStretch(1);
  auto* footnoteItem = new QWidget(lcCalculatorGroup2);
  footnoteItem->setObjectName(QStringLiteral("lcCalculatorItem5"));
  auto* footnoteLine = new QHBoxLayout(footnoteItem);
  footnoteLine->setContentsMargins(0, 0, 0, 0);
  cxLabel2 = TransparentLabel(QStringLiteral("* Calculations are not legally bound"), Tahoma(11),
                              footnoteItem);
  cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
  QPalette moneyGreen = cxLabel2->palette();
  moneyGreen.setColor(QPalette::WindowText, QColor(192, 220, 192));
  cxLabel2->setPalette(moneyGreen);
  footnoteLine->addWidget(cxLabel2);
  inputs->addWidget(footnoteItem);
  main->addLayout(Centred(lcCalculatorGroup2), 1);

  lcCalculatorGroup4 = new TLayoutGroup(QStringLiteral("lcCalculatorGroup4"), false);
  auto* results = new QVBoxLayout(lcCalculatorGroup4);
  results->setContentsMargins(0, 0, 0, 0);
  results->setSpacing(kRowSpacing);
  AddRows(lcCalculatorGroup4, results, kInputBlockRows, kResultBlockRows, fields_.data());
  main->addLayout(Centred(lcCalculatorGroup4));
  root->addWidget(lcCalculatorGroup3, 1);

  // Status panel: a plain status bar with one text panel
  lcCalculatorGroup5 = new TLayoutGroup(QStringLiteral("lcCalculatorGroup5"), false);
  auto* statusItem = new QWidget(lcCalculatorGroup5);
  statusItem->setObjectName(QStringLiteral("lcCalculatorItem1"));
  auto* status = new QVBoxLayout(lcCalculatorGroup5);
  status->setContentsMargins(0, 0, 0, 0);
  status->addWidget(statusItem);
  auto* statusLine = new QVBoxLayout(statusItem);
  statusLine->setContentsMargins(0, 0, 0, 0);
  dxStatusBar1 = new QStatusBar(statusItem);
  dxStatusBar1->setObjectName(QStringLiteral("dxStatusBar1"));
  dxStatusBar1->setSizeGripEnabled(false);
  dxStatusBar1->setFixedHeight(20);
  dxStatusBar1->setAutoFillBackground(true);
  QPalette system = QApplication::palette();  // its ground and text both the system's
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
    system.setColor(role, system.color(role));
  dxStatusBar1->setPalette(system);
  QFont statusFont(QStringLiteral("MS Sans Serif"));
  statusFont.setPixelSize(11);
  dxStatusBar1->setFont(statusFont);
  auto* contact = new QLabel(QStringLiteral("nv.example (help@nv.example) 555-0100"), dxStatusBar1);
  contact->setObjectName(QStringLiteral("dxStatusBar1Panel1"));
  contact->setFixedWidth(250);
  dxStatusBar1->addWidget(contact);
  BuildTaxYearChooser(dxStatusBar1);
  statusLine->addWidget(dxStatusBar1);
  lcCalculatorGroup5->setFixedHeight(20);
  root->addWidget(lcCalculatorGroup5);
}

void TNVCalcForm::ConnectHandlers() {
  connect(eMonthlySalary, &TCurrencyEdit::PropertiesChange, this,
          &TNVCalcForm::eEmployeeGrossSalaryPropertiesChange);
  connect(eEid, &TCurrencyEdit::PropertiesChange, this, &TNVCalcForm::eEidPropertiesChange);
  connect(ePerformance, &TCurrencyEdit::PropertiesChange, this,
          &TNVCalcForm::ePerformancePropertiesChange);
  connect(eLeave, &TCurrencyEdit::PropertiesChange, this, &TNVCalcForm::eLeavePropertiesChange);
  connect(eOverTime, &TCurrencyEdit::PropertiesChange, this,
          &TNVCalcForm::eOverTimePropertiesChange);
  connect(eOther, &TCurrencyEdit::PropertiesChange, this, &TNVCalcForm::eOtherPropertiesChange);
  connect(eGratuity, &TCurrencyEdit::PropertiesChange, this,
          &TNVCalcForm::eGratuityPropertiesChange);
}

void TNVCalcForm::FormShow() {
  ClearFields();
  if (screenReader_) DescribeComputedFields();
}

// The form recalculated the results as it took the input's change; each handler shows them.
void TNVCalcForm::eEmployeeGrossSalaryPropertiesChange(QObject*) {
  ShowResults();
}
void TNVCalcForm::eEidPropertiesChange(QObject*) {
  ShowResults();
}
void TNVCalcForm::ePerformancePropertiesChange(QObject*) {
  ShowResults();
}
void TNVCalcForm::eLeavePropertiesChange(QObject*) {
  ShowResults();
}
void TNVCalcForm::eOverTimePropertiesChange(QObject*) {
  ShowResults();
}
void TNVCalcForm::eOtherPropertiesChange(QObject*) {
  ShowResults();
}
void TNVCalcForm::eGratuityPropertiesChange(QObject*) {
  ShowResults();
}

void TNVCalcForm::ClearFields() {
  for (TCurrencyEdit* field : fields_) field->SetValue(0);
}

void TNVCalcForm::Calculate() {
  const form::Reaction reaction = form_.Recalculate();
  ShowResults();
  if (!reaction.error.empty()) ShowReport(reaction);
}

void TNVCalcForm::ShowResults() {
  // the results, and an input whose edit the form settled on the way
  for (TCurrencyEdit* field : fields_) field->Refresh();
  // For a screen reader the descriptions follow, also when an overflow leaves the figures stale;
  // without one nothing is built: a tooltip builds its text when it is about to show.
  if (screenReader_) DescribeComputedFields();
}

void TNVCalcForm::Report(const form::Reaction& reaction, TCurrencyEdit::When when) {
  if (when == TCurrencyEdit::When::kNow) {
    ShowReport(reaction);
    return;
  }
  // The form takes no edit while this report is due, so no other comes before it is shown.
  TApplication::HoldInput();
  QMetaObject::invokeMethod(
      this,
      [this, reaction] {
        TApplication::ReleaseInput();
        ShowReport(reaction);
      },
      Qt::QueuedConnection);
}

void TNVCalcForm::ShowReport(const form::Reaction& reaction) {
  TApplication::ShowErrorText(QString::fromStdString(reaction.error));
  form_.ReportShown();
  if (!reaction.at) return;
  // back from the error box to the refused field, its whole text selected
  TCurrencyEdit* refused = fields_[static_cast<std::size_t>(*reaction.at)];
  activateWindow();
  refused->setFocus(Qt::OtherFocusReason);
  refused->Show();
}

TNVCalcForm::~TNVCalcForm() {
  // a report shown at once is shown before its event returns: one still due was queued
  if (form_.ReportPending()) TApplication::ReleaseInput();
  QAccessible::removeActivationObserver(this);
  // The fields are views of form_, which is gone before QWidget's destructor would delete them.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TNVCalcForm::accessibilityActiveChanged(bool active) {
  screenReader_ = active;
  if (active) DescribeComputedFields();
}

QString TNVCalcForm::Working(tax::Figure figure) const {
  return QString::fromStdString(explain::FigureWorking(form_.Explanation(), figure, symbols_));
}

void TNVCalcForm::DescribeComputedFields() {
  const std::optional<tax::Explanation> explanation = form_.Explanation();
  for (const tax::Figure output : tax::kOutputs)
    fields_[static_cast<std::size_t>(output)]->setAccessibleDescription(
        QString::fromStdString(explain::FigureWorking(explanation, output, symbols_)));
}

void TNVCalcForm::CopyCalculation() const {
  std::array<std::string, tax::kFigureCount> shown;
  for (std::size_t i = 0; i < fields_.size(); ++i) shown[i] = fields_[i]->text().toStdString();
  const explain::Calculation calculation =
      explain::WholeCalculation(shown, form_.Schedule(), form_.Explanation(), symbols_);
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(calculation.text));
  data->setHtml(QString::fromStdString(calculation.html));
  QApplication::clipboard()->setMimeData(data);
}

void TNVCalcForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
  if (QScreen* desktop = screen()) {
    FitTo(desktop->availableGeometry());
    move(PlaceOn(desktop->availableGeometry(), frameGeometry().size()));
  }
}

void TNVCalcForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (QWidget* focused = focusWidget()) scroller->ensureWidgetVisible(focused);
}

void TNVCalcForm::FitTo(const QRect& available) {
  const QSize frame = frameGeometry().size() - geometry().size();  // title bar and borders
  const QSize room = (available.size() - frame).expandedTo(QSize(160, 120));
  setFixedSize(std::min(kClientWidth, room.width()), std::min(kClientHeight, room.height()));
}

void TNVCalcForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::LocaleChange) return;
  symbols_ = symbolsSource_();
  form_.ChangeSymbols(symbols_);
  for (TCurrencyEdit* field : fields_) field->Show();
  if (screenReader_) DescribeComputedFields();
}
