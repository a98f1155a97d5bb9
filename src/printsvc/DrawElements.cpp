#include "printsvc/DrawElements.h"

#include <algorithm>
#include <cmath>

#include "platform/Cp1251.h"
#include "printsvc/DrawTextBox.h"

namespace printsvc {
namespace {

void WriteBytes(platform::TStream& stream, const std::string& bytes) {
  WriteInt32(stream, static_cast<int32_t>(bytes.size()));
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string ReadBytes(platform::TStream& stream) {
  int32_t n = ReadInt32(stream);
  if (n <= 0) return {};
  // Never more than the stream still holds, whatever the length says.
  int32_t left = stream.GetSize() - stream.Position();
  if (n > left) n = left;
  std::string bytes(static_cast<size_t>(n), '\0');
  stream.ReadBuffer(bytes.data(), n);
  return bytes;
}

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

void WriteInt32(platform::TStream& stream, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  stream.WriteBuffer(b, 4);
}

int32_t ReadInt32(platform::TStream& stream) {
  uint8_t b[4] = {0, 0, 0, 0};
  stream.ReadBuffer(b, 4);
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

void TRptObject::LoadFromStream(platform::TStream& stream) {
  Left = ReadInt32(stream);
  Top = ReadInt32(stream);
  Width = ReadInt32(stream);
  Height = ReadInt32(stream);
}

void TRptObject::Draw(TCanvas&) {}

void TRptObject::SaveToStream(platform::TStream& stream) {
  WriteInt32(stream, Left);
  WriteInt32(stream, Top);
  WriteInt32(stream, Width);
  WriteInt32(stream, Height);
}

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

void TRptLine::LoadFromStream(platform::TStream& stream) {
  TRptObject::LoadFromStream(stream);
  Color = static_cast<TColor>(ReadInt32(stream));
  PenStyle = ReadInt32(stream);
}

void TRptLine::SaveToStream(platform::TStream& stream) {
  TRptObject::SaveToStream(stream);
  WriteInt32(stream, static_cast<int32_t>(Color));
  WriteInt32(stream, PenStyle);
}

void TRptLine::Draw(TCanvas& canvas) {
  canvas.PenStyle = PenStyle >= 1 && PenStyle <= 6 ? PenStyle : psSolid;
  canvas.PenColor = Color;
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

void TRptRect::LoadFromStream(platform::TStream& stream) {
  TRptObject::LoadFromStream(stream);
  PenColor = static_cast<TColor>(ReadInt32(stream));
  FillColor = static_cast<TColor>(ReadInt32(stream));
  Clear = ReadInt32(stream);
}

void TRptRect::SaveToStream(platform::TStream& stream) {
  TRptObject::SaveToStream(stream);
  WriteInt32(stream, static_cast<int32_t>(PenColor));
  WriteInt32(stream, static_cast<int32_t>(FillColor));
  WriteInt32(stream, Clear);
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
}

void TRptCustomEdit::LoadFromStream(platform::TStream& stream) {
  TRptObject::LoadFromStream(stream);
  Color = static_cast<TColor>(ReadInt32(stream));
  FontName = platform::FromCp1251(ReadBytes(stream));
  FontSize = ReadInt32(stream);
  FontStyle = static_cast<uint8_t>(ReadInt32(stream) & 0xFF);
  FontColor = static_cast<TColor>(ReadInt32(stream));
  Flags = ReadInt32(stream);
  Text = platform::FromCp1251(ReadBytes(stream));
}

void TRptCustomEdit::SaveToStream(platform::TStream& stream) {
  TRptObject::SaveToStream(stream);
  WriteInt32(stream, static_cast<int32_t>(Color));
  WriteBytes(stream, platform::ToCp1251(FontName));
  WriteInt32(stream, FontSize);
  WriteInt32(stream, FontStyle);  // the set in the first byte, three zero bytes
  WriteInt32(stream, static_cast<int32_t>(FontColor));
  WriteInt32(stream, Flags);
  WriteBytes(stream, platform::ToCp1251(Text));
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
  DrawTextBox(canvas, QString::fromStdString(Text), r, static_cast<uint32_t>(Flags));
}

}  // namespace printsvc
