#pragma once
// The print service with a memory of pages: a report is recorded once, page
// after page, as draw objects in one page stream, and replayed from it as
// often as the preview and the printer need.
//
// The page stream (32-bit little-endian): a 16-byte document header
// (Version 1, PageCount, 8 reserved zero bytes), then per page a 12-byte
// header (ObjectCount, NextPage = offset of the next header, 4 reserved zero
// bytes) followed by its object records, each a kind tag and the record the
// object writes. Pages are found by walking the headers from offset 16.
//
// Pages are recorded in the pixels of the printer as it stood when they
// were measured; that resolution and page size are kept here (not in the
// stream), and a replay onto a printer of another resolution is scaled.
#include <QSize>
#include <memory>
#include <vector>

#include "printsvc/DrawElements.h"
#include "printsvc/LuPagePool.h"
#include "printsvc/LuSwapStream.h"
#include "printsvc/PrintService.h"
#include "printsvc/RecordedTexts.h"

namespace printsvc {

struct TRptHeader {
  int32_t Version = 1;
  int32_t PageCount = 0;
};

struct TPageHeader {
  int32_t ObjectCount = 0;
  int32_t NextPage = 0;
};

class TVQPageCreate : public TVQPrintService {
 public:
  explicit TVQPageCreate(QObject* owner = nullptr);
  ~TVQPageCreate() override;

  // Starts a new document (dropping the old pages); nothing while one is open.
  void BeginDoc();
  // Closes the open page and opens the next one.
  void NewPage();
  // Writes the object (kind tag, record) onto the open page; nothing without one.
  void AddObject(TRptObject& object);
  // Closes the page and writes the final document header.
  void EndDoc();
  // Replays page n; nothing for a page outside 1..Header.PageCount.
  void PaintPage(TCanvas& canvas, int pageNumber, int target) override;

  QSize ReplayPagePixels() override;
  int ReplayDpiX() override;
  int ReplayDpiY() override;

  bool DocumentOpen = false;
  bool PageOpen = false;
  TPageHeader CurrentPage;
  TRptHeader Header;
  std::unique_ptr<TLuSwapStream> Stream;
  TRptObjects Prototypes;
  TRptLine* RptLine = nullptr;
  TRptRect* RptRect = nullptr;
  TRptEdit* RptEdit = nullptr;

  // The printer as the pages were measured: pixels per inch and the page
  // in pixels (0 until a document was begun).
  int RecordDpiX = 0;
  int RecordDpiY = 0;
  QSize RecordPagePixels;
  // A write to the page stream failed in this document (out of memory);
  // the failure was reported once and the objects concerned left out.
  bool RecordFailed = false;

  // The page stream offset of the open page's first object record.
  int32_t OpenPageRecordsStart() const { return CurrentPage.NextPage + 12; }
  // A stream to use at the next BeginDoc in place of a new one (tests that
  // make its pages fail).
  void UseStreamForNextDocument(std::unique_ptr<TLuSwapStream> stream) { pendingStream_ = std::move(stream); }

 protected:
  // Puts the printer in this service's orientation and keeps its
  // resolution and page size as those of the recording.
  void CaptureRecordingGeometry();

 private:
  void OpenPage();
  void ClosePage();
  bool FindPage(int n);
  TRptObject* FindPrototype(int kind);
  void ReportWriteFailure();
  std::unique_ptr<TLuSwapStream> pendingStream_;
  // Held from BeginDoc to EndDoc: the process's pool keeps given-back pages
  // only while a document is recorded.
  std::unique_ptr<TLuPagePool::TRecording> recording_;
  int32_t replayObjects_ = 0;
  int32_t replayEnd_ = 0;  // where the found page's records end
  // An object's record as it is put together, and a page's records as they
  // are replayed: a record goes to the page stream in one write, a page
  // comes from it in one read, not a read or write per field.
  TRecordWriter record_;
  std::vector<uint8_t> replayRecords_;
  // The document's texts and which text object has which (beside the
  // stream, which keeps its bytes).
  TRecordedTexts texts_;
};

}  // namespace printsvc
