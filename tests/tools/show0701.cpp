// show0701: prints what a 07.01 device folder holds, decoded as the viewer
// and the reports show it: the titled rows of each archive table and the
// device sheet of the newest Current row.
//
//   show0701 FOLDER [LANGUAGE]      LANGUAGE 0 English (default), 1 Russian,
//                                   2 Ukrainian
//
// A table that cannot be opened is named and the others are still printed.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arcpull/ArchiveTables0701.h"
#include "arcpull/ReadFaultTexts0701.h"
#include "arcpull/UnpackK470701.h"
#include "components/VQCustomTable.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "registry/Langvige.h"

namespace {

using ArchiveTables0701::TTable0701;

std::string Join(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? " | " : "") + texts[i];
  return out;
}

// What the device sheet cannot show (a Current reading cut short).
std::string sheetNote;

void PrintTable(TUnpackK470701& decoder, const std::string& folder, TTable0701 which, int language) {
  const char* name = ArchiveTables0701::TableName(which);
  const int kind = ArchiveTables0701::RowKind(which);
  TVQCustomTable table;
  table.ReadOnly = true;
  table.SetPath(folder);
  table.SetTableName(name);
  if (!table.OpenVQTable()) {
    std::printf("== %s: the table cannot be opened ==\n\n", name);
    return;
  }
  const int count = table.GetRecordsCount();
  std::printf("== %s: %d records ==\n", name, count);
  if (const int cut = table.CutTailBytes()) {
    const std::string note = kind == rkCurrent
                                 ? arcpull::CutCurrentText(table.DataFilePath(), cut, table.GetRecordSize(), language)
                                 : "a last record cut short (" + std::to_string(cut) + " of " +
                                       std::to_string(table.GetRecordSize()) + " bytes), not shown: " +
                                       table.DataFilePath();
    std::printf("%s\n", note.c_str());
    if (kind == rkCurrent) sheetNote = note;
  }
  const std::vector<std::string> titles = decoder.Titles(kind);
  if (kind != rkCurrent) std::printf("%s\n", Join(titles).c_str());
  for (int i = 0; i < count; ++i) {
    table.GoToRec(i);
    const std::vector<std::string>& row = decoder.Unpack(&table, kind);
    if (kind != rkCurrent) {
      std::printf("%s\n", Join(row).c_str());
      continue;
    }
    std::printf("-- read %d --\n", i + 1);
    for (size_t k = 0; k < row.size() && k < titles.size(); ++k)
      std::printf("%s: %s\n", titles[k].c_str(), row[k].c_str());
  }
  std::printf("\n");
  if (kind == rkCurrent && count > 0) {
    // The sheet of the newest read, as the viewer shows it first.
    table.GoToRec(count - 1);
    decoder.Unpack(&table, rkCurrent);
  }
  table.CloseVQTable();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: show0701 FOLDER [LANGUAGE 0|1|2]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int language = argc == 3 ? std::atoi(argv[2]) : 0;
  if (language < 0 || language > 2) {
    std::fprintf(stderr, "show0701: the language is 0 (English), 1 (Russian) or 2 (Ukrainian)\n");
    return 2;
  }
  TUnpackK470701 decoder;
  decoder.FLangvige->SetLanguage(static_cast<uint8_t>(language));
  platform::TIniFile reestr(platform::JoinPath(folder, "K47Reestr.ini"));
  decoder.FReestr = &reestr;
  std::vector<std::string> sheet;
  SetDeviceSheetSink([&sheet](const std::vector<std::string>& lines) { sheet = lines; });
  for (TTable0701 t : ArchiveTables0701::kTables) PrintTable(decoder, folder, t, language);
  std::printf("== Device sheet ==\n");
  if (!sheetNote.empty()) std::printf("%s\n", sheetNote.c_str());
  for (const std::string& line : sheet) std::printf("%s\n", line.c_str());
  return 0;
}
