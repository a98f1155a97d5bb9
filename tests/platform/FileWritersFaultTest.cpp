// Every writer that replaces an operator's file, under real faults: a shim
// that makes the Nth write, fsync, close or rename fail, and a small tmpfs
// filled to the last byte. Each must report the failure, keep the earlier
// file byte for byte and leave no temporary; a target that is a symbolic
// link is written through, one that is a fifo, a device or a folder is
// refused and stays what it was.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/FormStatus.h"
#include "components/VQStringGrid.h"
#include "forms/chart/PlaceableMetafile.h"
#include "forms/zip/FolderZip.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFR80K47MMain.h"
#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/IniFile.h"
#include "platform/PdfAside.h"
#include "platform/QtTranslations.h"
#include "platform/TextExport.h"
#include "support/ChildProcess.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/Pdf.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

const std::string kEarlier = "the earlier file, byte for byte\r\n";

QImage Picture(int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawLine(0, 0, size, size);
  return image;
}

// What a writer said: empty when it reports success.
struct TWriter {
  const char* name;
  const char* file;
  // Writes `target` (big: a payload larger than a few pages; scratch: a
  // folder for what the writer reads); returns the failure text it gave (a
  // box, an error), "" when it reports success.
  std::function<std::string(const std::string& target, const std::string& scratch, bool big)> write;
  // Whether the shim sees its writes and closes: the zip's archive is
  // written by the zip library's buffered output, which the shim does not
  // see (its full disk is the tmpfs case); the zip only syncs the whole
  // archive through a descriptor of its own.
  bool writesThroughShim = true;
  // Closes of the file before the writer's own: Qt's PDF engine closes its
  // handle and reports nothing (a write lost there shows in the sync of the
  // writer's own descriptor, which the fsync cases pin), so the close case
  // fails the writer's own close.
  int closesBefore = 0;
};

std::string LastBox() {
  const auto& requests = testsupport::DialogRecorder::Instance().Requests();
  return requests.empty() ? std::string() : requests.back().text;
}

std::string Said(bool ok) { return ok ? std::string() : LastBox(); }

std::vector<TWriter> Writers() {
  return {
      {"CSV, .rtf, .wri and .txt exports", "export.csv",
       [](const std::string& target, const std::string&, bool big) {
         return Said(platform::WriteFileOrReport(target, std::string(big ? 200000 : 10, 'x') + ";\r\n"));
       }},
      {"chart picture (.bmp)", "K47Log.bmp",
       [](const std::string& target, const std::string&, bool big) {
         return Said(platform::SaveImageOrSay(Picture(big ? 300 : 20), target, "BMP"));
       }},
      {"chart metafile (.wmf)", "chart.wmf",
       [](const std::string& target, const std::string&, bool big) {
         std::string error;
         return forms::SavePlaceableMetafile(Picture(big ? 300 : 20), target, &error) ? std::string()
                                                                                     : "wmf: " + error;
       }},
      {"registry file", "DeviceReestr.ini",
       [](const std::string& target, const std::string&, bool big) {
         platform::TIniFile ini(target);
         return ini.WriteString("DeviceInfo", "NameFirm", std::string(big ? 200000 : 10, 'n'))
                    ? std::string()
                    : "ini: not written";
       }},
      {"netdesk's first-start settings", "RizAV.ini",
       [](const std::string& target, const std::string&, bool big) {
         platform::TIniFile ini(target);
         netdesk::TNetDeskSettings s;
         s.PathBazaNet = std::string(big ? 200000 : 10, 'p');
         return netdesk::WriteFirstStart(ini, s, QDateTime(QDate(2026, 12, 15), QTime(19, 50, 7)))
                    ? std::string()
                    : "settings: not written";
       }},
      {"netdesk's window places", "file_writers_tests_SP.ini",
       [](const std::string& target, const std::string&, bool big) {
         // The main window writes its places as it closes and says a failure.
         testsupport::ProgramDirScope program(fs::path(target).parent_path().string());
         netdesk::TFR80K47MMain window;
         TFormStatus& status = *window.FormStatus1;
         if (status.FileName() != target) return "another file: " + status.FileName();
         status.Text_ComboBox = big;
         window.setGeometry(40, 50, 300, 200);
         auto* combo = new QComboBox(&window);
         combo->setObjectName("Choice");
         combo->setEditable(true);
         combo->setCurrentText(QString(big ? 200000 : 1, 'c'));
         const size_t boxes = testsupport::DialogRecorder::Instance().Requests().size();
         window.FormClose();
         return testsupport::DialogRecorder::Instance().Requests().size() > boxes ? LastBox() : std::string();
       }},
      {"grid settings", "file_writers_tests_Grid.VQSGLS",
       [](const std::string& target, const std::string&, bool big) {
         testsupport::ProgramDirScope program(fs::path(target).parent_path().string());
         TVQStringGrid grid;
         grid.setObjectName("Grid");
         grid.SetColCount(2);
         grid.SetRowCount(big ? 100 : 2);
         for (int row = 0; row < grid.RowCount(); ++row)
           for (int col = 0; col < 2; ++col) grid.SetCells(col, row, QString(big ? 2000 : 3, QChar('a' + col)));
         const int error = grid.SaveToFile();
         if (!grid.LastIniFile() || grid.LastIniFile()->FileName() != target) return std::string("another file");
         // No window saves a grid's settings: what the routine returns is all there is.
         return error == 0 ? std::string() : "grid: " + std::string(std::strerror(error));
       }},
      {"PDF print", "report.pdf",
       [](const std::string& target, const std::string&, bool big) {
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(QString::fromStdString(target));
         return Said(platform::PaintToPrinter(printer, [big](QPrinter* p) {
           QPainter painter(p);
           painter.drawImage(QPoint(0, 0), Picture(big ? 600 : 20));
         }));
       },
       true, 1},
      {"zip of a folder", "backup.zip",
       [](const std::string& target, const std::string& scratch, bool big) {
         const std::string base = scratch + "/data";
         fs::create_directories(base);
         std::string random(big ? 300000 : 100, '\0');
         for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 2654435761u) >> 13);
         WriteFileBytes(base + "/Day.db", random);
         const forms::TFolderZipResult r = forms::ZipFolder(base, target);
         return r.Ok ? std::string() : "zip: " + r.Error;
       },
       false},
  };
}

// The names in a folder but the one given (and the zip's data folder).
std::vector<std::string> OthersIn(const std::string& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name != keep && name != "data" && name != "lost+found") names.push_back(name);
  }
  return names;
}

class FileWritersTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::DialogRecorder::Instance().Clear(); }
};

}  // namespace

TEST_F(FileWritersTest, EachWritesWholeFilesWhenNothingFails) {
  for (const TWriter& w : Writers()) {
    SCOPED_TRACE(w.name);
    testsupport::TempDir dir;
    const std::string target = dir.File(w.file);
    WriteFileBytes(target, kEarlier);
    EXPECT_EQ(w.write(target, dir.Path(), false), "");
    EXPECT_NE(ReadFileBytes(target), kEarlier);
    EXPECT_EQ(OthersIn(dir.Path(), w.file), std::vector<std::string>{});
  }
}

TEST_F(FileWritersTest, AFailedWriteSyncCloseOrRenameKeepsTheEarlierFileAndIsSaid) {
  struct Fault {
    const char* op;
    int n;
    int error;
    bool sticky;
  };
  const std::vector<Fault> faults = {
      {"write", 1, ENOSPC, false}, {"write", 1, EIO, true},  {"fsync", 1, EIO, false},
      {"fsync", 1, ENOSPC, false}, {"close", 1, EIO, false}, {"rename", 1, ENOSPC, false},
      {"rename", 1, EIO, false},
  };
  for (const TWriter& w : Writers()) {
    for (const Fault& f : faults) {
      if (!w.writesThroughShim && (std::string(f.op) == "write" || std::string(f.op) == "close")) continue;
      SCOPED_TRACE(std::string(w.name) + ": " + f.op + " #" + std::to_string(f.n) + " " + std::strerror(f.error));
      testsupport::DialogRecorder::Instance().Clear();
      testsupport::TempDir dir;
      const std::string target = dir.File(w.file);
      WriteFileBytes(target, kEarlier);
      std::string said;
      int calls = 0;
      {
        // Only the calls on the target and its temporaries count.
        const int n = f.n + (std::string(f.op) == "close" ? w.closesBefore : 0);
        faultshim::TArmed armed(f.op, n, f.error, w.file, f.sticky);
        said = w.write(target, dir.Path(), false);
        calls = armed.Calls();
      }
      ASSERT_GE(calls, f.n + (std::string(f.op) == "close" ? w.closesBefore : 0)) << "the fault was never reached";
      EXPECT_NE(said, "") << "the failure was not said";
      EXPECT_EQ(ReadFileBytes(target), kEarlier);
      EXPECT_EQ(OthersIn(dir.Path(), w.file), std::vector<std::string>{});
    }
  }
}

TEST_F(FileWritersTest, TheFailureIsSaidInTheWindowsLanguage) {
  struct Case {
    int language;
    const char* words;
  };
  for (const Case& c : {Case{0, "was not written: the disk is full"}, Case{1, "не записан: диск заполнен"},
                        Case{2, "не записано: диск заповнений"}}) {
    SCOPED_TRACE(c.language);
    platform::UseQtLanguage(c.language);
    testsupport::DialogRecorder::Instance().Clear();
    testsupport::TempDir dir;
    const std::string target = dir.File("export.csv");
    WriteFileBytes(target, kEarlier);
    {
      faultshim::TArmed armed("fsync", 1, ENOSPC, "export.csv");
      EXPECT_FALSE(platform::WriteFileOrReport(target, "new"));
    }
    EXPECT_NE(LastBox().find(c.words), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find(target), std::string::npos) << LastBox();
  }
  platform::UseQtLanguage(0);
}

TEST_F(FileWritersTest, ARealFullDiskKeepsEveryEarlierFile) {
  testsupport::TempDir dir;
  const std::string disk = dir.File("disk");
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno) << "; needs root)";
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const std::vector<TWriter> writers = Writers();
  for (size_t i = 0; i < writers.size(); ++i) {
    const TWriter& w = writers[i];
    SCOPED_TRACE(w.name);
    testsupport::DialogRecorder::Instance().Clear();
    const std::string folder = disk + "/" + std::to_string(i);
    fs::create_directories(folder);
    const std::string target = folder + "/" + w.file;
    WriteFileBytes(target, kEarlier);
    // The disk filled to its last block.
    const std::string filler = disk + "/filler";
    {
      FILE* f = std::fopen(filler.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      const std::string block(4096, 'f');
      while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
      }
      std::fclose(f);
    }
    const std::string said = w.write(target, dir.Path(), true);
    EXPECT_NE(said, "");
    EXPECT_EQ(said.find("another file"), std::string::npos) << said;
    EXPECT_EQ(ReadFileBytes(target), kEarlier);
    EXPECT_EQ(OthersIn(folder, w.file), std::vector<std::string>{});
    fs::remove(filler);
  }
}

// A name that is a symbolic link is written through: the link stays and its
// file gets the content. A fifo, a device and a folder are never replaced.
TEST_F(FileWritersTest, ALinkIsWrittenThroughAndAFifoDeviceOrFolderIsRefused) {
  enum Kind { Link, Fifo, Device, Folder };
  for (const TWriter& w : Writers()) {
    // Not files the operator names (written in place of whatever is there).
    if (std::string(w.name) == "registry file" || std::string(w.name) == "netdesk's first-start settings" ||
        std::string(w.name) == "netdesk's window places" || std::string(w.name) == "grid settings")
      continue;
    for (const Kind kind : {Link, Fifo, Device, Folder}) {
      SCOPED_TRACE(std::string(w.name) + " onto a " +
                   (kind == Link ? "link" : kind == Fifo ? "fifo" : kind == Device ? "device" : "folder"));
      testsupport::DialogRecorder::Instance().Clear();
      testsupport::TempDir dir;
      const std::string target = dir.File(w.file);
      const std::string real = dir.File("real");
      fs::create_directories(real);
      const std::string linked = real + "/" + w.file;
      switch (kind) {
        case Link:
          WriteFileBytes(linked, kEarlier);
          fs::create_symlink("real/" + std::string(w.file), target);
          break;
        case Fifo: ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); break;
        case Device:
          if (::mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
            GTEST_SKIP() << "a device node cannot be made here (" << std::strerror(errno) << "; needs root)";
          break;
        case Folder: fs::create_directories(target); break;
      }
      const std::string said = w.write(target, dir.Path(), false);
      const fs::file_status st = fs::symlink_status(target);
      switch (kind) {
        case Link:
          EXPECT_EQ(said, "");
          EXPECT_TRUE(fs::is_symlink(st));
          EXPECT_NE(ReadFileBytes(linked), kEarlier);
          EXPECT_EQ(OthersIn(real, w.file), std::vector<std::string>{});
          break;
        case Fifo:
        case Device:
        case Folder:
          EXPECT_NE(said, "");
          EXPECT_EQ(fs::is_fifo(st), kind == Fifo);
          EXPECT_EQ(fs::is_character_file(st), kind == Device);
          EXPECT_EQ(fs::is_directory(st), kind == Folder);
          break;
      }
    }
  }
}

// netdesk's window places at its close: every form's keys in one write of
// the file (a key at a time rewrote and synced it forty times), and nothing
// written when nothing changed.
TEST_F(FileWritersTest, WindowPlacesAreWrittenOnceAtTheClose) {
  testsupport::TempDir dir;
  testsupport::ProgramDirScope program(dir.Path());
  TFormStatus status;
  status.SP_Left = status.SP_Top = status.SP_Width = status.SP_Height = true;
  std::vector<std::unique_ptr<QWidget>> forms;
  for (int i = 0; i < 10; ++i) {
    forms.push_back(std::make_unique<QWidget>());
    forms.back()->setObjectName(QString("Form%1").arg(i));
    forms.back()->setGeometry(10 + i, 20 + i, 300 + i, 200 + i);
  }
  // Calls of `op` on the file during one save.
  auto calls = [&](const char* op) {
    faultshim::TArmed armed(op, 1000, EIO, "_SP.ini");
    EXPECT_EQ(status.SaveSizePosition(), 0);
    return armed.Calls();
  };
  EXPECT_EQ(calls("rename"), 1);
  EXPECT_EQ(calls("fsync"), 0);  // nothing changed since
  forms[3]->setGeometry(33, 44, 355, 266);
  EXPECT_EQ(calls("fsync"), 1);
  platform::TIniFile ini(status.FileName());
  EXPECT_EQ(ini.ReadInteger("Form9", "Height", 0), 209);
  EXPECT_EQ(ini.ReadInteger("Form3", "Left", 0), 33);
}

// netdesk's settings at its first start: the creation date and every key in
// one write of the file (a key at a time rewrote and synced it 45 times, and
// a failure part way left some keys written), nothing written again when
// nothing changed.
TEST_F(FileWritersTest, FirstStartSettingsAreWrittenOnce) {
  testsupport::TempDir dir;
  platform::TIniFile ini(dir.File("RizAV.ini"));
  netdesk::TNetDeskSettings s;
  s.PathBazaNet = dir.File("BazaNet");
  s.ConnectCOM[15] = true;
  s.ConnectCOMName[15] = "ttyUSB0";
  const QDateTime now(QDate(2026, 12, 15), QTime(19, 50, 7));
  auto calls = [&](const char* op) {
    faultshim::TArmed armed(op, 1000, EIO, "RizAV.ini");
    EXPECT_TRUE(netdesk::WriteFirstStart(ini, s, now));
    return armed.Calls();
  };
  EXPECT_EQ(calls("rename"), 1);
  EXPECT_EQ(calls("fsync"), 0);  // nothing changed since
  s.NewConnectTimeOut = 2500;
  EXPECT_EQ(calls("fsync"), 1);
  EXPECT_EQ(ini.ReadString("Adjustments Main", "PathBazaNet", ""), dir.File("BazaNet"));
  EXPECT_EQ(ini.ReadString("Adjustments Main", "ConnectCOM16_Name", ""), "ttyUSB0");
  EXPECT_EQ(ini.ReadInteger("Adjustments Main", "NewConnectTimeOut", 0), 2500);
}

// A grid's settings: every cell in one write of the file (a cell at a time
// rewrote and synced it twice per cell), and nothing written when nothing
// changed.
TEST_F(FileWritersTest, GridSettingsAreWrittenOnce) {
  testsupport::TempDir dir;
  testsupport::ProgramDirScope program(dir.Path());
  TVQStringGrid grid;
  grid.setObjectName("Grid");
  grid.SetColCount(4);
  grid.SetRowCount(10);
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 4; ++col) grid.SetCells(col, row, QString::number(row * 4 + col));
  auto calls = [&](const char* op) {
    faultshim::TArmed armed(op, 1000, EIO, ".VQSGLS");
    EXPECT_EQ(grid.SaveToFile(), 0);
    return armed.Calls();
  };
  EXPECT_EQ(calls("rename"), 1);
  EXPECT_EQ(calls("fsync"), 0);  // nothing changed since
  grid.SetObjects(2, 7, 0xFF);
  EXPECT_EQ(calls("fsync"), 1);
  platform::TIniFile ini(grid.LastIniFile()->FileName());
  EXPECT_EQ(ini.ReadString("Row9", "ColStr3", ""), "39");
  EXPECT_EQ(ini.ReadInteger("Row7", "ColObj2", 0), 0xFF);
}

// The tools end with a failure after a write or a print that failed, and a
// print onto a fifo is refused, each saying what failed; the shim reaches
// them preloaded (after the sanitizer's runtime in a sanitizer build, so the
// tools start and reach the fault).
TEST_F(FileWritersTest, DemodbAndPrintdemoEndWithAFailureWhenAWriteFails) {
  testsupport::TempDir dir;
  const QString shim = QCoreApplication::applicationDirPath() + "/libsuite_fault_shim.so";
  const std::string pdf = dir.File("report.pdf");
  const std::string fifo = dir.File("fifo.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    const char* tool;
    QStringList args;
    const char* fault;  // FAULT_SHIM, "" for none
    bool ok;
    const char* said;  // what the tool's error output says, for a failure
  };
  const QString database = QString::fromStdString(dir.File("BazaNet"));
  const std::vector<Case> cases = {
      {"demodb", "demodb", {database, "2", "1"}, "", true, ""},
      {"demodb, a registry file not renamed", "demodb", {database + "2", "2", "1"}, "rename:1:28:Reestr.ini", false,
       "cannot write the registry files of"},
      {"demodb, a registry file not synced", "demodb", {database + "3", "2", "1"}, "fsync:2:5:Reestr.ini", false,
       "cannot write the registry files of"},
      {"printdemo", "printdemo", {"--pdf", QString::fromStdString(pdf)}, "", true, ""},
      {"printdemo, the PDF not synced", "printdemo", {"--pdf", QString::fromStdString(pdf)}, "fsync:1:28:report.pdf",
       false, "report.pdf"},
      {"printdemo onto a fifo", "printdemo", {"--pdf", QString::fromStdString(fifo)}, "", false, "fifo.pdf"},
  };
  std::string printed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (*c.fault) {
      env.insert("LD_PRELOAD", testsupport::PreloadAfterSanitizers(shim));
      env.insert("FAULT_SHIM", c.fault);
    }
    tool.setProcessEnvironment(env);
    tool.start(testsupport::BinFolder() + "/" + c.tool, c.args);
    ASSERT_TRUE(tool.waitForFinished(120000));
    const std::string errors = tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, c.ok) << errors;
    // A tool that failed for another reason (one that never started) says
    // something else.
    if (!c.ok) { EXPECT_NE(errors.find(c.said), std::string::npos) << errors; }
    if (std::string(c.tool) == "printdemo" && c.args[1].toStdString() == pdf) {
      if (c.ok) printed = ReadFileBytes(pdf);
      else EXPECT_EQ(ReadFileBytes(pdf), printed);  // the earlier PDF, whole
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(OthersIn(dir.Path(), "report.pdf").size(), 4u);  // the fifo and the three databases
}
