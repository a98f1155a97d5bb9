#include "printsvc/PageCreate.h"

#include <QPainter>

#include "platform/MessageService.h"

namespace printsvc {
namespace {

void WriteHeader(platform::TStream& s, const TRptHeader& h) {
  WriteInt32(s, h.Version);
  WriteInt32(s, h.PageCount);
  WriteInt32(s, 0);
  WriteInt32(s, 0);
}

void WritePageHeader(platform::TStream& s, const TPageHeader& h) {
  WriteInt32(s, h.ObjectCount);
  WriteInt32(s, h.NextPage);
  WriteInt32(s, 0);
}

}  // namespace

TVQPageCreate::TVQPageCreate(QObject* owner) : TVQPrintService(owner) {
  auto line = std::make_unique<TRptLine>();
  auto rect = std::make_unique<TRptRect>();
  auto edit = std::make_unique<TRptEdit>();
  edit->Reset();
  RptLine = line.get();
  RptRect = rect.get();
  RptEdit = edit.get();
  Prototypes.Add(std::move(line));
  Prototypes.Add(std::move(rect));
  Prototypes.Add(std::move(edit));
}

TVQPageCreate::~TVQPageCreate() = default;

void TVQPageCreate::CaptureRecordingGeometry() {
  ApplyOrientation();
  TPrintDevice& p = Printer();
  RecordDpiX = p.DpiX();
  RecordDpiY = p.DpiY();
  RecordPagePixels = p.PagePixels();
}

void TVQPageCreate::ReportWriteFailure() {
  if (RecordFailed) return;
  RecordFailed = true;
  platform::MessageBox("The report page cannot be recorded: out of memory.", "Print", platform::mbOK,
                       platform::miError);
}

void TVQPageCreate::BeginDoc() {
  if (DocumentOpen) return;
  // Recording from here, so the last document's pages, given back as its
  // stream goes, are kept for this one.
  recording_ = std::make_unique<TLuPagePool::TRecording>();
  Stream.reset();
  Stream = pendingStream_ ? std::move(pendingStream_) : std::make_unique<TLuSwapStream>();
  RecordFailed = false;
  texts_.Clear();
  Header = TRptHeader{};
  try {
    Stream->SetSize(0);
    WriteHeader(*Stream, Header);
  } catch (const platform::EStreamError&) {
    Stream->SetSize(0);
    recording_.reset();
    ReportWriteFailure();
    return;  // no document without its header
  }
  CurrentPage = TPageHeader{};
  CurrentPage.NextPage = 16;
  PageOpen = false;
  DocumentOpen = true;
  CaptureRecordingGeometry();
}

void TVQPageCreate::OpenPage() {
  if (!DocumentOpen || PageOpen) return;
  int32_t start = Stream->Position();
  try {
    WritePageHeader(*Stream, TPageHeader{0, CurrentPage.NextPage});
  } catch (const platform::EStreamError&) {
    // No room for the page: the document keeps the pages it has.
    Stream->SetSize(start);
    ReportWriteFailure();
    return;
  }
  Header.PageCount += 1;
  CurrentPage.ObjectCount = 0;
  texts_.OpenPage();
  PageOpen = true;
  SetPageCount(PageCount() + 1);
}

void TVQPageCreate::ClosePage() {
  if (!DocumentOpen || !PageOpen) return;
  int32_t end = Stream->Position();
  Stream->Seek(CurrentPage.NextPage, 0);
  CurrentPage.NextPage = end;
  WritePageHeader(*Stream, CurrentPage);  // rewrites bytes that exist: cannot fail
  Stream->Seek(end, 0);
  PageOpen = false;
}

void TVQPageCreate::NewPage() {
  ClosePage();
  OpenPage();
}

void TVQPageCreate::AddObject(TRptObject& object) {
  if (!DocumentOpen || !PageOpen) return;
  record_.Clear();
  record_.Int32(object.Kind);
  object.SaveToRecord(record_);
  int32_t start = Stream->Position();
  try {
    Stream->WriteBuffer(record_.Bytes().data(), static_cast<int32_t>(record_.Bytes().size()));
  } catch (const platform::EStreamError&) {
    // Never half an object on the page.
    Stream->SetSize(start);
    ReportWriteFailure();
    return;
  }
  CurrentPage.ObjectCount += 1;
  if (record_.HasText()) texts_.Note(record_.TextBytes());
}

void TVQPageCreate::EndDoc() {
  if (!DocumentOpen) return;
  ClosePage();
  int32_t end = Stream->Position();
  Stream->Seek(0, 0);
  WriteHeader(*Stream, Header);
  Stream->Seek(end, 0);
  DocumentOpen = false;
  recording_.reset();  // the pages this document did not take are freed, unless another is recorded
}

bool TVQPageCreate::FindPage(int n) {
  if (!Stream || n < 1 || n > Header.PageCount) return false;
  Stream->Seek(16, 0);
  for (int i = 1; i <= Header.PageCount; ++i) {
    int32_t objects = ReadInt32(*Stream);
    int32_t next = ReadInt32(*Stream);
    ReadInt32(*Stream);
    if (i == n) {
      replayObjects_ = objects;  // the stream stands at the first record
      replayEnd_ = next;
      return true;
    }
    Stream->Seek(next, 0);
  }
  return false;
}

TRptObject* TVQPageCreate::FindPrototype(int kind) {
  TRptObject* found = nullptr;
  for (int i = 0; i < Prototypes.Count(); ++i)
    if (Prototypes.Get(i)->Kind == kind) found = Prototypes.Get(i);
  return found;
}

void TVQPageCreate::PaintPage(TCanvas& canvas, int pageNumber, int) {
  try {
    if (!FindPage(pageNumber)) return;
  } catch (const platform::EStreamError&) {
    return;  // a stream cut short: no such page
  }
  // Objects are in the recording's pixels: scale onto a canvas of another
  // resolution, so the page keeps its size on paper.
  QPainter* painter = canvas.Painter();
  int canvasX = canvas.DpiX(), canvasY = canvas.DpiY();
  bool rescale = RecordDpiX > 0 && RecordDpiY > 0 && (canvasX != RecordDpiX || canvasY != RecordDpiY);
  if (rescale) {
    if (painter) {
      painter->save();
      painter->scale(static_cast<double>(canvasX) / RecordDpiX, static_cast<double>(canvasY) / RecordDpiY);
    }
    canvas.SetDpi(RecordDpiX, RecordDpiY);
  }
  try {
    // The records up to the next page (to the end of the stream where the
    // header points nowhere sensible); the object count ends the page.
    const int32_t start = Stream->Position();
    const int32_t size = Stream->GetSize();
    const int32_t end = replayEnd_ > start && replayEnd_ <= size ? replayEnd_ : size;
    replayRecords_.resize(end > start ? static_cast<size_t>(end - start) : 0);
    if (end > start) Stream->ReadBuffer(replayRecords_.data(), end - start);
    // Each record read in place, its text handed the entry the recorder
    // noted for it.
    TPageTexts texts = texts_.Page(pageNumber);
    TRecordReader records(replayRecords_.data(), replayRecords_.size(), &texts);
    canvas.BeginRules();
    for (int i = 0; i < replayObjects_; ++i) {
      TRptObject* prototype = FindPrototype(records.Int32());
      if (!prototype) break;  // an unknown kind ends the page
      prototype->LoadFromRecord(records);
      prototype->Draw(canvas);
    }
  } catch (const platform::EStreamError&) {
    // A page cut short draws what it holds.
  }
  canvas.EndRules();
  if (rescale) {
    canvas.SetDpi(canvasX, canvasY);
    if (painter) painter->restore();
  }
}

QSize TVQPageCreate::ReplayPagePixels() {
  if (RecordDpiX > 0 && RecordDpiY > 0) return RecordPagePixels;
  return TVQPrintService::ReplayPagePixels();
}

int TVQPageCreate::ReplayDpiX() { return RecordDpiX > 0 ? RecordDpiX : TVQPrintService::ReplayDpiX(); }
int TVQPageCreate::ReplayDpiY() { return RecordDpiY > 0 ? RecordDpiY : TVQPrintService::ReplayDpiY(); }

}  // namespace printsvc
