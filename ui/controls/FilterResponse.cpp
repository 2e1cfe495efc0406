#include "ui/controls/FilterResponse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace FilterResponse {
namespace {

// Rows measured on the instrument; the rows between them follow the same smooth curves:
// log(-ln g) and log(-k) run linearly between neighbouring measured rows, and with
// resonance g1 leaves g0 above row 80 by a ratio of their -ln that runs linearly too.
struct Measured {
  int index;
  double g0, g1, k;
};
constexpr Measured kMeasured[] = {
    {0, 0.998358, 0.998358, -0.0004},    {10, 0.996539, 0.996539, -0.00087},  {50, 0.933621, 0.933621, -0.017485},
    {70, 0.738119, 0.738119, -0.083248}, {80, 0.535709, 0.535709, -0.194137}, {90, 0.298394, 0.304656, -0.486097},
    {99, 0.056332, 0.178479, -0.954657},
};

std::array<Coefficients, kCutoffSteps> BuildTable() {
  std::array<Coefficients, kCutoffSteps> table{};
  for (size_t m = 0; m + 1 < std::size(kMeasured); ++m) {
    const Measured& a = kMeasured[m];
    const Measured& b = kMeasured[m + 1];
    const double wa = std::log(-std::log(a.g0)), wb = std::log(-std::log(b.g0));
    const double ka = std::log(-a.k), kb = std::log(-b.k);
    const double ra = std::log(a.g1) / std::log(a.g0), rb = std::log(b.g1) / std::log(b.g0);
    for (int i = a.index; i <= b.index; ++i) {
      const double t = double(i - a.index) / double(b.index - a.index);
      const double w = std::exp(wa + (wb - wa) * t);
      const double ratio = ra + (rb - ra) * t;
      table[i].g0 = static_cast<float>(std::exp(-w));
      table[i].g1 = static_cast<float>(std::exp(-w * ratio));
      table[i].k = static_cast<float>(-std::exp(ka + (kb - ka) * t));
    }
    // Measured rows stand exactly as measured.
    table[a.index] = {float(a.g0), float(a.g1), float(a.k)};
    table[b.index] = {float(b.g0), float(b.g1), float(b.k)};
  }
  return table;
}

constexpr unsigned char kWide[kCutoffSteps] = {
    6,  7,  8,  9,  10, 11, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
    29, 29, 30, 31, 32, 33, 34, 35, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 47, 48, 49, 50,
    51, 52, 53, 54, 55, 56, 57, 58, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 67, 68, 69, 70, 71, 72, 73,
    74, 75, 76, 77, 78, 78, 79, 80, 81, 82, 83, 83, 84, 85, 86, 87, 88, 88, 89, 90, 91, 92, 93, 94, 95,
};
constexpr unsigned char kNarrow[kCutoffSteps] = {
    3,  4,  5,  6,  7,  8,  8,  9,  10, 10, 11, 12, 12, 13, 13, 14, 15, 15, 16, 16, 17, 17, 18, 19, 19,
    20, 20, 21, 21, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 28, 28, 29, 29, 30, 30, 31, 31, 32, 32, 33,
    34, 34, 35, 35, 36, 36, 37, 37, 38, 38, 39, 39, 40, 41, 41, 42, 42, 43, 43, 44, 44, 45, 45, 46, 46,
    47, 48, 48, 49, 49, 50, 50, 51, 51, 52, 52, 53, 54, 54, 55, 55, 56, 56, 57, 57, 58, 58, 59, 59, 60,
};

}  // namespace

const Coefficients& FilterCoefficients(int cutoffIndex) {
  static const std::array<Coefficients, kCutoffSteps> table = BuildTable();
  return table[std::clamp(cutoffIndex, 0, kCutoffSteps - 1)];
}

int CutoffIndex(int position, bool wide) {
  const int p = std::clamp(position, 0, kCutoffSteps - 1);
  return wide ? kWide[p] : kNarrow[p];
}

double GainDb(Stage stage, int cutoffIndex, int resonance, double frequency) {
  using C = std::complex<double>;
  const Coefficients& row = FilterCoefficients(cutoffIndex);
  double g = row.g0, k = 0.0, f = 0.0;
  if (resonance >= 0) {
    g = row.g1;
    k = row.k;
    f = std::min(resonance, 99) * (13.0 / 330.0);
  }
  const double theta = frequency * 2.0 * M_PI / kSampleRate;
  auto z = [&](int n) { return std::polar(1.0, -n * theta); };  // z to the power -n
  C n, d;
  switch (stage) {
    case Stage::FourPole: {
      const double j = std::pow(1.0 - g, 4);
      const double g2 = g * g, g3 = g2 * g, g4 = g3 * g;
      const double l = k * (1.0 + j * f) + 4.0 * g;
      const double kk = j * f + 6.0 * g2 + 4.0 * k * g;
      const double i = 6.0 * k * g2 + 4.0 * g3;
      const double gg = 4.0 * k * g3 + g4;
      n = j * (1.0 - k * z(1));
      d = 1.0 - l * z(1) + kk * z(2) - i * z(3) + gg * z(4) - k * g4 * z(5);
      break;
    }
    case Stage::LowPass2: {
      const C pole = 1.0 - g * z(1);
      n = (1.0 - g) * (1.0 - g);
      d = pole * pole;
      break;
    }
    case Stage::HighPass2: {
      const C pole = 1.0 - g * z(1), zero = 1.0 - z(1);
      n = (1.0 + g) * (1.0 + g) * zero * zero;
      d = 4.0 * pole * pole;
      break;
    }
  }
  return 20.0 * std::log10(std::abs(n) / std::abs(d));
}

}  // namespace FilterResponse
