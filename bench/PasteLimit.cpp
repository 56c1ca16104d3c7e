// Times what a very long paste costs the window: random characters of many scripts pasted over
// the monthly salary, then the next keystroke. Each figure is the paste and the keystroke, each
// with the event processing that repaints, as a person sees them.
//   paste_limit [ROUNDS]     (QT_QPA_PLATFORM=offscreen works without a display)
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "field/FieldModel.h"
#include "ui/Calculator.h"
#include "ui/TApplication.h"
#include "ui/TCurrencyEdit.h"

namespace {

// Latin, digits, Arabic, Devanagari with its vowel signs, Han, Hangul, Thai, combining marks,
// emoji beyond the Basic Multilingual Plane, and directional marks: the slowest text to shape.
// `units` UTF-16 units long, as the field counts its characters.
QString RandomText(int units, std::mt19937& random) {
  static const std::vector<std::pair<char32_t, char32_t>> kRanges = {
      {0x41, 0x7A},     {0x30, 0x39},     {0x627, 0x64A},   {0x915, 0x939},    {0x93E, 0x94D},
      {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xE01, 0xE3A},   {0x300, 0x36F},    {0x1F600, 0x1F64F},
      {0x200E, 0x200F}, {0x5D0, 0x5EA},   {0x1100, 0x11FF}, {0x20000, 0x2A6DF}};
  QString text;
  text.reserve(units);
  std::uniform_int_distribution<std::size_t> range(0, kRanges.size() - 1);
  while (text.size() < units) {
    const auto [low, high] = kRanges[range(random)];
    const char32_t c = std::uniform_int_distribution<char32_t>(low, high)(random);
    if (c > 0xFFFF && text.size() + 2 > units) continue;
    text += QString::fromUcs4(&c, 1);
  }
  return text;
}

double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

}  // namespace

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  TApplication::setApplicationName(QStringLiteral("NV-ITCalculator"));
  application.SetErrorPresenter([](const QString&, const QString&) {});
  application.SetBeeper([] {});
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  TNVCalcForm calculator;
  calculator.show();
  QApplication::setActiveWindow(&calculator);
  if (!QTest::qWaitForWindowActive(&calculator)) return 1;
  TCurrencyEdit* field = calculator.eMonthlySalary;
  std::mt19937 random(20131014);

  std::printf("limit: %zu UTF-16 units\n", field::FieldModel::kMaxCharacters);
  for (const int characters : {4096, 16384, static_cast<int>(field::FieldModel::kMaxCharacters),
                               static_cast<int>(field::FieldModel::kMaxCharacters) + 1, 1 << 20}) {
    std::vector<double> pastes, keys;
    int shown = 0;
    for (int round = 0; round < rounds; ++round) {
      field->setFocus();
      field->selectAll();
      QCoreApplication::processEvents();
      QApplication::clipboard()->setText(RandomText(characters, random));
      auto start = std::chrono::steady_clock::now();
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QCoreApplication::processEvents();
      pastes.push_back(Milliseconds(start));
      shown = static_cast<int>(field->text().size());
      start = std::chrono::steady_clock::now();
      QTest::keyClick(field, Qt::Key_Left);
      QCoreApplication::processEvents();
      keys.push_back(Milliseconds(start));
      QTest::keyClick(field, Qt::Key_Escape);
      QCoreApplication::processEvents();
    }
    std::sort(pastes.begin(), pastes.end());
    std::sort(keys.begin(), keys.end());
    std::printf(
        "%8d units pasted: field holds %7d; paste median %8.1f ms, worst %8.1f;"
        " next key median %7.1f ms, worst %7.1f\n",
        characters, shown, pastes[pastes.size() / 2], pastes.back(), keys[keys.size() / 2],
        keys.back());
  }
  return 0;
}
