// The AGA8-92DC engine: the mixture of the check gas and of pure methane
// against known values, the coefficient block against an independent
// double-precision recomputation, and the bounded density iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "setupdesk/gas/Aga8Engine.h"

using namespace setupdesk;
using namespace setupdesk::aga8;

namespace {

SGasComposition_K47 PureMethane() {
  SGasComposition_K47 gas{};
  gas.Fraction[0] = 1;
  return gas;
}

// An 18-component gas with every row non-zero, adding up to 1.
SGasComposition_K47 AllComponentsGas() {
  SGasComposition_K47 gas{};
  const float rest = 0.002f;
  for (float& f : gas.Fraction) f = rest;
  gas.Fraction[0] = 1 - 17 * rest;
  return gas;
}

// Straightforward double-precision evaluation of the mixing rules, over
// composition rows and every component (zero fractions included), with the
// plain power function; the engine runs over the mixing order, skips zero
// fractions and uses its guarded power.
struct Reference {
  double K, U, G, Q, B, Z0, Hmin, Hmax;
  double BStar[kVirialTerms];
  double C0[kDensityTerms];
};

int SeqOfRow(int row) {
  for (int k = 0; k < kGasComponents; ++k)
    if (AGA8ComponentIndex(k) == row) return k;
  return -1;
}

Reference Recompute(const SGasComposition_K47& gas) {
  Reference r{};
  const double T = kReferenceTemperature;
  double x[kGasComponents];
  for (int i = 0; i < kGasComponents; ++i) x[i] = gas.Fraction[i];
  double k25 = 0, e25 = 0, kp = 0, up = 0, gp = 0;
  for (int i = 0; i < kGasComponents; ++i) {
    const auto& ci = kComponents[i];
    r.Q += x[i] * ci.Q;
    r.G += x[i] * ci.G;
    r.Hmin += x[i] * ci.Hmin;
    r.Hmax += x[i] * ci.Hmax;
    k25 += x[i] * std::pow(ci.K, 2.5);
    e25 += x[i] * std::pow(ci.E, 2.5);
    for (int j = 0; j < kGasComponents; ++j) {
      if (j == i) continue;
      const auto& cj = kComponents[j];
      const PairParams& p = Pair(SeqOfRow(i), SeqOfRow(j));
      // each unordered pair twice, so no factor 2
      kp += x[i] * x[j] * (std::pow(p.K, 5) - 1) * std::pow(ci.K * cj.K, 2.5);
      up += x[i] * x[j] * (std::pow(p.U, 5) - 1) * std::pow(ci.E * cj.E, 2.5);
      gp += x[i] * x[j] * (p.GStar - 1) * (ci.G + cj.G);
    }
  }
  r.G += gp;
  r.K = std::pow(k25 * k25 + kp, 0.2);
  r.U = std::pow(e25 * e25 + up, 0.2);
  for (int t = 0; t < kVirialTerms; ++t) {
    const TermParams& p = kTermTable[t];
    double s = 0;
    for (int i = 0; i < kGasComponents; ++i)
      for (int j = 0; j < kGasComponents; ++j) {
        const auto& ci = kComponents[i];
        const auto& cj = kComponents[j];
        const PairParams& pp = Pair(SeqOfRow(i), SeqOfRow(j));
        const double gij = pp.GStar * (ci.G + cj.G) / 2;
        const double eij = pp.EStar * std::sqrt(ci.E * cj.E);
        s += x[i] * x[j] * std::pow(gij + 1 - p.g, p.g) * std::pow(ci.Q * cj.Q + 1 - p.q, p.q) *
             std::pow(1.0 - p.f, p.f) * std::pow(ci.K * cj.K, 1.5) * std::pow(eij, p.u);
      }
    r.BStar[t] = s;
    r.B += p.a * std::pow(T, -p.u) * s;
  }
  double cstar[kDensityTerms];
  for (int t = kFirstDensityTerm; t < kTerms; ++t) {
    const TermParams& p = kTermTable[t];
    double c0 = p.a * std::pow(r.G + 1 - p.g, p.g) * std::pow(r.Q * r.Q + 1 - p.q, p.q) * std::pow(1.0 - p.f, p.f);
    cstar[t - kFirstDensityTerm] = c0 * std::pow(r.U / T, p.u);
    r.C0[t - kFirstDensityTerm] = std::fabs(c0) < 1e-7 ? 0 : c0;
  }
  // Z from the equation of state, the density found by bisection on the
  // pressure (the engine uses Newton's method).
  const double k3 = r.K * r.K * r.K;
  auto zOf = [&](double rho) {
    const double rr = k3 * rho;
    double z = 1 + r.B * rho;
    for (int t = kFirstDensityTerm; t < kTerms; ++t) {
      const TermParams& p = kTermTable[t];
      const double c = cstar[t - kFirstDensityTerm];
      if (t < kVirialTerms) z -= rr * c;
      z += c * (p.b - p.c * p.k * std::pow(rr, p.k)) * std::pow(rr, p.b) * std::exp(-p.c * std::pow(rr, p.k));
    }
    return z;
  };
  const double target = 1000 * kReferencePressure;
  double lo = 0, hi = 1;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (mid * kGasConstant * T * zOf(mid) < target ? lo : hi) = mid;
  }
  r.Z0 = zOf((lo + hi) / 2);
  return r;
}

// Distance in units in the last place between a stored float and the
// double it stands for.
double Ulps(float stored, double exact) {
  if (exact == 0) return stored == 0 ? 0 : 1e9;
  const float near = static_cast<float>(exact);
  const double ulp = std::nextafter(std::fabs(near), INFINITY) - std::fabs(near);
  return std::fabs(stored - exact) / ulp;
}

}  // namespace

TEST(Aga8Engine, CheckGasMixtureAndZ0) {
  Aga8Engine engine;
  ASSERT_TRUE(engine.Calculate(CheckGas()).has_value());
  struct Case {
    const char* name;
    double value, expected, tolerance;
  };
  for (const Case& c : {Case{"K", engine.K, 0.46264, 5e-6}, Case{"U", engine.U, 152.564, 5e-4},
                        Case{"G", engine.G, 0.001221, 5e-7}, Case{"Q", engine.Q, 0.000461, 5e-7},
                        Case{"B", engine.B, -0.04532, 5e-6}, Case{"Z0", engine.Z0, 0.99812, 5e-6}})
    EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.name;
  EXPECT_EQ(engine.Steps, 4);
  EXPECT_TRUE(engine.Converged);
}

TEST(Aga8Engine, PureMethane) {
  Aga8Engine engine;
  ASSERT_TRUE(engine.Calculate(PureMethane()).has_value());
  EXPECT_NEAR(engine.Z0, 0.99814, 5e-6);
  EXPECT_EQ(engine.Steps, 4);
  EXPECT_FLOAT_EQ(engine.Hmin, 33.41f);
  EXPECT_FLOAT_EQ(engine.Hmax, 37.1f);
}

// Every float of the block is the double value rounded to 32 bits, give or
// take one unit in the last place. Pure methane has seventeen zero
// fractions, which must add nothing (the reference does not skip them).
TEST(Aga8Engine, BlockMatchesDoubleRecomputation) {
  for (const auto& [name, gas] : {std::pair{"check gas", CheckGas()}, std::pair{"methane", PureMethane()},
                                  std::pair{"18 components", AllComponentsGas()}}) {
    SCOPED_TRACE(name);
    Aga8Engine engine;
    const auto block = engine.Calculate(gas);
    ASSERT_TRUE(block.has_value());
    const Reference r = Recompute(gas);
    for (int t = 0; t < kVirialTerms; ++t) EXPECT_LE(Ulps(block->BStar[t], r.BStar[t]), 1.0) << "B* " << t;
    for (int t = 0; t < 45; ++t) EXPECT_LE(Ulps(block->CStar[t], r.C0[t]), 1.0) << "C*0 " << t + 7;
    for (int i = 0; i < kGasComponents; ++i) EXPECT_EQ(block->Fractions[i], gas.Fraction[i]);
    EXPECT_LE(Ulps(block->K, r.K), 1.0);
    EXPECT_LE(Ulps(block->U, r.U), 1.0);
    EXPECT_LE(Ulps(block->G, r.G), 1.0);
    EXPECT_LE(Ulps(block->Q, r.Q), 1.0);
    EXPECT_LE(Ulps(block->Hmin, r.Hmin), 1.0);
    EXPECT_LE(Ulps(block->Hmax, r.Hmax), 1.0);
    EXPECT_LE(Ulps(block->Z0, r.Z0), 1.0);
    EXPECT_LE(Ulps(engine.B, r.B), 1.0);
  }
}

// The bytes the corrector receives: 332 of them, the fields at their
// offsets, and the density terms ending with term 57 (term 58 is left out).
TEST(Aga8Engine, BlockBytes) {
  Aga8Engine engine;
  const auto block = engine.Calculate(CheckGas());
  ASSERT_TRUE(block.has_value());
  unsigned char bytes[332];
  static_assert(sizeof(*block) == sizeof(bytes));
  std::memcpy(bytes, &*block, sizeof(bytes));
  auto at = [&](int offset) {
    float f;
    std::memcpy(&f, bytes + offset, 4);
    return f;
  };
  EXPECT_EQ(at(52), 0.982722f);       // CH4 fraction
  EXPECT_EQ(at(52 + 13 * 4), 0.000157f);  // He
  EXPECT_EQ(at(124), engine.Hmin);
  EXPECT_EQ(at(128), engine.Hmax);
  EXPECT_EQ(at(132), engine.K);
  EXPECT_EQ(at(136), engine.Q);
  EXPECT_EQ(at(140), engine.G);
  EXPECT_EQ(at(144), engine.U);
  EXPECT_EQ(at(148), engine.Z0);
  // Term 57 has no g, q or f dependence: its temperature-free value is a.
  EXPECT_EQ(at(328), static_cast<float>(-0.001226752));
  EXPECT_EQ(at(328), engine.C0[44]);
  // Term 13 carries the hydrogen factor, which is 0 here.
  EXPECT_EQ(at(152), 0.0f);
  EXPECT_EQ(at(0 + 7 * 4), 0.0f);
}

// The binary parameters do not depend on which of the two components comes
// first; a table filled one way only would make B* and the mixing sums
// depend on the order.
TEST(Aga8Engine, PairParametersAreSymmetric) {
  int listed = 0;
  for (int i = 0; i < kGasComponents; ++i)
    for (int j = 0; j < kGasComponents; ++j) {
      const PairParams& a = Pair(i, j);
      const PairParams& b = Pair(j, i);
      EXPECT_EQ(a.EStar, b.EStar);
      EXPECT_EQ(a.U, b.U);
      EXPECT_EQ(a.K, b.K);
      EXPECT_EQ(a.GStar, b.GStar);
      EXPECT_EQ(Aga8Engine::Gf(i, j), Aga8Engine::Gf(j, i));
      EXPECT_EQ(Aga8Engine::Ef(i, j), Aga8Engine::Ef(j, i));
      if (i < j && (a.EStar != 1 || a.U != 1 || a.K != 1 || a.GStar != 1)) ++listed;
      if (i == j) {
        EXPECT_EQ(a.EStar * a.U * a.K * a.GStar, 1.0);
      }
    }
  EXPECT_EQ(listed, 38);
  // CH4 (first in the mixing order) with CO2 (third).
  EXPECT_EQ(Pair(2, 0).GStar, 0.807653);
}

TEST(Aga8Engine, MixingOrderAndGuardedPowers) {
  const uint8_t rows[] = {0, 5, 6, 1, 2, 14, 4, 3, 9, 8, 10, 11, 12, 13, 7, 15, 16, 17};
  for (int k = 0; k < kGasComponents; ++k) EXPECT_EQ(AGA8ComponentIndex(k), rows[k]);
  EXPECT_EQ(AGA8ComponentIndex(18), 254);
  EXPECT_EQ(AGA8ComponentIndex(-1), 254);

  EXPECT_EQ(pow_my(0, 0), 1);
  EXPECT_EQ(pow_my(0, 1e-9), 1);
  EXPECT_EQ(pow_my(1, 1e-9), 0);
  EXPECT_EQ(pow_my(1, -1e-9), 0);
  EXPECT_DOUBLE_EQ(pow_my(-2, 2), 0.25);
  EXPECT_DOUBLE_EQ(pow_my(1.5, 4), 8);
  EXPECT_NEAR(root_num(5, 32), 2, 1e-12);
  EXPECT_NEAR(root_num(5, -32), -2, 1e-12);
  EXPECT_EQ(root_num(5, 0), 0);
}

// A composition no gas can have (negative fractions the corrector may still
// hold) must not hang the window: the iteration stops after its bound and
// no block is built.
TEST(Aga8Engine, DensityIterationIsBounded) {
  SGasComposition_K47 gas{};
  gas.Fraction[0] = 2.04013062f;
  gas.Fraction[17] = -1.04013062f;
  Aga8Engine engine;
  std::string error;
  EXPECT_FALSE(engine.Calculate(gas, &error).has_value());
  EXPECT_EQ(engine.Steps, Aga8Engine::kMaxDensitySteps);
  EXPECT_FALSE(engine.Converged);
  EXPECT_NE(error.find("100 steps"), std::string::npos);

  SGasComposition_K47 broken{};
  broken.Fraction[0] = NAN;
  EXPECT_FALSE(engine.Calculate(broken, &error).has_value());
  EXPECT_LE(engine.Steps, 1);
  EXPECT_TRUE(std::isnan(engine.CalkZ_AGA8(kReferenceTemperature, kReferencePressure)));

  // A good gas after a bad one computes from scratch.
  const auto block = engine.Calculate(CheckGas());
  ASSERT_TRUE(block.has_value());
  EXPECT_NEAR(block->Z0, 0.99812, 5e-6);
}

// Z away from the reference conditions with the mixture kept, as the
// corrector evaluates it: a denser state needs more steps and lands lower.
TEST(Aga8Engine, CompressibilityAtLinePressure) {
  Aga8Engine engine;
  engine.SetComposition(CheckGas());
  const double z = engine.CalkZ_AGA8(273.15, 6.0);
  EXPECT_TRUE(engine.Converged);
  EXPECT_GT(z, 0.80);
  EXPECT_LT(z, 0.90);
  // Back at the reference conditions the same engine gives Z0 again.
  EXPECT_NEAR(engine.CalkZ_AGA8(kReferenceTemperature, kReferencePressure), 0.99812, 5e-6);
}
