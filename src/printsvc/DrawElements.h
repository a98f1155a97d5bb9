#pragma once
// The draw objects a recorded page is made of: lines, rectangles and text
// boxes placed in printer pixels. Each writes its record into the page
// stream (after the 32-bit kind tag the recorder writes) and draws itself
// on a canvas. The objects are reusable carriers: one of each kind is
// filled, written, or loaded and drawn at once.
//
// Records, 32-bit little-endian: Left, Top, Width, Height, then
//   line (24 bytes): Color, PenStyle
//   rectangle (28):  PenColor, FillColor, Clear
//   text (44 + n + m): Color, n, FontName (n bytes cp1251), FontSize,
//     FontStyle (set in the first byte of 4), FontColor, Flags, m, Text (m bytes cp1251)
//
// Each class lists its fields once, for a TRecordReader and a
// TRecordWriter; the stream operations read and write through them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "printsvc/Canvas.h"
#include "printsvc/RecordFields.h"
#include "printsvc/RecordedTexts.h"

namespace printsvc {

enum TRptKind : int { rkLine = 1, rkRect = 2, rkText = 3 };

class TRptObject {
 public:
  virtual ~TRptObject() = default;
  // Through LoadFromRecord and SaveToRecord (the record in one write).
  virtual void LoadFromStream(platform::TStream& stream);
  virtual void SaveToStream(platform::TStream& stream);
  virtual void LoadFromRecord(TRecordReader& record);
  virtual void SaveToRecord(TRecordWriter& record) const;
  virtual void Draw(TCanvas& canvas);
  // A new object of the same class, with its defaults.
  virtual std::unique_ptr<TRptObject> NewInstance() const = 0;
  virtual void Reset();
  void LoadAndDraw(TCanvas& canvas, platform::TStream& stream);

  int Height = 0;
  int Left = 0;
  int Width = 0;
  int Top = 0;
  const int Kind;

 protected:
  explicit TRptObject(int kind) : Kind(kind) {}
};

class TRptLine : public TRptObject {
 public:
  TRptLine() : TRptObject(rkLine) { Reset(); }
  void LoadFromRecord(TRecordReader& record) override;
  void SaveToRecord(TRecordWriter& record) const override;
  // A pen style outside 1..6 draws solid; the end point is left out.
  void Draw(TCanvas& canvas) override;
  std::unique_ptr<TRptObject> NewInstance() const override { return std::make_unique<TRptLine>(); }
  void Reset() override;

  TColor Color = clBlack;
  int PenStyle = 0;
};

class TRptRect : public TRptObject {
 public:
  TRptRect() : TRptObject(rkRect) { Reset(); }
  void LoadFromRecord(TRecordReader& record) override;
  void SaveToRecord(TRecordWriter& record) const override;
  // Clear 1 leaves the inside unfilled; any other value fills it.
  void Draw(TCanvas& canvas) override;
  std::unique_ptr<TRptObject> NewInstance() const override { return std::make_unique<TRptRect>(); }
  void Reset() override;

  TColor FillColor = clWhite;
  TColor PenColor = clBlack;
  int Clear = 0;
};

class TRptCustomEdit : public TRptObject {
 public:
  void LoadFromRecord(TRecordReader& record) override;
  void SaveToRecord(TRecordWriter& record) const override;
  // Fills the box with Color unless Flags has 0x800, then writes Text
  // through DrawTextBox with Flags.
  void Draw(TCanvas& canvas) override;
  void Reset() override;

  int Flags = 0;
  std::string Text;  // UTF-8 here, code page 1251 in the stream
  // The recorder's entry for Text, when the record was read with the
  // recorder's notes (the replay): Draw writes the entry's string, which
  // the canvas measures and shapes by its id. None otherwise.
  const TRecordedText* Recorded = nullptr;
  TColor Color = clWhite;
  TColor FontColor = clBlack;
  uint8_t FontStyle = fsBold;
  int FontSize = 8;
  std::string FontName = "Arial";

 protected:
  explicit TRptCustomEdit(int kind) : TRptObject(kind) {}
};

class TRptEdit : public TRptCustomEdit {
 public:
  TRptEdit() : TRptCustomEdit(rkText) { Reset(); }
  std::unique_ptr<TRptObject> NewInstance() const override { return std::make_unique<TRptEdit>(); }
};

// Owns its objects.
class TRptObjects {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TRptObject* Get(int i) const { return items_.at(i).get(); }
  void Add(std::unique_ptr<TRptObject> object) { items_.push_back(std::move(object)); }
  void Delete(int i) { items_.erase(items_.begin() + i); }

 private:
  std::vector<std::unique_ptr<TRptObject>> items_;
};

}  // namespace printsvc
