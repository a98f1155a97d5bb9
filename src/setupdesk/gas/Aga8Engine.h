#pragma once
// The AGA8-92DC detail-characterization engine of the configurator: mixture
// parameters of an 18-component gas, its calorific values, the compressibility
// by a Newton iteration on the density, and the coefficient block for the
// corrector. No UI: the form reads the grid, hands the composition over and
// shows or writes what comes back.
//
// Intermediate sums run in double; every value of the mixture state is kept
// as the 32-bit float the block stores. Later steps compute from the unrounded
// values, so each stored float is the correctly rounded double result.
#include <optional>
#include <string>

#include "link/k47/K47CorrectorBlocks.h"
#include "setupdesk/gas/Aga8Block.h"
#include "setupdesk/gas/Aga8Tables.h"

namespace setupdesk {

// x^e with two guards: an exponent of exactly 0 gives 1, a base of magnitude
// below 1e-8 gives 0; a negative exponent is taken as (1/x)^(-e).
double pow_my(double e, double x);
// Signed n-th root: x^(1/n) for x >= 0, -((-x)^(1/n)) for x < 0.
double root_num(int n, float x);

class Aga8Engine {
 public:
  // The Newton iteration stops here; the gases of interest need about 4 steps.
  static constexpr int kMaxDensitySteps = 100;
  static constexpr double kDensityTolerance = 1e-6;

  // Mixture parameters (Q, K, G, U, B*, B at the reference temperature, the
  // temperature-free density terms) and calorific values of a composition
  // given as mole fractions in composition-row order.
  void SetComposition(const SGasComposition_K47& gas);

  // The whole calculation: mixture, Z0 at the reference conditions and the
  // block. Empty when the density iteration did not converge (a composition
  // no gas can have); `error` then says why.
  std::optional<SAGA8Block_K47> Calculate(const SGasComposition_K47& gas, std::string* error = nullptr);

  // Compressibility at T (K) and P (MPa) for the composition last set.
  // Returns NaN when the iteration does not converge within
  // kMaxDensitySteps or leaves the finite numbers.
  double CalkZ_AGA8(double T, double P);

  // Net and gross calorific values of the composition (linear in the
  // fractions), MJ/m3.
  void Calc_Hminmax();

  // C*[t] at temperature T (t = 7..52) from the current mixture.
  double Calc_Cstar(int t, double T) const;
  // Binary orientation and energy parameters of the k-th and l-th
  // components of the mixing order.
  static double Gf(int k, int l);
  static double Ef(int k, int l);

  // Sums of the density iteration at reduced density rho_r, from the
  // C*[t] of the last CalkZ_AGA8 temperature.
  double Sum_Cstar_8_13() const;
  double Sum_Cstar_8_53(double rhoR) const;
  double Sum_Cstar_8_53_2(double rhoR) const;

  // Block of the current state (the first 45 temperature-free terms).
  SAGA8Block_K47 Block() const;

  // Mixture state, as stored.
  float K = 0, U = 0, G = 0, Q = 0, B = 0;
  float BStar[aga8::kVirialTerms] = {};
  float C0[aga8::kDensityTerms] = {};  // C*0[t] for t = 7..52
  float Hmin = 0, Hmax = 0, Z0 = 0;
  float Fractions[kGasComponents] = {};
  // State of the last density iteration.
  float Rho = 0, RhoPrev = 0, Step = 0, RhoR = 0, Z = 0, ZPrev = 0;
  int Steps = 0;           // Newton steps of the last iteration
  bool Converged = false;  // the last iteration met its tolerance

 private:
  double Zf_Nevton(double rho) const;
  double Calc_A1(double rho) const;
  double VirialB(double T) const;

  // Unrounded mixture values the later steps compute from.
  double k_ = 0, u_ = 0, g_ = 0, q_ = 0, k3_ = 0;
  double bstar_[aga8::kVirialTerms] = {};
  double x_[kGasComponents] = {};  // fractions in composition-row order
  // Per-temperature state of the iteration.
  double b_ = 0;
  double cstar_[aga8::kDensityTerms] = {};
};

}  // namespace setupdesk
