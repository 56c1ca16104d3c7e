#if MPFR_USE_MINI_GMP
// GMP's mini-gmp, as built into MPFR for WebAssembly, has no random state, which mpfr.h names
// for functions this program does not use; MPFR itself defines it so.
#include <mini-gmp.h>
typedef long gmp_randstate_t[1];
#endif
#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "extended/DecimalSyntax.h"
#include "extended/Extended.h"

namespace ext {

namespace {

constexpr mpfr_prec_t kPrecision = 64;
// MPFR writes x = 0.1b...b × 2^e: the x87 normal range is e in [-16381, 16384], and its smallest
// subnormal, 2^-16445, has e = -16444.
constexpr mpfr_exp_t kMinExponent = -16444;
constexpr mpfr_exp_t kMaxExponent = 16384;

static_assert(MPFR_ZERO_KIND == 2, "Extended's default kind stands for +0");
static_assert(kPrecision <= 8 * 8, "the significand is kept in 8 bytes");

// The exponent range is MPFR's per thread: set once in each, as nothing else here changes it.
void UseExtendedRange() {
  thread_local const bool set = [] {
    mpfr_set_emin(kMinExponent);
    mpfr_set_emax(kMaxExponent);
    return true;
  }();
  (void)set;
}

constexpr int kLimbBits = static_cast<int>(sizeof(mp_limb_t)) * 8;
constexpr int kLimbs = 64 / kLimbBits;  // of the significand: 1 of GMP's, 2 of 32-bit mini-gmp's
static_assert(kLimbs * kLimbBits == 64, "the significand is one or two whole limbs");

}  // namespace

// An mpfr_t that reads and writes an Extended's inline storage, allocating nothing.
struct MpfrView {
  explicit MpfrView(const Extended& e) {
    mpfr_custom_init_set(value, e.kind_, e.exponent_, kPrecision,
                         const_cast<unsigned char*>(e.significand_));
  }
  static void Store(Extended& e, mpfr_ptr x) {
    e.kind_ = mpfr_custom_get_kind(x);
    e.exponent_ = mpfr_regular_p(x) ? mpfr_custom_get_exp(x) : 0;
  }
  // Rounds an MPFR result with its `ternary` value, already in the exponent range, into the
  // extended format, subnormals included: only a result so small that it has fewer than 64
  // significant bits as an extended needs rounding again.
  static Extended Finish(Extended& result, mpfr_ptr x, int ternary) {
    if (mpfr_regular_p(x) && mpfr_get_exp(x) < kMinExponent + kPrecision - 1)
      mpfr_subnormalize(x, ternary, MPFR_RNDN);
    Store(result, x);
    return result;
  }
  static mpfr_ptr Target(Extended& e, mpfr_t x) {
    mpfr_custom_init(e.significand_, kPrecision);
    mpfr_custom_init_set(x, MPFR_ZERO_KIND, 0, kPrecision, e.significand_);
    return x;
  }
  mpfr_t value;
};

namespace {

template <class Operation>
Extended Apply(Operation operation, const Extended& a, const Extended& b) {
  UseExtendedRange();
  MpfrView x(a), y(b);
  Extended result;
  mpfr_t r;
  MpfrView::Target(result, r);
  const int ternary = operation(r, x.value, y.value, MPFR_RNDN);
  return MpfrView::Finish(result, r, ternary);
}

}  // namespace

// A double's bits laid into the significand directly: mpfr_set_d takes a general path that
// costs more than the arithmetic. Exact: every double, subnormals too, is a normal extended.
Extended::Extended(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  int kind;
  if (biased == 0x7FF) {
    kind = fraction != 0 ? MPFR_NAN_KIND : MPFR_INF_KIND;
  } else if (biased == 0 && fraction == 0) {
    kind = MPFR_ZERO_KIND;
  } else {
    kind = MPFR_REGULAR_KIND;
    // value = significand × 2^(exponent - 64), the significand's top bit set
    std::uint64_t significand;
    if (biased == 0) {  // subnormal: fraction × 2^-1074
      const int shift = std::countl_zero(fraction);
      significand = fraction << shift;
      exponent_ = -1074 + 64 - shift;
    } else {
      significand = ((std::uint64_t{1} << 52) | fraction) << 11;
      exponent_ = biased - 1075 + 53;
    }
    mp_limb_t limbs[kLimbs];
    for (int i = 0; i < kLimbs; ++i)
      limbs[i] = static_cast<mp_limb_t>(significand >> (i * kLimbBits));
    std::memcpy(significand_, limbs, sizeof limbs);
  }
  if (kind != MPFR_REGULAR_KIND) exponent_ = 0;
  kind_ = negative ? -kind : kind;
}

std::optional<Extended> Extended::FromDecimal(std::string_view text) {
  bool nonZero = false;
  if (!detail::IsPlainDecimal(text, nonZero)) return std::nullopt;
  UseExtendedRange();
  const std::string terminated(text);
  Extended result;
  mpfr_t r;
  MpfrView::Target(result, r);
  const int ternary = mpfr_strtofr(r, terminated.c_str(), nullptr, 10, MPFR_RNDN);
  MpfrView::Finish(result, r, mpfr_check_range(r, ternary, MPFR_RNDN));
  // out of range: rounds to infinity, or to zero from digits that are not all 0
  if (mpfr_inf_p(r) || (mpfr_zero_p(r) && nonZero)) return std::nullopt;
  return result;
}

double Extended::ToDouble() const {
  const bool negative = kind_ < 0;
  if ((negative ? -kind_ : kind_) == MPFR_REGULAR_KIND && exponent_ - 1 >= -1022) {
    // a normal double or an overflow: the significand rounded to 53 bits, ties to even
    mp_limb_t limbs[kLimbs];
    std::memcpy(limbs, significand_, sizeof limbs);
    std::uint64_t significand = 0;
    for (int i = 0; i < kLimbs; ++i)
      significand |= static_cast<std::uint64_t>(limbs[i]) << (i * kLimbBits);
    std::uint64_t kept = significand >> 11;
    const std::uint64_t rest = significand & 0x7FF;
    long exponent = exponent_ - 1;  // of the leading bit
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;
    if (kept == std::uint64_t{1} << 53) {
      kept >>= 1;
      ++exponent;
    }
    if (exponent > 1023) throw FloatingPointOverflow();
    const std::uint64_t bits = (negative ? std::uint64_t{1} << 63 : 0) |
                               static_cast<std::uint64_t>(exponent + 1023) << 52 |
                               (kept & ((std::uint64_t{1} << 52) - 1));
    double rounded;
    std::memcpy(&rounded, &bits, sizeof rounded);
    return rounded;
  }
  MpfrView x(*this);
  const double rounded = mpfr_get_d(x.value, MPFR_RNDN);
  if (std::isinf(rounded) && !mpfr_inf_p(x.value) && !mpfr_nan_p(x.value))
    throw FloatingPointOverflow();
  return rounded;
}

Extended operator+(Extended a, Extended b) {
  return Apply(mpfr_add, a, b);
}
Extended operator-(Extended a, Extended b) {
  return Apply(mpfr_sub, a, b);
}
Extended operator*(Extended a, Extended b) {
  return Apply(mpfr_mul, a, b);
}
Extended operator/(Extended a, Extended b) {
  return Apply(mpfr_div, a, b);
}

bool operator==(Extended a, Extended b) {
  MpfrView x(a), y(b);
  return mpfr_equal_p(x.value, y.value);
}

std::partial_ordering operator<=>(Extended a, Extended b) {
  MpfrView x(a), y(b);
  if (mpfr_unordered_p(x.value, y.value)) return std::partial_ordering::unordered;
  const int c = mpfr_cmp(x.value, y.value);
  return c < 0   ? std::partial_ordering::less
         : c > 0 ? std::partial_ordering::greater
                 : std::partial_ordering::equivalent;
}

bool Extended::IsZero() const {
  return kind_ == MPFR_ZERO_KIND || kind_ == -MPFR_ZERO_KIND;
}

Extended Extended::Abs() const {
  Extended result = *this;
  if (result.kind_ < 0) result.kind_ = -result.kind_;
  return result;
}

}  // namespace ext
