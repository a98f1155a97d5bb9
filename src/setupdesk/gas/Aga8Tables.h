#pragma once
// The constants of the AGA8-92DC detail-characterization equation as the
// corrector's calculation module expects them: the per-component parameters
// (indexed by composition row), the 53 equation terms and the binary
// interaction pairs. The corrector computes with the block built from these
// numbers, so they are kept exactly as the module was made with.
#include <cstdint>

#include "setupdesk/gas/GasComponents.h"

namespace setupdesk::aga8 {

// Parameters of one pure component.
struct ComponentParams {
  double E;     // energy parameter, K
  double K;     // size parameter, (m3/kmol)^(1/3)
  double G;     // orientation parameter
  double Q;     // quadrupole parameter
  double Hmax;  // gross calorific value, MJ/m3
  double Hmin;  // net calorific value, MJ/m3
};

// Indexed by composition row (0-based).
extern const ComponentParams kComponents[kGasComponents];

// One equation term: a, b, c, k, u, g, q, f of the equation's numbering.
struct TermParams {
  int n;  // term number of the equation (1..7, 13..58)
  double a;
  int b, c, k;
  double u;
  int g, q, f;
};

constexpr int kTerms = 53;        // t = 0..52
constexpr int kVirialTerms = 13;  // t = 0..12
constexpr int kFirstDensityTerm = 7;
constexpr int kDensityTerms = kTerms - kFirstDensityTerm;  // 46, t = 7..52
extern const TermParams kTermTable[kTerms];

// Binary interaction parameters of a pair; 1 for pairs not listed.
struct PairParams {
  double EStar;  // energy
  double U;      // conformal energy
  double K;      // size
  double GStar;  // orientation
};

// Composition row of the k-th component in the mixing order (CH4, N2, CO2,
// C2H6, ...); 254 for k outside 0..17.
uint8_t AGA8ComponentIndex(int k);

// Pair parameters of two components given by their positions i, j in the
// mixing order; symmetric, and 1 in all four for i == j.
const PairParams& Pair(int i, int j);

// The gas constant, J/(mol K).
constexpr double kGasConstant = 8.31451;
// The reference conditions Z0 is computed at.
constexpr double kReferenceTemperature = 293.15;  // K
constexpr double kReferencePressure = 0.1013255;  // MPa

}  // namespace setupdesk::aga8
