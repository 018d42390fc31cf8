#include <ferrokin/model/products/ferrite_pearlite.hpp>

#include <array>
#include <cmath>
#include <cstdint>

namespace ferrokin {
namespace {

// S(X) = integral of x^(-0.4 (1 - x)) (1 - x)^(-0.4 x) dx. The integrand is
// the same at x and 1 - x, so S(X) = S(1) - S(1 - X) and only 0 to 1/2 is
// needed. There the factor x^-0.4 is singular; with x = u^p, p = 5/3,
// dx = p u^(2/3) du cancels it:
//
//   S(X) = p * integral from 0 to X^(3/5) of h(u) du,
//   h(u) = exp(0.4 x (ln x - ln(1 - x))), x = u^p,
//
// h is 1 at u = 0 and smooth but for a weak u^(5/3) ln u. S is tabled at
// kNodes + 1 nodes of u once, by Gauss-Legendre quadrature on each interval,
// and read by cubic Hermite interpolation with h itself as the slope; within
// the first kDirectIntervals, where no cubic follows h, by quadrature from the
// interval's first node at each call.
constexpr double kPower = 5.0 / 3.0;
constexpr double kHalfU = 0.65975395538644716;  // 0.5^(3/5)
constexpr std::int32_t kNodes = 1024;
constexpr double kStep = kHalfU / kNodes;
// Below this many intervals (u < 0.02, X < 0.0015) S is integrated at each
// call rather than interpolated.
constexpr std::int32_t kDirectIntervals = 32;

double h(double u) {
  if (u <= 0.0) {
    return 1.0;
  }
  const double x = std::pow(u, kPower);
  return std::exp(0.4 * x * (std::log(x) - std::log1p(-x)));
}

// The 10-point Gauss-Legendre rule on [-1, 1].
constexpr std::array<double, 5> kAbscissae{0.1488743389816312, 0.4333953941292472,
                                           0.6794095682990244, 0.8650633666889845,
                                           0.9739065285171717};
constexpr std::array<double, 5> kWeights{0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                         0.1494513491505806, 0.0666713443086881};

double gauss(double a, double b) {
  const double mid = 0.5 * (a + b);
  const double half = 0.5 * (b - a);
  double sum = 0.0;
  for (std::size_t i = 0; i < kAbscissae.size(); ++i) {
    sum += kWeights[i] * (h(mid - half * kAbscissae[i]) + h(mid + half * kAbscissae[i]));
  }
  return sum * half;
}

// The integral of h from 0 to b, for b within the first interval, where h
// holds the weak singularity: on intervals halving towards 0.
double from_start(double b) {
  double part = 0.0;
  double lo = 0.0;
  for (double hi = b / 1024.0; hi <= b; hi *= 2.0) {
    part += gauss(lo, hi);
    lo = hi;
  }
  return part;
}

// The same for b within the first interval by the series of h, cheaper than
// the quadrature: there x = u^p < 5e-6, and with a = 0.4 x (ln x - ln(1 - x))
// = 0.4 p x ln u + 0.4 x^2 + ..., h = exp(a) = 1 + a + a^2 / 2 + a^3 / 6 + ...
// keeps every term above 1e-16 of h:
//   h = 1 + 0.4 p x ln u + 0.4 x^2 + 0.08 p^2 x^2 ln^2 u + (0.4 p)^3 / 6 x^3 ln^3 u,
// each term integrated in closed form (integral of u^m ln^k u from 0).
double from_start_series(double b) {
  const double l = std::log(b);
  // The integral from 0 to b of u^m ln^k u, for k = 0 to 3.
  const auto power_log = [b, l](double m, std::int32_t k) {
    const double n = m + 1.0;
    const double front = std::pow(b, n) / n;
    switch (k) {
      case 0:
        return front;
      case 1:
        return front * (l - 1.0 / n);
      case 2:
        return front * (l * l - 2.0 * l / n + 2.0 / (n * n));
      default:
        return front * (l * l * l - 3.0 * l * l / n + 6.0 * l / (n * n) - 6.0 / (n * n * n));
    }
  };
  const double a = 0.4 * kPower;
  return b + a * power_log(kPower, 1) + 0.4 * power_log(2.0 * kPower, 0) +
         0.5 * a * a * power_log(2.0 * kPower, 2) + a * a * a / 6.0 * power_log(3.0 * kPower, 3);
}

struct Table {
  std::array<double, kNodes + 1> s{};      // p * integral of h from 0 to node i
  std::array<double, kNodes + 1> slope{};  // p h at node i, dS/du
};

const Table& table() {
  static const Table t = [] {
    Table made;
    made.slope[0] = kPower;
    for (std::int32_t i = 1; i <= kNodes; ++i) {
      const double a = (i - 1) * kStep;
      const double b = i * kStep;
      const double part = i == 1 ? from_start(b) : gauss(a, b);
      made.s[static_cast<std::size_t>(i)] = made.s[static_cast<std::size_t>(i) - 1] + kPower * part;
      made.slope[static_cast<std::size_t>(i)] = kPower * h(b);
    }
    return made;
  }();
  return t;
}

// S as a function of u on 0 .. kHalfU, and its slope there.
struct OnU {
  double s;
  double slope;
};

OnU s_of_u(double u) {
  const Table& t = table();
  const double at = std::fmin(std::fmax(u, 0.0), kHalfU) / kStep;
  const auto i = static_cast<std::int32_t>(std::fmin(std::floor(at), kNodes - 1));
  if (i < kDirectIntervals) {
    // Near the start the cubic cannot follow the u^(5/3) ln u of h: the
    // integral itself from the interval's first node.
    const double clamped = std::fmin(std::fmax(u, 0.0), kHalfU);
    const double from = i * kStep;
    const double part = i == 0 ? from_start_series(clamped) : gauss(from, clamped);
    return {t.s[static_cast<std::size_t>(i)] + kPower * part, kPower * h(clamped)};
  }
  const double w = at - i;
  const auto k = static_cast<std::size_t>(i);
  const double s0 = t.s[k];
  const double s1 = t.s[k + 1];
  const double d0 = t.slope[k] * kStep;
  const double d1 = t.slope[k + 1] * kStep;
  // Cubic Hermite on [0, 1] in w.
  const double w2 = w * w;
  const double w3 = w2 * w;
  const double value = (2.0 * w3 - 3.0 * w2 + 1.0) * s0 + (w3 - 2.0 * w2 + w) * d0 +
                       (-2.0 * w3 + 3.0 * w2) * s1 + (w3 - w2) * d1;
  const double derivative = ((6.0 * w2 - 6.0 * w) * s0 + (3.0 * w2 - 4.0 * w + 1.0) * d0 +
                             (-6.0 * w2 + 6.0 * w) * s1 + (3.0 * w2 - 2.0 * w) * d1) /
                            kStep;
  return {value, derivative};
}

double half_integral() {
  return table().s[kNodes];
}

// X on 0 .. 1/2 with S(X) = s, 0 <= s <= S(1/2): Newton's method on u from
// u = s / p, where S is nearly p u.
double inverse_half(double s) {
  if (!(s > 0.0)) {
    return 0.0;
  }
  double u = std::fmin(s / kPower, kHalfU);
  for (std::int32_t i = 0; i < 20; ++i) {
    const OnU at = s_of_u(u);
    const double next = std::fmin(std::fmax(u - (at.s - s) / at.slope, 0.0), kHalfU);
    const bool settled = std::fabs(next - u) <= 1e-15 * kHalfU;
    u = next;
    if (settled) {
      break;
    }
  }
  return std::fmin(std::pow(u, kPower), 0.5);
}

}  // namespace

double li_integral(double x) {
  if (!(x > 0.0)) {
    return 0.0;
  }
  if (x >= 1.0) {
    return 2.0 * half_integral();
  }
  if (x <= 0.5) {
    return s_of_u(std::pow(x, 0.6)).s;
  }
  return 2.0 * half_integral() - s_of_u(std::pow(1.0 - x, 0.6)).s;
}

double li_integral_complete() {
  return 2.0 * half_integral();
}

double li_integral_inverse(double s) {
  const double half = half_integral();
  if (!(s > 0.0)) {
    return 0.0;
  }
  if (s >= 2.0 * half) {
    return 1.0;
  }
  if (s <= half) {
    return inverse_half(s);
  }
  return 1.0 - inverse_half(2.0 * half - s);
}

}  // namespace ferrokin
