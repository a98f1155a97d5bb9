#pragma once
// A canvas with fixed text metrics: every character is CharWidth pixels
// wide and every run LineHeight high, unless Sizes names the run; each
// TextOut is recorded with the justification in force.
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "printsvc/Canvas.h"
#include "printsvc/PrintDevice.h"

namespace printsvc_test {

struct TextOutCall {
  int x;
  int y;
  std::string text;
  int justifyExtra;
  int justifyBreaks;
  bool transparent;
};

class FakeCanvas : public printsvc::TCanvas {
 public:
  explicit FakeCanvas(int dpi = 600) : TCanvas(nullptr, dpi, dpi) {}
  QSize TextExtent(const QString& text) override {
    MeasuredStyles.push_back(Font.Style);
    auto it = Sizes.find(text.toStdString());
    if (it != Sizes.end()) return it->second;
    int w = CharWidth * static_cast<int>(text.size());
    if (JustifyBreaks() > 0 && text.contains(QLatin1Char(' '))) w += JustifyExtra();
    return QSize(w, LineHeight);
  }
  int TextLineHeight() override { return TextExtent(QStringLiteral("Wg")).height(); }
  void TextOut(int x, int y, const QString& text) override {
    Calls.push_back({x, y, text.toStdString(), JustifyExtra(), JustifyBreaks(), BackgroundTransparent()});
    TCanvas::TextOut(x, y, text);
  }
  int CharWidth = 30;
  int LineHeight = 20;
  std::map<std::string, QSize> Sizes;
  std::vector<TextOutCall> Calls;
  std::vector<uint8_t> MeasuredStyles;  // the font style of each measurement
};

// Makes a virtual A4 printer the current one for the scope; a canvas with
// fixed metrics when fake is true.
class PrinterScope {
 public:
  explicit PrinterScope(int dpi = 600, bool fake = false) {
    std::unique_ptr<printsvc::TCanvas> canvas;
    if (fake) {
      auto c = std::make_unique<FakeCanvas>(dpi);
      Canvas = c.get();
      canvas = std::move(c);
    }
    auto device = std::make_unique<printsvc::TVirtualPrintDevice>(dpi, std::move(canvas));
    Device = device.get();
    old_ = printsvc::SetCurrentPrinter(std::move(device));
  }
  ~PrinterScope() { printsvc::SetCurrentPrinter(std::move(old_)); }
  printsvc::TVirtualPrintDevice* Device;
  FakeCanvas* Canvas = nullptr;

 private:
  std::unique_ptr<printsvc::TPrintDevice> old_;
};

}  // namespace printsvc_test
