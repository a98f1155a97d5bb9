/*
 * Checks the paged memory stream, the shared memory pages and the page pool under it, then GUID
 * texts and the single instance guard. A stream takes pages as its size crosses a page boundary
 * and gives them to the process-wide pool when it ends; the pool hands them to later streams or
 * frees them. Because that pool outlives each test, the tests that count its pages clear it first.
 * The instance tests that announce a running copy do so under names of their own and withdraw it
 * at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "printsvc/Guid.h"
#include "printsvc/LuPagePool.h"
#include "printsvc/LuSharedMem.h"
#include "printsvc/LuSwapStream.h"
#include "printsvc/SingleInstance.h"

using namespace printsvc;

namespace {

// Has to match the page size the stream uses, since the boundary tests count bytes from it; it is
// not 1 MiB, which would be 1048576.
constexpr int32_t kPage = 1024000;

std::vector<char> Pattern(size_t n, int seed = 0) {
  std::vector<char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return v;
}

// A stream whose pages stop being made after a number of them.
class FailingSwapStream : public TLuSwapStream {
 public:
  explicit FailingSwapStream(int pagesThatWork) : left_(pagesThatWork) {}
  // The caller gets a page object, not null, even when the page is unusable. With pagesThatWork at
  // 1 the first call makes a real page and the second returns an inactive one.
  TLuSharedMem* NewPage() override {
    if (left_-- > 0) return TLuSwapStream::NewPage();
    return new TLuSharedMem("unmappable", kPage, 1 << 20);  // no such descriptor
  }

 private:
  int left_;
};

}  // namespace

TEST(LuSwapStream, PagesAreAddedAtTheBoundary) {
  TLuSwapStream s;
  EXPECT_EQ(s.Size, 0);
  EXPECT_EQ(s.Pages.Count(), 0);
  char b = 1;
  s.Write(&b, 1);
  EXPECT_EQ(s.Pages.Count(), 1);
  // Exactly full still means one page; only the byte after it needs a second.
  s.SetSize(kPage);
  EXPECT_EQ(s.Pages.Count(), 1);
  s.SetSize(kPage + 1);
  EXPECT_EQ(s.Pages.Count(), 2);
  s.SetSize(0);
  EXPECT_EQ(s.Pages.Count(), 0);
}

TEST(LuSwapStream, WriteAcrossABoundaryLandsInBothPages) {
  TLuSwapStream s;
  s.SetSize(kPage - 10);
  s.Seek(0, 2);
  auto data = Pattern(30, 3);
  EXPECT_EQ(s.Write(data.data(), 30), 30);
  EXPECT_EQ(s.Size, kPage + 20);
  ASSERT_EQ(s.Pages.Count(), 2);
  // Looks at the page memory itself, past Read: 10 of the 30 bytes fill page 0 and the other 20
  // begin page 1.
  EXPECT_EQ(std::memcmp(static_cast<char*>(s.Pages.Get(0)->Memory) + kPage - 10, data.data(), 10), 0);
  EXPECT_EQ(std::memcmp(s.Pages.Get(1)->Memory, data.data() + 10, 20), 0);
  std::vector<char> back(30);
  s.Seek(kPage - 10, 0);
  EXPECT_EQ(s.Read(back.data(), 100), 30);  // no more than the stream holds
  EXPECT_EQ(back, data);
  EXPECT_EQ(s.Read(back.data(), 1), 0);
}

TEST(LuSwapStream, SeekStaysWithinTheStream) {
  TLuSwapStream s;
  s.SetSize(100);
  // Origin 2 counts back from the end, so 16 gives 100 - 16 = 84. Results outside the stream stop
  // at its ends, such as 50 - 70 at 0, and the unknown origin 9 leaves the position at 42.
  struct Case { int32_t offset; int origin; int32_t from; int32_t want; } cases[] = {
      {500, 0, 0, 100}, {-5, 0, 50, 0}, {0, 2, 0, 100}, {16, 2, 0, 84},
      {10, 1, 50, 60}, {-70, 1, 50, 0}, {5, 9, 42, 42},
  };
  for (const auto& c : cases) {
    s.Seek(c.from, 0);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.want) << c.offset << "/" << c.origin;
  }
}

TEST(LuSwapStream, ShrinkingBelowThePositionMovesIt) {
  TLuSwapStream s;
  s.SetSize(2 * kPage + 5);
  s.Seek(0, 2);
  s.SetSize(kPage - 1);
  EXPECT_EQ(s.PositionValue, kPage - 1);
  EXPECT_EQ(s.Pages.Count(), 1);
}

TEST(LuSwapStream, PageThatCannotBeMadeFailsTheWriteCleanly) {
  FailingSwapStream s(1);
  auto data = Pattern(kPage + 4);
  EXPECT_EQ(s.Write(data.data(), 100), 100);
  s.Seek(0, 0);
  // Page 0 has room for most of the data, yet the result is 0 and not a partial count, the size
  // stays 100 and the failed page is not kept. SetSize and WriteBuffer throw in the same case.
  EXPECT_EQ(s.Write(data.data(), kPage + 4), 0);  // needs a second page
  EXPECT_EQ(s.Size, 100);
  EXPECT_EQ(s.Pages.Count(), 1);
  EXPECT_THROW(s.SetSize(kPage + 1), platform::EStreamError);
  EXPECT_THROW(s.WriteBuffer(data.data(), kPage + 4), platform::EStreamError);
  EXPECT_EQ(s.Size, 100);
}

TEST(LuSwapStream, LoadAndSaveCopyWholeStreams) {
  platform::TMemoryStream source;
  auto data = Pattern(kPage + 300, 5);
  source.Write(data.data(), static_cast<int32_t>(data.size()));
  source.SetPosition(77);  // copying takes the whole source, from its start
  TLuSwapStream s;
  s.LoadFromStream(source);
  EXPECT_EQ(s.Size, kPage + 300);
  platform::TMemoryStream target;
  s.SaveToStream(target);
  EXPECT_EQ(target.Bytes(), std::vector<uint8_t>(data.begin(), data.end()));
}

// A finished document's pages serve the next document, each page one
// stream's at a time, and what a stream exposes without writing reads as
// zero whatever the kept page held.
TEST(LuSwapStream, PagesOfAFinishedDocumentServeTheNext) {
  TLuPagePool& pool = TLuPagePool::Process();
  pool.Clear();
  TLuPagePool::TRecording recording;  // pages are kept while a document is recorded
  std::vector<void*> first;
  {
    TLuSwapStream s;
    auto data = Pattern(2 * kPage + 10, 3);
    ASSERT_EQ(s.Write(data.data(), static_cast<int32_t>(data.size())), static_cast<int32_t>(data.size()));
    for (int i = 0; i < s.Pages.Count(); ++i) first.push_back(s.Pages.Get(i)->Memory);
  }
  EXPECT_EQ(pool.Kept(), 3);
  // Declared after the recording, so both streams end before it and the pages they give back are
  // freed with it.
  TLuSwapStream a, b;
  char one = 1;
  a.Write(&one, 1);
  b.Write(&one, 1);
  EXPECT_EQ(pool.Kept(), 1);
  EXPECT_NE(a.Pages.Get(0)->Memory, b.Pages.Get(0)->Memory);
  EXPECT_TRUE(std::find(first.begin(), first.end(), a.Pages.Get(0)->Memory) != first.end());
  // Grown without a write: zeros over the old document's bytes, also after
  // a cut within the page and into a further kept page.
  b.SetSize(kPage + 500);
  b.Seek(0, 0);
  std::vector<char> back(kPage + 500);
  ASSERT_EQ(b.Read(back.data(), static_cast<int32_t>(back.size())), kPage + 500);
  EXPECT_EQ(back[0], 1);
  EXPECT_TRUE(std::all_of(back.begin() + 1, back.end(), [](char c) { return c == 0; }));
  auto more = Pattern(200, 9);
  b.Seek(0, 0);
  b.Write(more.data(), 200);
  // Bytes 50 to 199 were written just above, so growing again has to clear them although no page
  // changes hands.
  b.SetSize(50);
  b.SetSize(300);
  b.Seek(0, 0);
  std::vector<char> cut(300);
  ASSERT_EQ(b.Read(cut.data(), 300), 300);
  EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + 50, more.begin()));
  EXPECT_TRUE(std::all_of(cut.begin() + 50, cut.end(), [](char c) { return c == 0; }));
  pool.Clear();
  EXPECT_EQ(pool.Kept(), 0);
}

// The pool keeps pages of the stream's size up to its bound; it frees a
// page of another size and any beyond the bound.
TEST(LuSwapStream, PoolKeepsOnlyStreamPagesUpToItsBound) {
  TLuPagePool& pool = TLuPagePool::Process();
  pool.Clear();
  TLuPagePool::TRecording recording;
  pool.Give(std::unique_ptr<TLuSharedMem>(TLuSharedMem::CreatePrivate("small", 64)));
  EXPECT_EQ(pool.Kept(), 0);
  {
    TLuSwapStream s;
    // The stream itself may hold more pages than the pool; the bound applies when they come back,
    // and two of them are freed.
    s.SetSize(static_cast<int32_t>(TLuPagePool::kMaxPages + 2) * kPage);
    EXPECT_EQ(s.Pages.Count(), TLuPagePool::kMaxPages + 2);
  }
  EXPECT_EQ(pool.Kept(), TLuPagePool::kMaxPages);
  pool.Clear();
}

// Pages are kept only while a document is recorded: those given back with
// none recorded are freed at once, and the end of the last recording frees
// every kept page, also when recordings overlap.
TEST(LuSwapStream, PoolGivesItsPagesBackWhenNoDocumentIsRecorded) {
  TLuPagePool& pool = TLuPagePool::Process();
  pool.Clear();
  {
    TLuSwapStream s;
    s.SetSize(2 * kPage);
  }
  EXPECT_EQ(pool.Kept(), 0);
  // Held by pointer so that it can be ended by hand, after the later recording has already gone.
  auto first = std::make_unique<TLuPagePool::TRecording>();
  {
    TLuPagePool::TRecording second;
    {
      TLuSwapStream s;
      s.SetSize(3 * kPage);
    }
    EXPECT_EQ(pool.Kept(), 3);
  }
  EXPECT_EQ(pool.Kept(), 3);  // one document is still recorded
  first.reset();
  EXPECT_EQ(pool.Kept(), 0);
}

TEST(LuSharedMem, ReadsAndWritesOnlyWholeRequests) {
  std::unique_ptr<TLuSharedMem> m(TLuSharedMem::CreatePrivate("page", 12));
  ASSERT_TRUE(m->Active);
  char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(m->Write(buf, 8), 8);
  // Refused whole, not cut to 4, and the position stays at 8. Read uses the same position, so it
  // finds 4 bytes left too.
  EXPECT_EQ(m->Write(buf, 8), 0);  // only 4 left
  EXPECT_EQ(m->Position, 8);
  EXPECT_EQ(m->Read(buf, 8), 0);
  EXPECT_EQ(m->Position, 8);
  EXPECT_EQ(m->Read(buf, 0), 0);
  TLuSharedMem dead("dead", 16, 1 << 20);
  EXPECT_FALSE(dead.Active);
  EXPECT_EQ(dead.Memory, nullptr);
  EXPECT_EQ(dead.Write(buf, 4), 0);
}

TEST(Guid, TextFormRoundTrips) {
  EXPECT_EQ(GUIDToString(NullGuid), "{00000000-0000-0000-0000-000000000000}");
  TGUID g = GetGUID();
  std::string text = GUIDToString(g);
  // 32 hex digits, 4 hyphens and 2 braces.
  ASSERT_EQ(text.size(), 38u);
  EXPECT_EQ(text, QString::fromStdString(text).toUpper().toStdString());
  EXPECT_EQ(StringToGUID(text), g);
  EXPECT_NE(GetGUID(), g);
  // Text that is too short or holds a character outside the hex digits gives NullGuid and no
  // exception, so callers have to compare the result.
  EXPECT_EQ(StringToGUID("{1234}"), NullGuid);
  EXPECT_EQ(StringToGUID("{0000000G-0000-0000-0000-000000000000}"), NullGuid);
  TGUID lower = StringToGUID("{a0b1c2d3-e4f5-0617-2839-4a5b6c7d8e9f}");
  EXPECT_EQ(lower.D1, 0xA0B1C2D3u);
  EXPECT_EQ(lower.D4[7], 0x9F);
}

TEST(SingleInstance, SecondLookSeesTheFirstUntilItIsFinalised) {
  // The process id keeps two runs of the suite on one machine from seeing each other's instance.
  std::string name = "suite-instance-test-" + std::to_string(getpid());
  uint32_t value = 0;
  EXPECT_FALSE(IsApplicationRunning(name, value));  // and leaves nothing behind
  ApplicationInit(name, 0x1234ABCD);
  EXPECT_TRUE(IsApplicationRunning(name, value));
  EXPECT_EQ(value, 0x1234ABCDu);
  EXPECT_TRUE(CheckPreviousAppInstance(name));
  FinalizeApplicationInstance();
  value = 0;
  EXPECT_FALSE(IsApplicationRunning(name, value));
  EXPECT_FALSE(CheckPreviousAppInstance(name));
}

TEST(SingleInstance, RestoreLeavesHiddenWindowsAlone) {
  QWidget hidden;
  hidden.setWindowState(Qt::WindowMinimized);
  RestoreApplication(&hidden);
  EXPECT_TRUE(hidden.windowState() & Qt::WindowMinimized);
  EXPECT_FALSE(hidden.isVisible());

  QWidget shown;
  shown.showMinimized();
  ASSERT_TRUE(shown.isMinimized());
  RestoreApplication(&shown);
  EXPECT_FALSE(shown.isMinimized());
  EXPECT_TRUE(shown.isVisible());
}

TEST(SingleInstance, RunningCopyRestoresItsWindowWhenAsked) {
  std::string name = "suite-instance-raise-" + std::to_string(getpid());
  QWidget window;
  window.showMinimized();
  ApplicationInit(name, 7, &window);
  EXPECT_TRUE(CheckPreviousAppInstance(name));
  // The request reaches the window through the event loop, so the loop has to be run here; 50
  // rounds of up to 20 ms allow about a second, and waiting stops as soon as the window is
  // restored.
  for (int i = 0; i < 50 && window.isMinimized(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(window.isMinimized());
  FinalizeApplicationInstance();
}
