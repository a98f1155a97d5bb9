/*
 * Turns recorded bytes into plain values by letting the drawing classes load their own records.
 * DecodeDocument follows the page headers and DecodePageRecords takes bare record bytes; both hand
 * a positioned stream to DecodeObjects, which appends one TDecodedObject for each complete record.
 */
#include "printsvc/PageDecoder.h"

#include <memory>

#include "printsvc/DrawElements.h"

namespace printsvc {
namespace {

// Reads up to `count` objects from the stream's position; false when the
// list ended early (unknown kind, short record).
void DecodeObjects(platform::TStream& s, int count, std::vector<TDecodedObject>* out) {
  int32_t size = s.GetSize();
  for (int i = 0; count < 0 || i < count; ++i) {
    // Fewer than four bytes cannot hold a kind tag. This is also the ordinary way out for a
    // negative count, which sets no limit.
    if (s.Position() + 4 > size) return;
    int32_t kind = ReadInt32(s);
    // A record's end is known only once its object has loaded it, so an unknown kind cannot be
    // skipped and ends the list.
    std::unique_ptr<TRptObject> object;
    if (kind == rkLine) object = std::make_unique<TRptLine>();
    else if (kind == rkRect) object = std::make_unique<TRptRect>();
    else if (kind == rkText) object = std::make_unique<TRptEdit>();
    else return;
    try {
      object->LoadFromStream(s);
    } catch (const platform::EStreamError&) {
      return;
    }
    TDecodedObject d;
    d.Kind = kind;
    d.Left = object->Left;
    d.Top = object->Top;
    d.Width = object->Width;
    d.Height = object->Height;
    // Only the fields of the object's own kind are copied; the others keep their defaults, so a
    // rectangle has an empty Text.
    if (auto* line = dynamic_cast<TRptLine*>(object.get())) {
      d.Color = line->Color;
      d.PenStyle = line->PenStyle;
    } else if (auto* rect = dynamic_cast<TRptRect*>(object.get())) {
      d.PenColor = rect->PenColor;
      d.FillColor = rect->FillColor;
      d.Clear = rect->Clear;
    } else if (auto* edit = dynamic_cast<TRptCustomEdit*>(object.get())) {
      d.Color = edit->Color;
      d.Flags = edit->Flags;
      d.Text = edit->Text;
      d.FontName = edit->FontName;
      d.FontSize = edit->FontSize;
      d.FontStyle = edit->FontStyle;
      d.FontColor = edit->FontColor;
    }
    out->push_back(std::move(d));
  }
}

}  // namespace

std::string TDecodedObject::Describe() const {
  const char* name = Kind == rkLine ? "line" : Kind == rkRect ? "rect" : "text";
  std::string s = std::string(name) + " " + std::to_string(Left) + "," + std::to_string(Top) + " " +
                  std::to_string(Width) + "x" + std::to_string(Height);
  if (Kind == rkText) s += " '" + Text + "'";
  return s;
}

std::vector<TDecodedObject> DecodePageRecords(const std::string& records, int objectCount) {
  platform::TMemoryStream s;
  s.Write(records.data(), static_cast<int32_t>(records.size()));
  // Writing left the position at the end, and decoding begins where the stream stands.
  s.SetPosition(0);
  std::vector<TDecodedObject> out;
  DecodeObjects(s, objectCount, &out);
  return out;
}

std::vector<TDecodedPage> DecodeDocument(platform::TStream& stream) {
  std::vector<TDecodedPage> pages;
  int32_t size = stream.GetSize();
  if (size < 16) return pages;
  stream.SetPosition(4);
  int32_t pageCount = ReadInt32(stream);
  int32_t at = 16;
  // A stream of one empty page has 28 bytes: 16 + 12 fits, so the page is read. With its NextPage
  // at 28, 28 + 12 does not fit, and the walk ends whatever pageCount says.
  for (int i = 0; i < pageCount && at + 12 <= size; ++i) {
    // Seeking by the header's offset keeps a page whose objects ended early from shifting the next
    // one.
    stream.SetPosition(at);
    TDecodedPage page;
    page.ObjectCount = ReadInt32(stream);
    page.NextPage = ReadInt32(stream);
    ReadInt32(stream);
    DecodeObjects(stream, page.ObjectCount, &page.Objects);
    pages.push_back(std::move(page));
    if (pages.back().NextPage <= at) break;  // a header that does not move on
    at = pages.back().NextPage;
  }
  return pages;
}

std::vector<std::string> TextsOf(const std::vector<TDecodedObject>& objects) {
  std::vector<std::string> texts;
  for (const auto& o : objects)
    if (o.Kind == rkText) texts.push_back(o.Text);
  return texts;
}

}  // namespace printsvc
