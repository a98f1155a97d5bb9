#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <memory>
#include <vector>

#include "FakeCanvas.h"
#include "platform/Stream.h"
#include "printsvc/LuPagePool.h"
#include "printsvc/PageCreate.h"
#include "printsvc/PageDecoder.h"
#include "support/DialogRecorder.h"

using namespace printsvc;
using printsvc_test::FakeCanvas;
using printsvc_test::PrinterScope;

namespace {

std::string StreamBytes(TVQPageCreate& pc) {
  platform::TMemoryStream out;
  pc.Stream->SaveToStream(out);
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

int32_t IntAt(const std::string& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                              static_cast<uint8_t>(b[at + 2]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

void AddText(TVQPageCreate& pc, int left, int top, const std::string& text) {
  pc.RptEdit->Reset();
  pc.RptEdit->Left = left;
  pc.RptEdit->Top = top;
  pc.RptEdit->Width = 500;
  pc.RptEdit->Text = text;
  pc.AddObject(*pc.RptEdit);
}

// Pages of 64 bytes, of which only the first can be made.
class FailingStream : public TLuSwapStream {
 public:
  FailingStream() { PageSize = 64; }
  TLuSharedMem* NewPage() override {
    if (made_++ < 1) return TLuSharedMem::CreatePrivate("small", 64);
    return new TLuSharedMem("unmappable", 64, 1 << 20);
  }

 private:
  int made_ = 0;
};

}  // namespace

TEST(PageCreate, StreamLayoutIsByteExact) {
  PrinterScope printer;
  TVQPageCreate pc;
  pc.BeginDoc();
  pc.EndDoc();
  std::string empty = StreamBytes(pc);
  EXPECT_EQ(empty, std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));

  pc.BeginDoc();
  pc.NewPage();
  pc.EndDoc();
  std::string one = StreamBytes(pc);
  ASSERT_EQ(one.size(), 28u);
  EXPECT_EQ(IntAt(one, 4), 1);   // PageCount
  EXPECT_EQ(IntAt(one, 16), 0);  // ObjectCount
  EXPECT_EQ(IntAt(one, 20), 28); // NextPage
  EXPECT_EQ(IntAt(one, 24), 0);

  pc.BeginDoc();
  for (int page = 0; page < 2; ++page) {
    pc.NewPage();
    pc.AddObject(*pc.RptLine);
  }
  pc.EndDoc();
  std::string two = StreamBytes(pc);
  EXPECT_EQ(IntAt(two, 4), 2);
  EXPECT_EQ(IntAt(two, 16), 1);
  EXPECT_EQ(IntAt(two, 20), 56);  // 16 + 12 + 4 + 24
  EXPECT_EQ(IntAt(two, 56), 1);
  EXPECT_EQ(IntAt(two, 60), 96);
  EXPECT_EQ(two.size(), 96u);
  EXPECT_EQ(pc.PageCount(), 2 + 1);  // the service counts every page opened; callers reset it
}

TEST(PageCreate, WhileOpenTheHeadersHoldTheirPlaceholders) {
  PrinterScope printer;
  TVQPageCreate pc;
  pc.BeginDoc();
  pc.NewPage();
  pc.AddObject(*pc.RptLine);
  std::string open = StreamBytes(pc);
  EXPECT_EQ(IntAt(open, 4), 0);   // PageCount until EndDoc
  EXPECT_EQ(IntAt(open, 16), 0);  // ObjectCount of the open page
  EXPECT_EQ(IntAt(open, 20), 16); // NextPage: its own offset
  // A second BeginDoc while open changes nothing.
  pc.BeginDoc();
  EXPECT_TRUE(pc.PageOpen);
  EXPECT_EQ(StreamBytes(pc), open);
  pc.EndDoc();
  // Without an open document nothing is recorded.
  pc.NewPage();
  pc.AddObject(*pc.RptLine);
  pc.EndDoc();
  EXPECT_EQ(StreamBytes(pc).size(), 16u + 12 + 28);
  // A new document drops the old pages.
  pc.BeginDoc();
  pc.EndDoc();
  EXPECT_EQ(StreamBytes(pc).size(), 16u);
}

TEST(PageCreate, ReplayDrawsOnePageAndStopsAtAnUnknownKind) {
  PrinterScope printer;
  TVQPageCreate pc;
  pc.BeginDoc();
  pc.NewPage();
  AddText(pc, 10, 20, "first");
  pc.NewPage();
  AddText(pc, 10, 20, "second");
  AddText(pc, 10, 60, "third");
  pc.EndDoc();
  FakeCanvas canvas;
  for (int n : {0, 3}) {
    pc.PaintPage(canvas, n, dtPreview);
    EXPECT_TRUE(canvas.Calls.empty()) << n;
  }
  pc.PaintPage(canvas, 2, dtPreview);
  ASSERT_EQ(canvas.Calls.size(), 2u);
  EXPECT_EQ(canvas.Calls[0].text, "second");
  EXPECT_EQ(canvas.Calls[1].y, 60);

  // Overwrite the second object's kind tag on page 2 with an unknown one.
  std::string bytes = StreamBytes(pc);
  auto pages = DecodeDocument(*pc.Stream);
  ASSERT_EQ(pages.size(), 2u);
  int32_t page2 = pages[0].NextPage;
  int32_t secondTag = page2 + 12 + 4 + static_cast<int32_t>(44 + 5 + 6);
  pc.Stream->Seek(secondTag, 0);
  WriteInt32(*pc.Stream, 9);
  canvas.Calls.clear();
  pc.PaintPage(canvas, 2, dtPreview);
  ASSERT_EQ(canvas.Calls.size(), 1u);
  EXPECT_EQ(canvas.Calls[0].text, "second");
  EXPECT_EQ(DecodeDocument(*pc.Stream)[1].Objects.size(), 1u);
}

// The replay hands each text record the text the recorder noted for it,
// but only while the record's bytes are still those: a text changed in the
// stream behind the recorder's back is drawn as the stream now holds it,
// and the texts after it as recorded.
TEST(PageCreate, ReplayDrawsATextChangedInTheStreamAsTheStreamHoldsIt) {
  PrinterScope printer;
  TVQPageCreate pc;
  pc.BeginDoc();
  pc.NewPage();
  AddText(pc, 10, 20, "first");
  AddText(pc, 10, 40, "first");
  AddText(pc, 10, 60, "third");
  pc.EndDoc();
  // The second text's bytes, after its record's 44 fixed bytes and the font name.
  const int32_t second = 16 + 12 + (4 + 44 + 5 + 5) + 4 + 44 + 5;
  ASSERT_EQ(StreamBytes(pc).substr(size_t(second), 5), "first");
  pc.Stream->Seek(second, 0);
  pc.Stream->WriteBuffer("fires", 5);
  FakeCanvas canvas;
  pc.PaintPage(canvas, 1, dtPreview);
  ASSERT_EQ(canvas.Calls.size(), 3u);
  EXPECT_EQ(canvas.Calls[0].text, "first");
  EXPECT_EQ(canvas.Calls[1].text, "fires");
  EXPECT_EQ(canvas.Calls[2].text, "third");
}

TEST(PageCreate, DecoderReadsBackEveryPage) {
  PrinterScope printer;
  TVQPageCreate pc;
  pc.BeginDoc();
  pc.NewPage();
  pc.RptLine->Left = 5;
  pc.RptLine->Width = 100;
  pc.AddObject(*pc.RptLine);
  AddText(pc, 7, 8, "Итого");
  pc.NewPage();
  pc.EndDoc();
  auto pages = DecodeDocument(*pc.Stream);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].Objects.size(), 2u);
  EXPECT_EQ(pages[0].Objects[0].Describe(), "line 5,0 100x0");
  EXPECT_EQ(pages[0].Objects[1].Describe(), "text 7,8 500x0 'Итого'");
  EXPECT_EQ(pages[0].Objects[1].FontStyle, fsBold);
  EXPECT_TRUE(pages[1].Objects.empty());
  EXPECT_EQ(TextsOf(pages[0].Objects), std::vector<std::string>{"Итого"});
}

TEST(PageCreate, PageThatCannotBeStoredIsReportedAndNeverHalfWritten) {
  PrinterScope printer;
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  TVQPageCreate pc;
  pc.UseStreamForNextDocument(std::make_unique<FailingStream>());
  pc.BeginDoc();
  pc.NewPage();
  pc.AddObject(*pc.RptLine);   // 16 + 12 + 28 = 56 bytes: fits the 64-byte page
  AddText(pc, 0, 0, "overflow");  // needs a second page, which cannot be made
  AddText(pc, 0, 0, "again");
  pc.EndDoc();
  EXPECT_TRUE(pc.RecordFailed);
  ASSERT_EQ(rec.Requests().size(), 1u);  // reported once
  EXPECT_NE(rec.Requests()[0].text.find("out of memory"), std::string::npos);
  auto pages = DecodeDocument(*pc.Stream);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].ObjectCount, 1);
  EXPECT_EQ(pages[0].NextPage, 56);
  rec.Clear();
}

// Pages keep their size on paper when printed at another resolution.
TEST(PageCreate, ReplayAtAnotherResolutionKeepsMillimetres) {
  PrinterScope printer(600);
  TVQPageCreate pc;
  pc.BeginDoc();
  pc.NewPage();
  pc.RptLine->Reset();
  pc.RptLine->Left = 600;
  pc.RptLine->Width = 1200;  // two inches at 600 dpi
  pc.AddObject(*pc.RptLine);
  pc.EndDoc();
  platform::TPrinterSettings s = printer.Device->Settings();
  s.resolution = 300;
  printer.Device->ApplySettings(s);
  pc.SetPageCount(1);
  pc.FromPage = 1;
  pc.ToPage = 1;
  pc.PrintRange();
  ASSERT_EQ(printer.Device->Sheets().size(), 1u);
  QRect drawn = printer.Device->Sheets()[0].boundingRect();
  EXPECT_NEAR(drawn.left(), 300, 1);
  EXPECT_NEAR(drawn.width(), 600, 2);  // two inches at 300 dpi
  EXPECT_EQ(pc.ReplayDpiX(), 600);
  EXPECT_EQ(pc.ReplayPagePixels(), QSize(4960, 7015));
}

// A report recorded again takes the pages its last recording gave back; the
// pages it does not take are freed when it ends, and so are the document's
// own when the service goes, so nothing stays mapped between reports.
TEST(PageCreate, PagesTheNextDocumentDoesNotTakeAreFreedAtItsEnd) {
  constexpr int32_t kPage = int32_t(TLuPagePool::kPageSize);
  PrinterScope printer;
  TLuPagePool& pool = TLuPagePool::Process();
  pool.Clear();
  auto pc = std::make_unique<TVQPageCreate>();
  pc->BeginDoc();
  pc->Stream->SetSize(3 * kPage);  // a long report
  std::vector<void*> pages;
  for (int i = 0; i < pc->Stream->Pages.Count(); ++i) pages.push_back(pc->Stream->Pages.Get(i)->Memory);
  pc->EndDoc();
  EXPECT_EQ(pool.Kept(), 0);
  pc->BeginDoc();  // a short one: one page of the long one serves it
  ASSERT_EQ(pc->Stream->Pages.Count(), 1);
  EXPECT_NE(std::find(pages.begin(), pages.end(), pc->Stream->Pages.Get(0)->Memory), pages.end());
  EXPECT_EQ(pool.Kept(), 2);
  pc->EndDoc();
  EXPECT_EQ(pool.Kept(), 0);
  pc.reset();
  EXPECT_EQ(pool.Kept(), 0);
}
