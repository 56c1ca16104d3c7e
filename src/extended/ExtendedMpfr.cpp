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
#include <optional>
#include <string>
#include <utility>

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

__extension__ using Uint128 = unsigned __int128;

}  // namespace

// A regular value: (-1)^negative × significand × 2^(exponent - 64), the significand's top bit
// set, the exponent MPFR's.
struct Unpacked {
  bool negative;
  long exponent;
  std::uint64_t significand;
};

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
  static bool IsRegular(const Extended& e) {
    return e.kind_ == MPFR_REGULAR_KIND || e.kind_ == -MPFR_REGULAR_KIND;
  }
  // False for zeros, infinities and NaNs.
  static bool Unpack(const Extended& e, Unpacked& out) {
    if (!IsRegular(e)) return false;
    mp_limb_t limbs[kLimbs];
    std::memcpy(limbs, e.significand_, sizeof limbs);
    out.significand = 0;
    for (int i = 0; i < kLimbs; ++i)
      out.significand |= static_cast<std::uint64_t>(limbs[i]) << (i * kLimbBits);
    out.negative = e.kind_ < 0;
    out.exponent = e.exponent_;
    return true;
  }
  static Extended Pack(const Unpacked& value) {
    Extended e;
    mp_limb_t limbs[kLimbs];
    for (int i = 0; i < kLimbs; ++i)
      limbs[i] = static_cast<mp_limb_t>(value.significand >> (i * kLimbBits));
    std::memcpy(e.significand_, limbs, sizeof limbs);
    e.exponent_ = value.exponent;
    e.kind_ = value.negative ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND;
    return e;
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

// The arithmetic of two regular values whose result is a normal extended is done here on the
// 64-bit significands, in 64-bit steps: in WebAssembly, MPFR's general entry points cost several
// times the arithmetic. Each result is exact before its one rounding, to nearest with ties to
// even, as MPFR's is. Zeros, infinities and NaNs, an exact zero sum (whose sign is MPFR's to
// give), operands more than 64 bits apart, and results near the ends of the range go to MPFR.

// Rounds the significand of `value` with what lies below its last place: `low` / 2^64 of it.
void RoundToNearestEven(Unpacked& value, std::uint64_t low) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (low > kHalf || (low == kHalf && (value.significand & 1) != 0)) {
    if (++value.significand == 0) {
      value.significand = kHalf;
      ++value.exponent;
    }
  }
}

std::optional<Unpacked> Sum(Unpacked a, Unpacked b) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand))
    std::swap(a, b);  // |a| >= |b|: the sum has a's sign
  const long apart = a.exponent - b.exponent;
  if (apart > 64) return std::nullopt;
  // b = (aligned + lost / 2^64) units of a's last place, exactly
  const std::uint64_t aligned = apart == 64 ? 0 : b.significand >> apart;
  const std::uint64_t lost = apart == 0 ? 0 : b.significand << (64 - apart);
  Unpacked result = a;
  if (a.negative == b.negative) {
    const std::uint64_t sum = a.significand + aligned;
    if (sum >= a.significand) {
      result.significand = sum;
      RoundToNearestEven(result, lost);
    } else {
      // a carry, which needs b less than 64 bits below a: then `lost` ends in a 0 bit, and the
      // shift loses nothing
      result.significand = (sum >> 1) | (std::uint64_t{1} << 63);
      ++result.exponent;
      RoundToNearestEven(result, (sum << 63) | (lost >> 1));
    }
    return result;
  }
  std::uint64_t difference = a.significand - aligned - (lost != 0 ? 1 : 0);
  std::uint64_t low = -lost;                 // 2^64 - lost, or 0
  if (difference == 0) return std::nullopt;  // an exact zero, or a cancellation of 64 bits
  // Only operands at most one bit apart cancel more than one bit, and then `low` holds one bit.
  if (const int shift = std::countl_zero(difference); shift > 0) {
    difference = (difference << shift) | (low >> (64 - shift));
    low <<= shift;
    result.exponent -= shift;
  }
  result.significand = difference;
  RoundToNearestEven(result, low);
  return result;
}

std::optional<Unpacked> Difference(const Unpacked& a, Unpacked b) {
  b.negative = !b.negative;
  return Sum(a, b);
}

std::optional<Unpacked> Product(const Unpacked& a, const Unpacked& b) {
  const Uint128 product = static_cast<Uint128>(a.significand) * b.significand;  // 2^126 or more
  auto high = static_cast<std::uint64_t>(product >> 64);
  auto low = static_cast<std::uint64_t>(product);
  Unpacked result{a.negative != b.negative, a.exponent + b.exponent, high};
  if ((high >> 63) == 0) {
    result.significand = (high << 1) | (low >> 63);
    low <<= 1;
    --result.exponent;
  }
  RoundToNearestEven(result, low);
  return result;
}

std::optional<Unpacked> Quotient(const Unpacked& a, const Unpacked& b) {
  // 64 bits of quotient: a's significand, shifted so that it is at least b's, over b's
  const bool atLeastOne = a.significand >= b.significand;
  const std::uint64_t high = atLeastOne ? a.significand >> 1 : a.significand;
  const std::uint64_t low = atLeastOne ? a.significand << 63 : 0;
  std::uint64_t quotient, remainder;
  if ((b.significand & 0xFFFF'FFFF) == 0) {
    // A divisor of 32 significant bits or fewer, as every constant in the figures: two steps of
    // long division in 32-bit digits, which WebAssembly divides natively. The lower half of
    // `low` is 0, and `high` is below divisor × 2^32, as the quotient has 64 bits.
    const std::uint64_t divisor = b.significand >> 32;
    const std::uint64_t next = ((high % divisor) << 32) | (low >> 32);
    quotient = ((high / divisor) << 32) | (next / divisor);
    remainder = (next % divisor) << 32;
  } else {
    const Uint128 dividend = static_cast<Uint128>(high) << 64 | low;
    quotient = static_cast<std::uint64_t>(dividend / b.significand);
    remainder =
        static_cast<std::uint64_t>(dividend - static_cast<Uint128>(quotient) * b.significand);
  }
  Unpacked result{a.negative != b.negative, a.exponent - b.exponent + (atLeastOne ? 1 : 0),
                  quotient};
  // Up where the remainder is more than half the divisor. Never exactly half: the quotient of
  // two 64-bit significands needs no 65th bit to be exact.
  if (remainder > b.significand - remainder) RoundToNearestEven(result, ~std::uint64_t{0});
  return result;
}

// `fast` a function, a template argument so that it is inlined.
template <auto fast, class Operation>
Extended Compute(Operation operation, const Extended& a, const Extended& b) {
  Unpacked x, y;
  if (MpfrView::Unpack(a, x) && MpfrView::Unpack(b, y)) {
    const std::optional<Unpacked> result = fast(x, y);
    // a normal extended, clear of the subnormals, whose rounding MPFR does
    if (result && result->exponent <= kMaxExponent && result->exponent >= kMinExponent + kPrecision)
      return MpfrView::Pack(*result);
  }
  return Apply(operation, a, b);
}

}  // namespace

// A double's bits laid into the significand directly: mpfr_set_d takes a general path that
// costs more than the arithmetic. Exact: every double, subnormals too, is a normal extended.
Extended::Extended(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF || (biased == 0 && fraction == 0)) {
    const int kind = biased == 0 ? MPFR_ZERO_KIND : fraction != 0 ? MPFR_NAN_KIND : MPFR_INF_KIND;
    kind_ = negative ? -kind : kind;
    return;
  }
  if (biased == 0) {  // subnormal: fraction × 2^-1074
    const int shift = std::countl_zero(fraction);
    *this = MpfrView::Pack({negative, -1074 + 64 - shift, fraction << shift});
  } else {
    *this =
        MpfrView::Pack({negative, biased - 1075 + 53, ((std::uint64_t{1} << 52) | fraction) << 11});
  }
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
  if (Unpacked value; MpfrView::Unpack(*this, value) && value.exponent - 1 >= -1022) {
    // a normal double or an overflow: the significand rounded to 53 bits, ties to even
    std::uint64_t kept = value.significand >> 11;
    const std::uint64_t rest = value.significand & 0x7FF;
    long exponent = value.exponent - 1;  // of the leading bit
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;
    if (kept == std::uint64_t{1} << 53) {
      kept >>= 1;
      ++exponent;
    }
    if (exponent > 1023) throw FloatingPointOverflow();
    const std::uint64_t bits = (value.negative ? std::uint64_t{1} << 63 : 0) |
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
  if (MpfrView::IsRegular(a) && b.IsZero()) return a;
  return Compute<Sum>(mpfr_add, a, b);
}
Extended operator-(Extended a, Extended b) {
  if (MpfrView::IsRegular(a) && b.IsZero()) return a;
  return Compute<Difference>(mpfr_sub, a, b);
}
Extended operator*(Extended a, Extended b) {
  return Compute<Product>(mpfr_mul, a, b);
}
Extended operator/(Extended a, Extended b) {
  return Compute<Quotient>(mpfr_div, a, b);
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
