// Reading a schedule file: never crashes or hangs; a schedule it accepts is sound by the checks
// every shipped year passes, and prints as a file that reads back to the same rows.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "schedule/ScheduleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const schedule::ScheduleRead read = schedule::ReadScheduleText(text, "fuzz.toml");
  FUZZ_CHECK(read.schedule == nullptr ? !read.error.empty() : read.error.empty());
  if (!read.schedule) {
    FUZZ_CHECK(read.error.starts_with("fuzz.toml:"));
    return 0;
  }
  const tax::Schedule& schedule = read.schedule->View();
  FUZZ_CHECK(!tax::Validate(schedule));
  FUZZ_CHECK(schedule.fromFile);
  const schedule::ScheduleRead again =
      schedule::ReadScheduleText(schedule::ScheduleFileText(schedule), "again.toml");
  FUZZ_CHECK(again.schedule != nullptr);
  const tax::Schedule& back = again.schedule->View();
  FUZZ_CHECK(std::string_view(back.taxYear) == schedule.taxYear);
  FUZZ_CHECK(back.bands.size() == schedule.bands.size());
  for (std::size_t i = 0; i < back.bands.size(); ++i) {
    const tax::Band &a = schedule.bands[i], &b = back.bands[i];
    FUZZ_CHECK(a.above == b.above && a.upTo == b.upTo && a.ratePercent == b.ratePercent &&
               a.fixed == b.fixed && a.step == b.step);
  }
  for (const double monthly : {0.0, 50000.0, 1e6, 1e9})
    FUZZ_CHECK(tax::CalcMonthlyTax(monthly, schedule) == tax::CalcMonthlyTax(monthly, back));
  return 0;
}
