#ifndef SHIPOPT_SHIP_DUAL_H_
#define SHIPOPT_SHIP_DUAL_H_

#include <array>
#include <cmath>

namespace shipopt::detail {

// A forward-mode dual number: a value and its derivatives with respect to N inputs, carried
// through the model's arithmetic by the chain rule. N is fixed, so a number is a plain value
// on the stack, and only the operations the model uses are here.
template <int N>
struct Dual {
  double value = 0.0;
  std::array<double, N> d{};

  Dual() = default;
  // A constant: its derivatives are 0.
  Dual(double v) : value(v) {}  // NOLINT: implicit, so that constants mix with duals
  // Input `i` at `v`: ∂/∂input_i = 1.
  static Dual variable(double v, int i) {
    Dual x(v);
    x.d[i] = 1.0;
    return x;
  }
};

template <int N>
Dual<N> operator-(const Dual<N>& a) {
  Dual<N> r(-a.value);
  for (int i = 0; i < N; ++i) r.d[i] = -a.d[i];
  return r;
}

template <int N>
Dual<N> operator+(const Dual<N>& a, const Dual<N>& b) {
  Dual<N> r(a.value + b.value);
  for (int i = 0; i < N; ++i) r.d[i] = a.d[i] + b.d[i];
  return r;
}

template <int N>
Dual<N> operator-(const Dual<N>& a, const Dual<N>& b) {
  Dual<N> r(a.value - b.value);
  for (int i = 0; i < N; ++i) r.d[i] = a.d[i] - b.d[i];
  return r;
}

template <int N>
Dual<N> operator*(const Dual<N>& a, const Dual<N>& b) {
  Dual<N> r(a.value * b.value);
  for (int i = 0; i < N; ++i) r.d[i] = a.d[i] * b.value + a.value * b.d[i];
  return r;
}

template <int N>
Dual<N> operator/(const Dual<N>& a, const Dual<N>& b) {
  Dual<N> r(a.value / b.value);
  // (a / b)' = (a' − (a / b) b') / b
  for (int i = 0; i < N; ++i) r.d[i] = (a.d[i] - r.value * b.d[i]) / b.value;
  return r;
}

// A constant on either side: fewer products than promoting it to a Dual.
template <int N>
Dual<N> operator+(const Dual<N>& a, double b) {
  Dual<N> r = a;
  r.value = a.value + b;
  return r;
}

template <int N>
Dual<N> operator+(double a, const Dual<N>& b) {
  Dual<N> r = b;
  r.value = a + b.value;
  return r;
}

template <int N>
Dual<N> operator-(const Dual<N>& a, double b) {
  Dual<N> r = a;
  r.value = a.value - b;
  return r;
}

template <int N>
Dual<N> operator-(double a, const Dual<N>& b) {
  Dual<N> r = -b;
  r.value = a - b.value;
  return r;
}

template <int N>
Dual<N> operator*(const Dual<N>& a, double b) {
  Dual<N> r(a.value * b);
  for (int i = 0; i < N; ++i) r.d[i] = a.d[i] * b;
  return r;
}

template <int N>
Dual<N> operator*(double a, const Dual<N>& b) {
  return b * a;
}

template <int N>
Dual<N> operator/(const Dual<N>& a, double b) {
  Dual<N> r(a.value / b);
  for (int i = 0; i < N; ++i) r.d[i] = a.d[i] / b;
  return r;
}

template <int N>
Dual<N> operator/(double a, const Dual<N>& b) {
  Dual<N> r(a / b.value);
  // (a / b)' = −(a / b) b' / b
  for (int i = 0; i < N; ++i) r.d[i] = -r.value * b.d[i] / b.value;
  return r;
}

// x^c for a constant c: c x^c / x, one power instead of two.
template <int N>
Dual<N> pow(const Dual<N>& x, double c) {
  Dual<N> r(std::pow(x.value, c));
  const double slope = c * r.value / x.value;
  for (int i = 0; i < N; ++i) r.d[i] = slope * x.d[i];
  return r;
}

template <int N>
Dual<N> sqrt(const Dual<N>& x) {
  Dual<N> r(std::sqrt(x.value));
  const double slope = 0.5 / r.value;
  for (int i = 0; i < N; ++i) r.d[i] = slope * x.d[i];
  return r;
}

template <int N>
Dual<N> atan(const Dual<N>& x) {
  Dual<N> r(std::atan(x.value));
  const double slope = 1.0 / (1.0 + x.value * x.value);
  for (int i = 0; i < N; ++i) r.d[i] = slope * x.d[i];
  return r;
}

template <int N>
Dual<N> exp(const Dual<N>& x) {
  Dual<N> r(std::exp(x.value));
  for (int i = 0; i < N; ++i) r.d[i] = r.value * x.d[i];
  return r;
}

template <int N>
Dual<N> log(const Dual<N>& x) {
  Dual<N> r(std::log(x.value));
  for (int i = 0; i < N; ++i) r.d[i] = x.d[i] / x.value;
  return r;
}

// The value alone, for the choices a law makes by the size of a quantity: the branch taken
// is the one the value is in, and its derivatives are that branch's.
inline double valueOf(double x) { return x; }
template <int N>
double valueOf(const Dual<N>& x) {
  return x.value;
}

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_DUAL_H_
