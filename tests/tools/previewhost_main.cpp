// Prints a module folder's archive pages as the viewer's print buttons do:
// the pages are filled by the viewer over the module's tables (the whole
// archive), handed to the report form and shown in its preview, where they
// can be paged and printed; with --pdf FILE the report goes into a PDF file.
//
//   previewhost MODULE_FOLDER [--type 0..8|all] [--language 0|1|2] [--pdf FILE]
//
// Report types: 0 current-data layout, 1 hourly, 2 daily, 3 daily
// continuation, 4 monthly, 5 monthly continuation, 6 user archive,
// 7 alarm log, 8 edit log.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basebrowse/PreviewHandOver.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "platform/SafeCall.h"
#include "printsvc/PrintDevice.h"
#include "registry/LangText.h"
#include "registry/R80M_DataModule.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string folder, pdf;
  std::vector<int> types{rtHour};
  int language = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--type") && i + 1 < argc) {
      const std::string t = argv[++i];
      types.clear();
      if (t == "all") {
        for (int k = rtCurrent; k <= rtEdit; ++k) types.push_back(k);
      } else {
        types.push_back(std::atoi(t.c_str()));
      }
    } else if (!std::strcmp(argv[i], "--language") && i + 1 < argc) {
      language = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--pdf") && i + 1 < argc) {
      pdf = argv[++i];
    } else if (folder.empty() && argv[i][0] != '-') {
      folder = argv[i];
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: previewhost MODULE_FOLDER [--type 0..8|all] [--language 0|1|2] [--pdf FILE]\n");
    return 2;
  }
  folder = QFileInfo(QString::fromStdString(folder)).absoluteFilePath().toStdString();
  const std::string device = QFileInfo(QString::fromStdString(folder)).absolutePath().toStdString();
  TR80M_DataModule module(device, folder, "", nullptr, 0);
  module.Language = language;
  SetLangTextLanguage(language);
  TFViewBaza0B01 viewer;
  viewer.Module = &module;
  viewer.FormShow();
  if (!pdf.empty()) {
    auto printer = std::make_unique<printsvc::TQtPrintDevice>();
    platform::TPrinterSettings s = printer->Settings();
    s.outputFile = pdf;
    printer->ApplySettings(s);
    printsvc::SetCurrentPrinter(std::move(printer));
  }
  TFPreView0B01& form = LibraryPreviewForm();
  int shown = 0;
  for (int type : types) {
    if (!basebrowse::HandOverToPreview(viewer, form, type)) {
      std::fprintf(stderr, "report type %d: nothing to print\n", type);
      continue;
    }
    form.ShowReport();
    printsvc::TVQPrS* layout = form.LayoutOf(type);
    if (!layout) continue;
    ++shown;
    if (!pdf.empty()) {
      layout->FromPage = 1;
      layout->ToPage = layout->PageCount();
      layout->PrintRange();
      std::printf("report type %d: %d pages into %s\n", type, layout->PageCount(), pdf.c_str());
      break;  // one report per file
    }
  }
  if (!pdf.empty() || shown == 0) return shown ? 0 : 1;
  return app.exec();
}
