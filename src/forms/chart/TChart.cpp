#include "forms/chart/TChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace forms {

namespace {
// The bottom axis shows at most this many point labels, spread evenly, so
// a year of hours stays readable.
constexpr int kMaxAxisLabels = 12;
}  // namespace

TChart::TChart(QWidget* parent) : QChartView(new QChart(), parent) {
  setRenderHint(QPainter::Antialiasing, false);
  QChart* c = chart();
  c->setBackgroundBrush(Qt::white);
  c->setPlotAreaBackgroundVisible(false);
  c->legend()->setVisible(true);
  axisX_ = new QCategoryAxis(c);
  axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisX_->setLabelsAngle(-90);
  axisY_ = new QValueAxis(c);
  c->addAxis(axisX_, Qt::AlignBottom);
  c->addAxis(axisY_, Qt::AlignLeft);
  SetTitle("TChart");
}

TChart::~TChart() = default;

void TChart::SetTitle(const QString& line) {
  titleLines_ = QStringList{line};
  chart()->setTitle(line);
}

void TChart::SetTitleLines(const QStringList& lines) {
  titleLines_ = lines;
  QStringList escaped;
  for (const QString& line : lines) escaped << line.toHtmlEscaped();
  chart()->setTitle(escaped.join("<br>"));
}

QString TChart::Title() const { return chart()->title(); }

void TChart::SetLegendAtRight() { chart()->legend()->setAlignment(Qt::AlignRight); }

QLineSeries* TChart::Series(int index) const {
  if (index < 0 || index >= SeriesCount()) return nullptr;
  return curves_[static_cast<std::size_t>(index)].Line;
}

int TChart::AddSeries(const QString& title) {
  auto* line = new QLineSeries();
  line->setName(title);
  chart()->addSeries(line);  // the chart owns it and gives its colour
  line->attachAxis(axisX_);
  line->attachAxis(axisY_);
  curves_.push_back({line, {}, {}});
  return SeriesCount() - 1;
}

void TChart::RemoveSeries(int index) {
  QLineSeries* line = Series(index);
  if (!line) return;
  chart()->removeSeries(line);
  delete line;
  curves_.erase(curves_.begin() + index);
}

void TChart::HideFromLegend(int index) {
  QLineSeries* line = Series(index);
  if (!line) return;
  curves_[static_cast<std::size_t>(index)].InLegend = false;
  for (QLegendMarker* m : chart()->legend()->markers(line)) m->setVisible(false);
}

void TChart::SetActive(int index, bool active) {
  QLineSeries* line = Series(index);
  if (!line) return;
  line->setVisible(active);
  // A hidden curve keeps its place in the legend, as its check box does.
  const bool inLegend = curves_[static_cast<std::size_t>(index)].InLegend;
  for (QLegendMarker* m : chart()->legend()->markers(line)) m->setVisible(inLegend);
}

bool TChart::Active(int index) const {
  QLineSeries* line = Series(index);
  return line && line->isVisible();
}

void TChart::AddXY(int index, double x, double y, const QString& label) {
  if (index < 0 || index >= SeriesCount()) throw std::out_of_range("TChart: no such series");
  TCurve& c = curves_[static_cast<std::size_t>(index)];
  c.Points.emplace_back(x, y);
  c.Labels.push_back(label);
}

int TChart::PointCount(int index) const {
  if (index < 0 || index >= SeriesCount()) return 0;
  return static_cast<int>(curves_[static_cast<std::size_t>(index)].Points.size());
}

void TChart::ClearPoints(int index) {
  if (index < 0 || index >= SeriesCount()) return;
  curves_[static_cast<std::size_t>(index)].Points.clear();
  curves_[static_cast<std::size_t>(index)].Labels.clear();
}

QPointF TChart::Point(int index, int point) const {
  return curves_.at(static_cast<std::size_t>(index)).Points.at(static_cast<std::size_t>(point));
}

QString TChart::PointLabel(int index, int point) const {
  return curves_.at(static_cast<std::size_t>(index)).Labels.at(static_cast<std::size_t>(point));
}

void TChart::Refresh() {
  for (TCurve& c : curves_) {
    QList<QPointF> points(c.Points.begin(), c.Points.end());
    c.Line->replace(points);  // one change for the whole batch
  }
  FitAxes();
}

void TChart::FitAxes() {
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
  double minY = minX, maxY = -minX;
  // Label of each x, from the first curve that has a point there.
  std::vector<std::pair<double, QString>> labels;
  std::set<double> seen;
  for (const TCurve& c : curves_) {
    for (std::size_t i = 0; i < c.Points.size(); ++i) {
      const QPointF& p = c.Points[i];
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      if (std::isfinite(p.y())) {
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
      }
      if (seen.insert(p.x()).second) labels.emplace_back(p.x(), c.Labels[i]);
    }
  }
  for (const QString& old : axisX_->categoriesLabels()) axisX_->remove(old);
  if (labels.empty()) {
    axisX_->setRange(0, 1);
    axisY_->setRange(0, 1);
    return;
  }
  std::sort(labels.begin(), labels.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t step = std::max<std::size_t>(1, (labels.size() + kMaxAxisLabels - 1) / kMaxAxisLabels);
  std::set<QString> used;  // a category axis takes every label once
  for (std::size_t i = 0; i < labels.size(); i += step)
    if (used.insert(labels[i].second).second) axisX_->append(labels[i].second, labels[i].first);
  axisX_->setStartValue(minX);
  axisX_->setRange(minX, maxX > minX ? maxX : minX + 1);
  if (!(maxY >= minY)) minY = maxY = 0;
  const double pad = maxY > minY ? (maxY - minY) * 0.05 : 1;
  // Counts, volumes and the like never go below zero: their axis starts at
  // zero; data below zero open the axis below it.
  axisY_->setRange(minY >= 0 ? 0.0 : minY - pad, maxY + pad);
}

QImage TChart::Picture() {
  QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  render(&painter);
  return image;
}

void TChart::DrawTo(QPainter& painter, const QRectF& target) {
  // The chart is laid out anew at the target's proportions, as wide as on
  // screen (its type and lines keep their size to the chart), so that it
  // fills the printed page; then it is laid out back for the window.
  QChart* c = chart();
  const QSizeF shown = c->size();
  const double width = std::max<double>(shown.width(), 1);
  const double height = target.width() > 0 ? width * target.height() / target.width() : shown.height();
  c->resize(width, height);
  scene()->render(&painter, target, QRectF(c->pos(), QSizeF(width, height)), Qt::KeepAspectRatio);
  c->resize(shown);
}

}  // namespace forms
