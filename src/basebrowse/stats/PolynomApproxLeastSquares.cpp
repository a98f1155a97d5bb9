/*
 * Fits a polynomial by least squares: sums over the points form a square system of normal
 * equations, which is reduced to a triangle and solved from the last unknown back. Matrix and
 * RightSide are working storage that the elimination overwrites, while the points are only read,
 * so a computation can be repeated. Changing either size discards the points along with everything
 * else, so they have to be copied in again.
 */
#include "basebrowse/stats/PolynomApproxLeastSquares.h"

#include <cmath>
#include <new>
#include <utility>

#include "platform/MessageService.h"

TPolynomApproxLeastSquares::TPolynomApproxLeastSquares(QObject* owner) : QObject(owner) {}

TPolynomApproxLeastSquares::~TPolynomApproxLeastSquares() = default;

void TPolynomApproxLeastSquares::SetPointCount(int32_t n) {
  if (n == pointCount_) return;
  ReleaseArrays();
  pointCount_ = n;
  Allocmatrix();
}

void TPolynomApproxLeastSquares::SetIndexCount(int32_t n) {
  // A degree n needs at least n + 1 points, so 3 points accept degree 2 at most; with no points
  // yet, every degree is refused.
  if (n == indexCount_ || n >= pointCount_ || n < 0) return;
  ReleaseArrays();
  indexCount_ = n;
  Allocmatrix();
}

void TPolynomApproxLeastSquares::ReleaseArrays() {
  XData = {};
  YData = {};
  Coefficients = {};
  RightSide = {};
  Matrix = {};
}

void TPolynomApproxLeastSquares::Allocmatrix() {
  try {
    // A negative count would turn into a huge size_t, so it takes the same path as a failed
    // allocation.
    if (pointCount_ < 0) throw std::bad_alloc();
    const size_t points = size_t(pointCount_), terms = size_t(indexCount_) + 1;
    XData.assign(points, 0.0);
    YData.assign(points, 0.0);
    Coefficients.assign(terms, 0.0);
    RightSide.assign(terms, 0.0);
    Matrix.assign(terms, std::vector<double>(terms, 0.0));
  } catch (const std::bad_alloc&) {
    // Arrays sized before the failure are dropped too; CalcIntex then stops at its size check.
    ReleaseArrays();
    platform::MessageBox("Не достаточно памяти.", "Ошибка.", platform::mbOK);
  }
}

void TPolynomApproxLeastSquares::SetXData(const double* values) {
  if (!values || XData.empty()) return;
  for (size_t k = 0; k < XData.size(); ++k) XData[k] = values[k];
}

void TPolynomApproxLeastSquares::SetYData(const double* values) {
  if (!values || YData.empty()) return;
  for (size_t k = 0; k < YData.size(); ++k) YData[k] = values[k];
}

double TPolynomApproxLeastSquares::Mypow(double base, double exponent) {
  if (base == 0.0 && exponent == 0.0) return 1.0;
  return std::pow(base, exponent);
}

void TPolynomApproxLeastSquares::diagonal() {
  const size_t terms = Matrix.size();
  for (size_t i = 0; i < terms; ++i) {
    if (Matrix[i][i] != 0.0) continue;
    for (size_t j = 0; j < terms; ++j) {
      // Both elements must be non-zero, because after the exchange they become the diagonal
      // elements of rows i and j.
      if (j == i || Matrix[j][i] == 0.0 || Matrix[i][j] == 0.0) continue;
      std::swap(Matrix[i], Matrix[j]);
      std::swap(RightSide[i], RightSide[j]);
      break;
    }
  }
}

void TPolynomApproxLeastSquares::CalcIntex() {
  const size_t terms = size_t(indexCount_) + 1;
  if (Matrix.size() != terms || Coefficients.size() != terms || RightSide.size() != terms) return;
  // The sums below accumulate, so old values must go first; the zeroed Coefficients are also what
  // an early return leaves behind.
  for (auto& row : Matrix) row.assign(terms, 0.0);
  Coefficients.assign(terms, 0.0);
  RightSide.assign(terms, 0.0);
  for (size_t i = 0; i < terms; ++i) {
    // For x = 1, 2, 3, y = 2, 4, 6 and degree 1 the rows are {3, 6} and {6, 14} with right sides
    // 12 and 28. Elimination turns the second into {0, 2} and 4, giving coefficients 0 and 2.
    for (size_t j = 0; j < terms; ++j)
      for (size_t k = 0; k < XData.size(); ++k) Matrix[i][j] += Mypow(XData[k], double(i + j));
    for (size_t k = 0; k < XData.size() && k < YData.size(); ++k) RightSide[i] += Mypow(XData[k], double(i)) * YData[k];
  }
  diagonal();
  // Forward elimination; a zero pivot leaves every coefficient 0.
  for (size_t i = 0; i < terms; ++i) {
    for (size_t r = i + 1; r < terms; ++r) {
      if (Matrix[i][i] == 0.0) return;
      const double f = Matrix[r][i] / Matrix[i][i];
      for (size_t l = i; l < terms; ++l) Matrix[r][l] -= f * Matrix[i][l];
      RightSide[r] -= f * RightSide[i];
    }
  }
  // Back substitution. A zero last pivot (which elimination does not test)
  // has no solution either: all zeros, as for a zero pivot above; so has
  // any step that would leave no number.
  std::vector<double> result(terms, 0.0);
  for (size_t j = terms; j-- > 0;) {
    if (Matrix[j][j] == 0.0) return;
    double sum = 0;
    // result[j] is still 0 here, so the diagonal term adds nothing to the sum.
    for (size_t l = j; l < terms; ++l) sum += Matrix[j][l] * result[l];
    result[j] = (RightSide[j] - sum) / Matrix[j][j];
    if (!std::isfinite(result[j])) return;
  }
  // Stored only once every term is finite, so a failure midway never leaves a partial solution.
  Coefficients = std::move(result);
}
