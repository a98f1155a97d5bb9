#pragma once
// Turns recorded pages back into objects (kind, rectangle, text, style), so
// report tests check what a page holds without looking at pixels.
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "printsvc/Canvas.h"

namespace printsvc {

struct TDecodedObject {
  int Kind = 0;  // 1 line, 2 rectangle, 3 text
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TColor Color = 0;      // line colour, text background
  int PenStyle = 0;
  TColor PenColor = 0;   // rectangle
  TColor FillColor = 0;
  int Clear = 0;
  int Flags = 0;         // text
  std::string Text;      // UTF-8
  std::string FontName;
  int FontSize = 0;
  int FontStyle = 0;
  TColor FontColor = 0;
  // "line 220,382 56x0", "text 223,340 56x0 'abc'"
  std::string Describe() const;
};

struct TDecodedPage {
  int ObjectCount = 0;  // as the page header says
  int NextPage = 0;
  std::vector<TDecodedObject> Objects;
};

// The object records of one page (kind tag, record, ...), at most
// objectCount of them (-1: as many as there are); an unknown kind or a
// record cut short ends the list.
std::vector<TDecodedObject> DecodePageRecords(const std::string& records, int objectCount = -1);
// Every page of a page stream, walking the headers from offset 16.
std::vector<TDecodedPage> DecodeDocument(platform::TStream& stream);
// The texts of the text objects, in recording order.
std::vector<std::string> TextsOf(const std::vector<TDecodedObject>& objects);

}  // namespace printsvc
