#pragma once
// A least-squares polynomial fit: set the point count, then the degree,
// hand over the points and compute; Coefficients[i] multiplies x^i. The
// normal equations are solved by Gaussian elimination with a row exchange
// for a zero diagonal element. A system that cannot be solved (a zero pivot,
// all x equal) leaves every coefficient 0, never a NaN.
#include <QObject>
#include <cstdint>
#include <vector>

class TPolynomApproxLeastSquares : public QObject {
  Q_OBJECT

 public:
  explicit TPolynomApproxLeastSquares(QObject* owner = nullptr);
  ~TPolynomApproxLeastSquares() override;

  int32_t PointCount() const { return pointCount_; }
  // A new count releases every array and makes new ones (points zero).
  void SetPointCount(int32_t n);
  int32_t IndexCount() const { return indexCount_; }
  // The degree; ignored unless below the point count (and not negative).
  void SetIndexCount(int32_t n);

  // Copy PointCount values from the caller's array; nothing without arrays.
  void SetXData(const double* values);
  void SetYData(const double* values);

  // Computes Coefficients from the points.
  void CalcIntex();
  // base ^ exponent, 1 for 0 ^ 0.
  static double Mypow(double base, double exponent);

  // Owned arrays, replaced whenever either property changes; empty until
  // PointCount is first set to a non-zero value.
  std::vector<double> XData;
  std::vector<double> YData;
  std::vector<double> Coefficients;
  std::vector<double> RightSide;
  std::vector<std::vector<double>> Matrix;

 private:
  void Allocmatrix();
  void ReleaseArrays();
  void diagonal();
  int32_t pointCount_ = 0;
  int32_t indexCount_ = 0;
};
