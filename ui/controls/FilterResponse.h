#pragma once
// The magnitude response of the instrument's filter as the filter graph draws it: a
// four-pole low-pass with resonance, or a two-pole low-pass followed by a two-pole
// high-pass, at the instrument's 31250 Hz sample rate.
namespace FilterResponse {

constexpr double kSampleRate = 31250.0;
constexpr int kCutoffSteps = 100;

// One-pole coefficient without (g0) and with (g1) resonance, and the coupling term k, for
// each of the 100 cutoff indexes.
struct Coefficients {
  float g0, g1, k;
};
const Coefficients& FilterCoefficients(int cutoffIndex);

// The cutoff index of a handle position 0 to 99, from the table of the wide (155-pixel) or
// the narrow graph. Positions outside are taken at the nearest end.
int CutoffIndex(int position, bool wide);

enum class Stage { FourPole, LowPass2, HighPass2 };

// Gain in dB of one stage at a frequency; cutoff index clamped to 0..99, resonance is the
// handle's level - 99 (below 0: no resonance).
double GainDb(Stage stage, int cutoffIndex, int resonance, double frequency);

}  // namespace FilterResponse
