#pragma once
// The chart component of the chart windows: a line chart on Qt Charts with
// numbered series (0 the first one added), a text label for every point
// shown on the bottom axis, a title, a legend, and the whole picture for
// printing and saving. Series are made and destroyed only through here, so
// a window can replace its curves at every plot. Main thread only.
#include <QChartView>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class QLineSeries;
class QCategoryAxis;
class QValueAxis;
class QPainter;

namespace forms {

class TChart : public QChartView {
 public:
  explicit TChart(QWidget* parent = nullptr);
  ~TChart() override;

  // The title's lines are replaced by this one line.
  void SetTitle(const QString& line);
  QString Title() const;
  // The title as lines, one below the other; none clears it.
  void SetTitleLines(const QStringList& lines);
  QStringList TitleLines() const { return titleLines_; }
  // The legend as a column right of the plot: one curve name a line, each
  // whole beside its colour's swatch (a row under the plot cuts the names
  // as soon as they do not all fit its width).
  void SetLegendAtRight();

  int SeriesCount() const { return static_cast<int>(curves_.size()); }
  QLineSeries* Series(int index) const;
  // A new, active series at the end; its colour is the theme's next one.
  int AddSeries(const QString& title);
  // Destroys the series; those after it move down by one.
  void RemoveSeries(int index);
  // A series that holds no points and shows nothing in the legend (the
  // window's placeholder series).
  void HideFromLegend(int index);

  // An active series is drawn, an inactive one is not.
  void SetActive(int index, bool active);
  bool Active(int index) const;

  // Points go in ascending x; the label names the point on the bottom axis.
  void AddXY(int index, double x, double y, const QString& label);
  int PointCount(int index) const;
  // Removes the series' points (drawn at the next Refresh); keeps its colour
  // and active state.
  void ClearPoints(int index);
  QPointF Point(int index, int point) const;
  QString PointLabel(int index, int point) const;
  // Hands the points gathered by AddXY to the drawing and fits the axes.
  // Call once after a batch of points.
  void Refresh();

  // The chart's whole rectangle as a picture, at the window's size.
  QImage Picture();
  // Draws the chart into the whole rectangle (a printed page's printable
  // area), laid out at the rectangle's proportions.
  void DrawTo(QPainter& painter, const QRectF& target);

 private:
  struct TCurve {
    QLineSeries* Line = nullptr;
    std::vector<QPointF> Points;
    std::vector<QString> Labels;
    bool InLegend = true;
  };
  void FitAxes();

  std::vector<TCurve> curves_;
  QStringList titleLines_;
  QCategoryAxis* axisX_;
  QValueAxis* axisY_;
};

}  // namespace forms
