// The window on the desktops people have: dark and high-contrast palettes, screens smaller than
// the window, the keyboard's ways to a menu.
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "CalculatorFixture.h"

namespace {

// The relative luminance of a colour, as the Web Content Accessibility Guidelines define it.
double Luminance(QRgb rgb) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast of a control's text as the window draws it: its lightest pixel against its
// darkest, text on ground.
double RenderedContrast(QWidget* widget) {
  QWidget* window = widget->window();
  const QImage image =
      window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
  double lightest = 0, darkest = 1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const double l = Luminance(image.pixel(x, y));
      lightest = std::max(lightest, l);
      darkest = std::min(darkest, l);
    }
  return (lightest + 0.05) / (darkest + 0.05);
}

QPalette Inverted(const QPalette& palette) {
  QPalette inverted = palette;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    if (r == QPalette::NoRole) continue;
    const QColor c = palette.color(r);
    inverted.setColor(r, QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()));
  }
  return inverted;
}

// A dark system palette must not turn the captions light on the window's own light panels.
TEST_F(CalculatorTest, CaptionsFieldsAndTheStatusBarStayReadableOnAnInvertedPalette) {
  const QPalette system = QApplication::palette();
  QApplication::setPalette(Inverted(system));
  TNVCalcForm dark(nullptr, [] { return kEnglish; });
  dark.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dark));
  dark.eMonthlySalary->SetValue(150'000);
  for (QLabel* label : dark.findChildren<QLabel*>()) {
    if (label == dark.cxLabel2 || label->text().isEmpty()) continue;  // the footnote's own colour
    EXPECT_GE(RenderedContrast(label), 4.5) << label->text().toStdString();
  }
  for (TCurrencyEdit* field : dark.Fields())
    EXPECT_GE(RenderedContrast(field), 4.5) << field->objectName().toStdString();
  EXPECT_GE(RenderedContrast(dark.dxStatusBar1), 4.5);
  EXPECT_EQ(dark.cxLabel2->palette().color(QPalette::WindowText), QColor(192, 220, 192));
  QApplication::setPalette(system);
}

// Where the screen is smaller than the window, the window takes what there is, its content
// scrolls, and Tab brings every field into view.
TEST_F(CalculatorTest, OnASmallScreenTheContentScrollsAndTabShowsEveryField) {
  EXPECT_EQ(form->size(), QSize(444, 470));
  form->FitTo(QRect(0, 0, 1024, 768));
  EXPECT_EQ(form->size(), QSize(444, 470)) << "nothing changes where there is room";
  EXPECT_FALSE(form->scroller->verticalScrollBar()->isVisible());

  form->FitTo(QRect(0, 0, 320, 240));
  QCoreApplication::processEvents();
  EXPECT_LE(form->width(), 320);
  EXPECT_LE(form->height(), 240);
  const QWidget* viewport = form->scroller->viewport();
  for (int step = 0; step < 12; ++step) {
    auto* field = static_cast<QWidget*>(QApplication::focusWidget());
    const QRect shown(field->mapTo(viewport, QPoint(0, 0)), field->size());
    EXPECT_TRUE(viewport->rect().contains(shown)) << field->objectName().toStdString();
    Key(Qt::Key_Tab);
  }
  // the focus given otherwise, as the error box gives it back, brings its field into view too
  form->eNetMonthlySalary->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(viewport->rect().contains(QRect(
      form->eNetMonthlySalary->mapTo(viewport, QPoint(0, 0)), form->eNetMonthlySalary->size())));
  form->eMonthlySalary->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(viewport->rect().contains(
      QRect(form->eMonthlySalary->mapTo(viewport, QPoint(0, 0)), form->eMonthlySalary->size())));
}

TEST_F(CalculatorTest, ShiftF10OpensTheFieldsContextMenu) {
  Key(Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->findChild<QAction*>("copy-calculation"), nullptr);
  menu->close();
}

}  // namespace
