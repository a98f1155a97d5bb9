#include "printsvc/DrawElements.h"

#include <algorithm>
#include <cmath>

#include "platform/Cp1251.h"
#include "printsvc/DrawTextBox.h"

namespace printsvc {
namespace {

// Coordinates far beyond any page. A page stream with absurd positions or
// sizes (damaged, or made up) is drawn clipped to them: the ends of an
// object are summed in a wider type, so no sum overflows, and no painter is
// handed numbers it cannot raster.
constexpr int64_t kCoordLimit = int64_t(1) << 24;

int Clip(int64_t v) { return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

// The object's corners, clipped.
TRect ClippedBox(const TRptObject& o) {
  return {Clip(o.Left), Clip(o.Top), Clip(int64_t(o.Left) + o.Width), Clip(int64_t(o.Top) + o.Height)};
}

// The part of the segment (x0, y0)-(x1, y1) inside the coordinate limits
// (Liang-Barsky); false when none of it is.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1) {
  const double lim = double(kCoordLimit);
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 + lim, lim - x0, y0 + lim, lim - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

}  // namespace

void TRptObject::LoadFromStream(platform::TStream& stream) {
  TRecordReader record(stream);
  LoadFromRecord(record);
}

void TRptObject::SaveToStream(platform::TStream& stream) {
  TRecordWriter record;
  SaveToRecord(record);
  stream.WriteBuffer(record.Bytes().data(), static_cast<int32_t>(record.Bytes().size()));
}

void TRptObject::LoadFromRecord(TRecordReader& in) {
  Left = in.Int32();
  Top = in.Int32();
  Width = in.Int32();
  Height = in.Int32();
}

void TRptObject::SaveToRecord(TRecordWriter& out) const {
  out.Int32(Left);
  out.Int32(Top);
  out.Int32(Width);
  out.Int32(Height);
}

void TRptObject::Draw(TCanvas&) {}

void TRptObject::Reset() {
  Left = 0;
  Top = 0;
  Width = 0;
  Height = 0;
}

void TRptObject::LoadAndDraw(TCanvas& canvas, platform::TStream& stream) {
  LoadFromStream(stream);
  Draw(canvas);
}

void TRptLine::Reset() {
  TRptObject::Reset();
  Color = clBlack;
  PenStyle = psSolid;
}

void TRptLine::LoadFromRecord(TRecordReader& in) {
  TRptObject::LoadFromRecord(in);
  Color = static_cast<TColor>(in.Int32());
  PenStyle = in.Int32();
}

void TRptLine::SaveToRecord(TRecordWriter& out) const {
  TRptObject::SaveToRecord(out);
  out.Int32(static_cast<int32_t>(Color));
  out.Int32(PenStyle);
}

void TRptLine::Draw(TCanvas& canvas) {
  canvas.PenStyle = PenStyle >= 1 && PenStyle <= 6 ? PenStyle : psSolid;
  canvas.PenColor = Color;
  const int64_t right = int64_t(Left) + Width, bottom = int64_t(Top) + Height;
  if (Clip(Left) == Left && Clip(Top) == Top && Clip(right) == right && Clip(bottom) == bottom) {
    // Within the limits (every line of a real page): nothing to clip.
    canvas.MoveTo(Left, Top);
    canvas.LineTo(static_cast<int>(right), static_cast<int>(bottom));
    return;
  }
  double x0 = Left, y0 = Top, x1 = double(Left) + Width, y1 = double(Top) + Height;
  if (!ClipSegment(x0, y0, x1, y1)) return;
  canvas.MoveTo(Clip(std::llround(x0)), Clip(std::llround(y0)));
  canvas.LineTo(Clip(std::llround(x1)), Clip(std::llround(y1)));
}

void TRptRect::Reset() {
  TRptObject::Reset();
  FillColor = clWhite;
  PenColor = clBlack;
  Clear = 0;
}

void TRptRect::LoadFromRecord(TRecordReader& in) {
  TRptObject::LoadFromRecord(in);
  PenColor = static_cast<TColor>(in.Int32());
  FillColor = static_cast<TColor>(in.Int32());
  Clear = in.Int32();
}

void TRptRect::SaveToRecord(TRecordWriter& out) const {
  TRptObject::SaveToRecord(out);
  out.Int32(static_cast<int32_t>(PenColor));
  out.Int32(static_cast<int32_t>(FillColor));
  out.Int32(Clear);
}

void TRptRect::Draw(TCanvas& canvas) {
  if (Clear == 1) {
    canvas.BrushStyle = bsClear;
  } else {
    canvas.BrushStyle = bsSolid;
    canvas.BrushColor = FillColor;
  }
  canvas.PenStyle = psSolid;
  canvas.PenColor = PenColor;
  const TRect box = ClippedBox(*this);
  canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
}

void TRptCustomEdit::Reset() {
  TRptObject::Reset();
  Flags = 0;
  Text.clear();
  Color = clWhite;
  FontColor = clBlack;
  FontStyle = fsBold;
  FontSize = 8;
  FontName = "Arial";
  Recorded = nullptr;
}

void TRptCustomEdit::LoadFromRecord(TRecordReader& in) {
  TRptObject::LoadFromRecord(in);
  Color = static_cast<TColor>(in.Int32());
  in.Cp1251(FontName);
  FontSize = in.Int32();
  FontStyle = static_cast<uint8_t>(in.Int32() & 0xFF);
  FontColor = static_cast<TColor>(in.Int32());
  Flags = in.Int32();
  const std::string_view text = in.Bytes();
  Recorded = in.RecordedText(text);
  if (Recorded) Text = Recorded->Utf8;
  else platform::FromCp1251Into(text, Text);
}

void TRptCustomEdit::SaveToRecord(TRecordWriter& out) const {
  TRptObject::SaveToRecord(out);
  out.Int32(static_cast<int32_t>(Color));
  out.Cp1251(FontName);
  out.Int32(FontSize);
  out.Int32(FontStyle);  // the set in the first byte, three zero bytes
  out.Int32(static_cast<int32_t>(FontColor));
  out.Int32(Flags);
  out.Text(Text);
}

void TRptCustomEdit::Draw(TCanvas& canvas) {
  if (Flags & tbTransparent) {
    canvas.BrushStyle = bsClear;
  } else {
    canvas.BrushStyle = bsSolid;
    canvas.BrushColor = Color;
    const TRect box = ClippedBox(*this);
    canvas.FillRect(box.Left, box.Top, box.Right, box.Bottom);
  }
  // A clear brush writes text without a background, a solid one on its colour.
  canvas.SetBackgroundTransparent(canvas.BrushStyle == bsClear);
  canvas.Font.Color = FontColor;
  canvas.Font.Name = FontName;
  canvas.Font.Size = FontSize;
  canvas.Font.Style = FontStyle;
  TRect r = ClippedBox(*this);
  if (Recorded && Recorded->Utf8 == Text) {
    // The recorder's string of the text, which the canvas knows by its id.
    TCanvas::TRecordedScope scope(canvas, Recorded);
    DrawTextBox(canvas, Recorded->Text, r, static_cast<uint32_t>(Flags));
    return;
  }
  DrawTextBox(canvas, QString::fromStdString(Text), r, static_cast<uint32_t>(Flags));
}

}  // namespace printsvc
