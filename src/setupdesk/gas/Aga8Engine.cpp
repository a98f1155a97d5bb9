/*
 * Turns a gas composition into the coefficient block for the corrector. Calculate drives the path:
 * SetComposition derives the temperature-free mixture state, CalkZ_AGA8 iterates the density at
 * the reference conditions, and Block copies the float results. The unrounded members with a
 * trailing underscore carry the state between these steps, so a composition must be set before any
 * temperature is evaluated. CalkZ_AGA8 in turn refills b_ and cstar_, which the density sums read.
 */
#include "setupdesk/gas/Aga8Engine.h"

#include "setupdesk/gas/CalorificValues.h"

#include <cmath>

namespace setupdesk {

using namespace aga8;

// The exponent is tested first, so 0 to the power 0 gives 1, and a term whose g, q or f is 0 drops
// that factor. The base test precedes the reciprocal: a base near zero gives 0 even for a negative
// exponent, without dividing by it. For example, e = -2 and x = 0.5 give 2^2 = 4.
double pow_my(double e, double x) {
  if (e == 0) return 1;
  if (std::fabs(x) < 1e-8) return 0;
  if (e < 0) return std::pow(1 / x, -e);
  return std::pow(x, e);
}

// The sign is taken off before the logarithm, which has no real value for a negative argument: n =
// 3 and x = -8 give -2. An even n also returns a negative root for a negative x.
double root_num(int n, float x) {
  if (x == 0) return 0;
  if (x < 0) return -std::exp(std::log(-static_cast<double>(x)) / n);
  return std::exp(std::log(static_cast<double>(x)) / n);
}

namespace {

// Signed n-th root of a double (the float overload would round the fifth
// powers before the root).
double RootOf(int n, double x) {
  if (x == 0) return 0;
  return x < 0 ? -std::exp(std::log(-x) / n) : std::exp(std::log(x) / n);
}

// An exponent of 0 gives 1 even for r = 0, which the terms with b = 1 rely on at zero density.
double IntPow(double r, int n) {
  double v = 1;
  for (int i = 0; i < n; ++i) v *= r;
  return v;
}

const ComponentParams& SeqComponent(int i) { return kComponents[AGA8ComponentIndex(i)]; }

// D[t](r) and its derivative D'[t](r) for every density term, summed with
// the C*[t] weights. The exponentials depend only on k (1..4), so they are
// taken once per reduced density.
struct DensitySums {
  double d = 0;   // sum of C*[t] D[t]
  double dd = 0;  // sum of C*[t] D'[t]
};

DensitySums SumDensityTerms(const double* cstar, double r) {
  double rk[5];
  double ek[5];
  for (int k = 0; k <= 4; ++k) {
    rk[k] = IntPow(r, k);
    ek[k] = std::exp(-rk[k]);
  }
  DensitySums s;
  for (int t = kFirstDensityTerm; t < kTerms; ++t) {
    const double c = cstar[t - kFirstDensityTerm];
    if (c == 0) continue;
    const TermParams& p = kTermTable[t];
    // Starting from r^(b-1) gives the derivative its power without a division by r.
    const double rb1 = IntPow(r, p.b - 1);  // b >= 1 for every term
    const double rb = rb1 * r;
    if (p.c == 0) {
      s.d += c * p.b * rb;
      s.dd += c * p.b * p.b * rb1;
    } else {
      const double e = ek[p.k];
      const double inner = p.b - p.k * rk[p.k];
      s.d += c * inner * rb * e;
      s.dd += c * e * (-p.k * p.k * rk[p.k] * rb1 + inner * (p.b * rb1 - p.k * rb1 * rk[p.k]));
    }
  }
  return s;
}

}  // namespace

// k and l are mixing-order positions, not composition rows; for k == l the result is the
// component's own G.
double Aga8Engine::Gf(int k, int l) {
  return Pair(k, l).GStar * (SeqComponent(k).G + SeqComponent(l).G) / 2;
}

double Aga8Engine::Ef(int k, int l) {
  return Pair(k, l).EStar * std::sqrt(SeqComponent(k).E * SeqComponent(l).E);
}

void Aga8Engine::Calc_Hminmax() {
  SGasComposition_K47 gas{};
  for (int row = 0; row < kGasComponents; ++row) gas.Fraction[row] = Fractions[row];
  const CalorificValues h = CalorificFromComposition(gas);
  Hmin = static_cast<float>(h.Hmin);
  Hmax = static_cast<float>(h.Hmax);
}

void Aga8Engine::SetComposition(const SGasComposition_K47& gas) {
  for (int row = 0; row < kGasComponents; ++row) {
    Fractions[row] = gas.Fraction[row];
    x_[row] = gas.Fraction[row];
  }
  // Reads the Fractions member, so it must follow the copy above.
  Calc_Hminmax();

  double x[kGasComponents];
  // From here on i and j are mixing-order positions, as Pair and SeqComponent expect; x_ stays in
  // row order.
  for (int i = 0; i < kGasComponents; ++i) x[i] = x_[AGA8ComponentIndex(i)];

  double q = 0, g = 0, k25 = 0, e25 = 0;
  for (int i = 0; i < kGasComponents; ++i) {
    const ComponentParams& ci = SeqComponent(i);
    q += x[i] * ci.Q;
    g += x[i] * ci.G;
    k25 += x[i] * std::pow(ci.K, 2.5);
    e25 += x[i] * std::pow(ci.E, 2.5);
  }
  // Each unordered pair is visited once, hence the factor 2 where these sums are used. A pair with
  // all parameters 1 adds nothing.
  double kPairs = 0, uPairs = 0, gPairs = 0;
  for (int i = 0; i < kGasComponents; ++i) {
    if (x[i] == 0) continue;
    const ComponentParams& ci = SeqComponent(i);
    for (int j = i + 1; j < kGasComponents; ++j) {
      if (x[j] == 0) continue;
      const ComponentParams& cj = SeqComponent(j);
      const PairParams& p = Pair(i, j);
      const double xx = x[i] * x[j];
      kPairs += xx * (std::pow(p.K, 5) - 1) * std::pow(ci.K * cj.K, 2.5);
      uPairs += xx * (std::pow(p.U, 5) - 1) * std::pow(ci.E * cj.E, 2.5);
      gPairs += xx * (p.GStar - 1) * (ci.G + cj.G);
    }
  }
  q_ = q;
  g_ = g + 2 * gPairs;
  // For a pure gas k25 squared is K^5 and there are no pairs, so the root returns the component's
  // own K.
  k_ = RootOf(5, k25 * k25 + 2 * kPairs);
  u_ = RootOf(5, e25 * e25 + 2 * uPairs);
  k3_ = k_ * k_ * k_;

  // Runs over ordered pairs, i == j included, so no doubling is needed here. The factors a and
  // T^-u are left to VirialB.
  for (int t = 0; t < kVirialTerms; ++t) {
    const TermParams& p = kTermTable[t];
    double sum = 0;
    for (int i = 0; i < kGasComponents; ++i) {
      if (x[i] == 0) continue;
      const ComponentParams& ci = SeqComponent(i);
      for (int j = 0; j < kGasComponents; ++j) {
        if (x[j] == 0) continue;
        const ComponentParams& cj = SeqComponent(j);
        // The hydrogen parameter F is 0 for every component.
        sum += x[i] * x[j] * pow_my(p.g, Gf(i, j) + 1 - p.g) * pow_my(p.q, ci.Q * cj.Q + 1 - p.q) *
               pow_my(p.f, 0.0 + 1 - p.f) * std::pow(ci.K * cj.K, 1.5) * pow_my(p.u, Ef(i, j));
      }
    }
    bstar_[t] = sum;
    BStar[t] = static_cast<float>(sum);
  }

  for (int t = kFirstDensityTerm; t < kTerms; ++t) {
    const TermParams& p = kTermTable[t];
    double c = p.a * std::pow(g_ + 1 - p.g, p.g) * std::pow(q_ * q_ + 1 - p.q, p.q) * std::pow(1.0 - p.f, p.f);
    // Only the stored terms are cut to zero; the density iteration uses Calc_Cstar, which has no
    // such cut.
    if (std::fabs(c) < 1e-7) c = 0;
    C0[t - kFirstDensityTerm] = static_cast<float>(c);
  }

  K = static_cast<float>(k_);
  U = static_cast<float>(u_);
  G = static_cast<float>(g_);
  Q = static_cast<float>(q_);
  B = static_cast<float>(VirialB(kReferenceTemperature));
}

double Aga8Engine::VirialB(double T) const {
  double b = 0;
  for (int t = 0; t < kVirialTerms; ++t) b += kTermTable[t].a * std::pow(T, -kTermTable[t].u) * bstar_[t];
  return b;
}

// Unlike the stored C0 terms, this includes T^-u and the mixture energy factor U^u.
double Aga8Engine::Calc_Cstar(int t, double T) const {
  const TermParams& p = kTermTable[t];
  return p.a * std::pow(T, -p.u) * pow_my(p.g, g_ + 1 - p.g) * pow_my(p.q, q_ * q_ + 1 - p.q) *
         pow_my(p.f, 1.0 - p.f) * pow_my(p.u, u_);
}

double Aga8Engine::Sum_Cstar_8_13() const {
  double s = 0;
  for (int t = kFirstDensityTerm; t < kVirialTerms; ++t) s += cstar_[t - kFirstDensityTerm];
  return s;
}

double Aga8Engine::Sum_Cstar_8_53(double rhoR) const { return SumDensityTerms(cstar_, rhoR).d; }

double Aga8Engine::Sum_Cstar_8_53_2(double rhoR) const { return SumDensityTerms(cstar_, rhoR).dd; }

// Z at molar density rho in kmol/m3; k3_ makes it dimensionless. Terms t = 7..12 count in both the
// virial sum and the density sum, and the subtracted sum accounts for that overlap.
double Aga8Engine::Zf_Nevton(double rho) const {
  const double rhoR = k3_ * rho;
  return 1 + b_ * rho - rhoR * Sum_Cstar_8_13() + Sum_Cstar_8_53(rhoR);
}

// One plus this value is the derivative of rho * Z by rho, the slope the Newton step divides by.
double Aga8Engine::Calc_A1(double rho) const {
  const double rhoR = k3_ * rho;
  const DensitySums s = SumDensityTerms(cstar_, rhoR);
  return 2 * (b_ * rho - Sum_Cstar_8_13() * rhoR) + s.d + rhoR * s.dd;
}

double Aga8Engine::CalkZ_AGA8(double T, double P) {
  // b_ and cstar_ belong to one temperature and must be refilled before the first Zf_Nevton call.
  b_ = VirialB(T);
  for (int t = kFirstDensityTerm; t < kTerms; ++t) cstar_[t - kFirstDensityTerm] = Calc_Cstar(t, T);

  const double rt = kGasConstant * T;
  // Starting guess only: 9 / (0.22 P + 0.7) times the ideal-gas density, about 12.5 times at
  // 0.1013255 MPa.
  double rho = 9000 * P / (rt * (0.22 * P + 0.7));
  double rhoPrev = rho;
  double z = Zf_Nevton(rho);
  double zPrev = z;
  double step = 0;
  Steps = 0;
  Converged = false;
  while (Steps < kMaxDensitySteps) {
    const double a1 = Calc_A1(rhoPrev);
    // Newton step on P = rho R T Z. The factor 1000 turns MPa into kPa, matching R in J/(mol K)
    // with rho in kmol/m3.
    step = (1000 * P - rt * zPrev * rhoPrev) / (rt * (1 + a1));
    rho = rhoPrev + step;
    z = Zf_Nevton(rho);
    zPrev = z;
    rhoPrev = rho;
    ++Steps;
    if (!std::isfinite(rho) || !std::isfinite(z)) break;
    // The tolerance is relative to the new density.
    if (std::fabs(step / rho) <= kDensityTolerance) {
      Converged = true;
      break;
    }
  }
  // These hold the last iterate even after a failure; only Converged and the NaN result tell the
  // two apart.
  Rho = RhoPrev = static_cast<float>(rho);
  Step = static_cast<float>(step);
  RhoR = static_cast<float>(k3_ * rho);
  Z = ZPrev = static_cast<float>(z);
  return Converged ? z : std::nan("");
}

// Z0 is the value left by the last Calculate; SetComposition does not renew it.
SAGA8Block_K47 Aga8Engine::Block() const {
  SAGA8Block_K47 block{};
  for (int t = 0; t < kVirialTerms; ++t) block.BStar[t] = BStar[t];
  for (int row = 0; row < kGasComponents; ++row) block.Fractions[row] = Fractions[row];
  block.Hmin = Hmin;
  block.Hmax = Hmax;
  block.K = K;
  block.Q = Q;
  block.G = G;
  block.U = U;
  block.Z0 = Z0;
  for (int i = 0; i < 45; ++i) block.CStar[i] = C0[i];
  return block;
}

std::optional<SAGA8Block_K47> Aga8Engine::Calculate(const SGasComposition_K47& gas, std::string* error) {
  SetComposition(gas);
  const double z = CalkZ_AGA8(kReferenceTemperature, kReferencePressure);
  if (!Converged) {
    // Clears the value of an earlier gas, so a failed calculation does not leave it behind.
    Z0 = 0;
    if (error) {
      *error = Steps >= kMaxDensitySteps
                   ? "density iteration did not converge in " + std::to_string(kMaxDensitySteps) + " steps"
                   : std::string("density iteration left the finite numbers");
    }
    return std::nullopt;
  }
  Z0 = static_cast<float>(z);
  return Block();
}

}  // namespace setupdesk
