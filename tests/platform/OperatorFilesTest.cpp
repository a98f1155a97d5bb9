// Every file the programs write, as an operator may hand it to them: one
// they cannot read, one an editor saved as UTF-16 or with lone CR line ends
// or with characters cp1251 has not, a symbolic link, a read-only file, a
// neighbour named like a temporary. Each writer goes through the one path
// to the disk (TIniFile, TMemIniFile, the text files, WriteFileAside), so
// each rule is pinned for every file here.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QWidget>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/FormStatus.h"
#include "netdesk/ConnectCommon.h"
#include "netdesk/NetDeskSettings.h"
#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileHoldsText.h"
#include "platform/IniFile.h"
#include "platform/MemIniFile.h"
#include "platform/QtTranslations.h"
#include "platform/TextForm.h"
#include "registry/WholeRegistration.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// One file of the programs and its writer: writes `target` as the program
// does and gives the errno it failed with (0: written).
struct TFile {
  const char* what;
  const char* name;
  // The operator's section and key that must survive any write.
  std::function<int(const std::string& target)> write;
};

std::vector<TFile> Files() {
  return {
      {"registry", "DeviceReestr.ini",
       [](const std::string& target) {
         platform::TIniFile ini(target);
         return ini.WriteString("DeviceInfo", "ReadInfo", "1") ? 0 : platform::TIniFile::LastError();
       }},
      {"new connection's registry", "K47Reestr.ini",
       [](const std::string& target) {
         testsupport::DialogRecorder::Instance().Clear();
         registry::TWholeRegistration registration;
         platform::TIniFile ini(target);
         platform::TIniText text = ini.Text();
         text.WriteInteger("DeviceConnect", "ReadDataTimeOut", 1500);
         if (!netdesk::WriteRegistryOrSay(registration, ini, text)) {
           const auto& said = testsupport::DialogRecorder::Instance().Requests();
           return said.empty() ? -102 : platform::TIniFile::LastError();
         }
         registration.Keep();
         return 0;
       }},
      {"netdesk settings", "RizAV.ini",
       [](const std::string& target) {
         platform::TIniFile ini(target);
         netdesk::TNetDeskSettings s;
         s.PathBazaNet = "/base";
         return netdesk::WriteFirstStart(ini, s, QDateTime(QDate(2026, 12, 15), QTime(19, 50, 7)))
                    ? 0
                    : platform::TIniFile::LastError();
       }},
      {"setupdesk settings", "ConfK47U.ini",
       [](const std::string& target) {
         platform::TIniFile ini(target);
         return ini.WriteInteger("Main", "Left", 40) ? 0 : platform::TIniFile::LastError();
       }},
      {"window places", "file_writers_tests_SP.ini",
       [](const std::string& target) {
         testsupport::ProgramDirScope program(fs::path(target).parent_path().string());
         TFormStatus status;
         if (status.FileName() != target) return -100;
         status.SP_Left = status.SP_Top = true;
         QWidget form;
         form.setObjectName("FormPlaces");
         form.setGeometry(40, 50, 300, 200);
         return status.SaveSizePosition();
       }},
      {"groups", "ZazudID.ini",
       [](const std::string& target) {
         testsupport::DialogRecorder::Instance().Clear();
         platform::TIniFile ini(target);
         platform::TIniText text = ini.Text();
         text.WriteString("Все", "0701-12345", "1");
         if (platform::WriteTextOrSay(ini, text)) return 0;
         const auto& said = testsupport::DialogRecorder::Instance().Requests();
         return said.empty() ? -101 : platform::TIniFile::LastError();
       }},
      {"tree", "pollkeeper_tree.ini",
       [](const std::string& target) {
         platform::TMemIniFile tree(target);
         tree.WriteString("Global", "DataSave", "15.12.2026 19:50:07");
         int error = 0;
         return tree.UpdateFile(&error) ? 0 : error;
       }},
      {"telephone list", "modem-phone.txt",
       [](const std::string& target) {
         std::string text;
         platform::TTextForm form;
         int error = 0;
         if (!platform::ReadTextFile(target, &text, &form, &error) && error != ENOENT) return error;
         text += "+380441234567\n";
         return platform::WriteTextFile(target, text, form, &error) ? 0 : error;
       }},
  };
}

// What the operator's file holds before a write: a section and a key of
// its own, a comment and a line without "=" (the telephone list: numbers).
std::string OperatorText(const TFile& f) {
  if (std::string(f.name) == "modem-phone.txt") return "+74951234567\n+74957654321\n";
  return "; the operator's note\n[Operator]\nKept=5\nPath=C:\\Данные\\Зона\nline without equals\n";
}

std::string Text(const std::string& bytes, platform::TTextForm* form = nullptr) {
  std::string text;
  platform::TTextForm f;
  platform::DecodeText(bytes, &text, &f);
  if (form) *form = f;
  return text;
}

class OperatorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::DialogRecorder::Instance().Clear();
    platform::UseQtLanguage(0);
  }
};

// A file that exists and cannot be read is no empty file: the write is
// refused with the reason, and the file stays byte for byte.
TEST_F(OperatorFiles, AFileThatCannotBeReadIsNeverWrittenOver) {
  struct Fault {
    const char* op;
    int error;
  };
  for (const TFile& f : Files())
    for (const Fault& fault : {Fault{"open", EACCES}, Fault{"open", EMFILE}, Fault{"read", EIO}}) {
      SCOPED_TRACE(std::string(f.what) + ": " + fault.op + " " + std::to_string(fault.error));
      testsupport::TempDir dir;
      const std::string target = dir.File(f.name);
      const std::string before = platform::EncodeText(OperatorText(f), {});
      WriteFileBytes(target, before);
      int error = 0;
      {
        faultshim::TArmed armed(fault.op, 1, fault.error, f.name, true);
        error = f.write(target);
      }
      EXPECT_EQ(error, fault.error);
      EXPECT_EQ(ReadFileBytes(target), before);
    }
}

// The same for a reader without root's rights: a file of mode 0200.
TEST_F(OperatorFiles, AWriteOnlyFileIsRefusedForAReaderWithoutRoot) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 0200; the shim's cases stand for it";
  for (const TFile& f : Files()) {
    SCOPED_TRACE(f.what);
    testsupport::TempDir dir;
    const std::string target = dir.File(f.name);
    WriteFileBytes(target, platform::EncodeText(OperatorText(f), {}));
    ::chmod(target.c_str(), 0200);
    EXPECT_EQ(f.write(target), EACCES);
    ::chmod(target.c_str(), 0600);
    EXPECT_EQ(Text(ReadFileBytes(target)), OperatorText(f));
  }
}

// A file an editor saved in another form is read as text and written back
// in that form: its encoding, its mark and its line ends, every line the
// operator wrote still there (comments and lines without "=" too).
TEST_F(OperatorFiles, AFileIsWrittenBackInTheFormItWasReadIn) {
  using F = platform::TTextForm;
  struct Form {
    const char* name;
    F form;
    std::string extra;  // text only this form can hold
  };
  const std::vector<Form> forms = {
      {"cp1251 and CRLF, the files' own", {}, ""},
      {"UTF-16 LE", {F::kUtf16Le, F::kCrLf}, "Зона Ω"},
      {"UTF-16 BE", {F::kUtf16Be, F::kCrLf}, "Зона Ω"},
      {"lone CR", {F::kCp1251, F::kCr}, ""},
      {"UTF-8 with characters outside cp1251", {F::kUtf8Bom, F::kCrLf}, "Зона Ω"},
      {"LF", {F::kCp1251, F::kLf}, ""},
  };
  for (const TFile& f : Files())
    for (const Form& form : forms) {
      SCOPED_TRACE(std::string(f.what) + ": " + form.name);
      testsupport::TempDir dir;
      const std::string target = dir.File(f.name);
      std::string text = OperatorText(f);
      if (!form.extra.empty()) text += std::string(f.name) == "modem-phone.txt" ? form.extra + "\n"
                                                                                : "[" + form.extra + "]\nKey=" + form.extra + "\n";
      WriteFileBytes(target, platform::EncodeText(text, form.form));
      ASSERT_EQ(f.write(target), 0);
      F after;
      const std::string written = Text(ReadFileBytes(target), &after);
      EXPECT_EQ(after, form.form);
      // Every line of the operator's text stands as it stood.
      size_t from = 0;
      for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
        const std::string line = text.substr(from, nl - from);
        EXPECT_NE(written.find(line + "\n"), std::string::npos) << line << " in\n" << written;
      }
      EXPECT_EQ(written.find('?'), std::string::npos) << written;
    }
}

// A text the operator types for any of the files: the files' own cp1251
// (a new file's too) cannot hold a character outside that page, so it is
// refused, naming the field, the file and each such character once, and the
// file stays as it was; a file read as UTF-8 or UTF-16 holds every
// character.
TEST_F(OperatorFiles, ATypedCharacterOutsideCp1251IsRefusedOnlyWhereTheFileCannotHoldIt) {
  using F = platform::TTextForm;
  const std::string typed = "Зона Ω ✓ ґ ї є і № Ω";
  for (const TFile& f : Files())
    for (const std::optional<F>& form : std::vector<std::optional<F>>{std::nullopt, F{}, F{F::kCp1251, F::kCr},
                                                                       F{F::kUtf8Bom, F::kLf}, F{F::kUtf16Le, F::kCrLf},
                                                                       F{F::kUtf16Be, F::kCrLf}}) {
      SCOPED_TRACE(std::string(f.what) + ": " + (form ? std::to_string(form->encoding) + "/" + std::to_string(form->lineEnd) : "new"));
      testsupport::DialogRecorder::Instance().Clear();
      testsupport::TempDir dir;
      const std::string target = dir.File(f.name);
      if (form) WriteFileBytes(target, platform::EncodeText(OperatorText(f), *form));
      const bool unicode = form && form->Unicode();
      EXPECT_EQ(platform::FileHoldsOrSay(typed, target, "Name"), unicode);
      const std::vector<std::string> boxes = testsupport::DialogRecorder::Instance().Texts();
      if (unicode) {
        EXPECT_TRUE(boxes.empty());
      } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "\"Name\": the file \"" + target +
                                "\" cannot keep these characters: «Ω» U+03A9, «✓» U+2713. The text is not taken.");
      }
      EXPECT_EQ(fs::exists(target), form.has_value());
      if (form) { EXPECT_EQ(Text(ReadFileBytes(target)), OperatorText(f)); }
    }
}

// Every form reads as its text: the keys an editor's UTF-16 or lone-CR
// file holds are the keys the programs see (not an empty file, not one
// long line).
TEST_F(OperatorFiles, EveryFormReadsAsItsText) {
  using F = platform::TTextForm;
  const std::string text = "[DeviceInfo]\nTypeDevice=0701\nTimeOut=2000\n[Зона Ω]\nИмя=Котельная\n";
  for (const F& form : {F{F::kUtf16Le, F::kCrLf}, F{F::kUtf16Be, F::kLf}, F{F::kCp1251, F::kCr},
                        F{F::kUtf8Bom, F::kCr}, F{F::kCp1251, F::kCrLf}}) {
    SCOPED_TRACE(std::to_string(form.encoding) + "/" + std::to_string(form.lineEnd));
    testsupport::TempDir dir;
    const std::string target = dir.File("DeviceReestr.ini");
    WriteFileBytes(target, platform::EncodeText(text, form));
    const platform::TIniFile ini(target);
    const platform::TMemIniFile mem(target);
    EXPECT_EQ(ini.ReadError(), 0);
    EXPECT_EQ(mem.ReadError(), 0);
    EXPECT_EQ(mem.Form(), form);
    EXPECT_EQ(ini.ReadString("DeviceInfo", "TypeDevice", ""), "0701");
    EXPECT_EQ(ini.ReadInteger("DeviceInfo", "TimeOut", 1000), 2000);
    EXPECT_EQ(mem.ReadInteger("DeviceInfo", "TimeOut", 1000), 2000);
    if (form.Unicode()) {
      EXPECT_EQ(ini.ReadString("Зона Ω", "Имя", ""), "Котельная");
      EXPECT_EQ(mem.ReadString("Зона Ω", "Имя", ""), "Котельная");
    }
  }
}

// Bytes that are no text of their mark (UTF-16 of an odd length, a broken
// surrogate pair) are no empty file either: refused, kept, said.
TEST_F(OperatorFiles, AFileThatIsNoTextIsKept) {
  for (const std::string& bytes : {std::string("\xFF\xFE[\0M\0a\0", 7), std::string("\xFF\xFE\x00\xD8[\0", 6)})
    for (const TFile& f : Files()) {
      SCOPED_TRACE(f.what);
      testsupport::TempDir dir;
      const std::string target = dir.File(f.name);
      WriteFileBytes(target, bytes);
      EXPECT_EQ(f.write(target), EILSEQ);
      EXPECT_EQ(ReadFileBytes(target), bytes);
    }
}

// A link is written through to its file (the link stays, its file takes
// the new text); a file the operator made read-only is refused and stays.
TEST_F(OperatorFiles, ALinkIsWrittenThroughAndAReadOnlyFileStays) {
  for (const TFile& f : Files()) {
    SCOPED_TRACE(f.what);
    testsupport::TempDir dir;
    fs::create_directories(dir.File("real"));
    fs::create_directories(dir.File("program"));
    const std::string real = dir.File("real/") + f.name;
    const std::string link = dir.File("program/") + f.name;
    WriteFileBytes(real, platform::EncodeText(OperatorText(f), {}));
    fs::create_symlink(real, link);
    ASSERT_EQ(f.write(link), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(Text(ReadFileBytes(real)), OperatorText(f));
    EXPECT_NE(Text(ReadFileBytes(real)).find(OperatorText(f).substr(0, 12)), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("program")), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("real")), fs::directory_iterator()), 1);

    // The operator's text again, so each writer has keys to add.
    const std::string before = platform::EncodeText(OperatorText(f), {});
    WriteFileBytes(real, before);
    ::chmod(real.c_str(), 0444);
    EXPECT_EQ(f.write(link), EACCES);
    EXPECT_EQ(f.write(real), EACCES);
    EXPECT_EQ(ReadFileBytes(real), before);
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ::chmod(real.c_str(), 0644);
  }
}

// Only the writer's own temporaries go: an operator's "report.tmpl",
// "report.tmp2" stay, however old, and so do names that merely look like
// the writer's ("report.tmpbackup", ".tmp" and six letters, was taken for
// one; ".tmp" and twelve letters whose check does not agree); a killed
// writer's temporary does not.
TEST_F(OperatorFiles, OnlyTheWritersOwnTemporariesAreCleaned) {
  for (const TFile& f : Files()) {
    SCOPED_TRACE(f.what);
    testsupport::TempDir dir;
    const std::string target = dir.File(f.name);
    WriteFileBytes(target, platform::EncodeText(OperatorText(f), {}));
    const std::vector<std::string> operators = {target + ".tmpl",          target + ".tmp2",
                                                target + ".tmpl.bak",      target + ".tmpABCDEFG",
                                                target + ".tmpbackup",     target + ".tmpAb12Cd",
                                                target + ".tmpAbCdEf123456"};
    for (const std::string& name : operators) WriteFileBytes(name, "the operator's");
    // Old enough to be anyone's leftover.
    const timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const std::string& name : operators) ::utimes(name.c_str(), old);
    const std::string leftover = testsupport::KilledWritersTemporary(target, "a killed writer's", 3600);
    ASSERT_EQ(f.write(target), 0);
    for (const std::string& name : operators) EXPECT_EQ(ReadFileBytes(name), "the operator's") << name;
    EXPECT_FALSE(fs::exists(leftover));
  }
}

// Every file written key by key, its lines as an operator spells them
// (blanks or tabs around "=", the key in other letters, a comment line among
// them): a write of the values the file holds leaves it byte for byte, on
// its inode. It used to respell every line written "key=value". (The tree
// is held in its tidy form and written whole, by the scheduler only when a
// key of it changed.)
TEST_F(OperatorFiles, AWriteOfTheValuesAFileHoldsKeepsTheOperatorsSpelling) {
  struct Spelling {
    const char* name;
    std::function<std::string(const std::string& key, const std::string& value)> line;
  };
  const Spelling spellings[] = {
      {"blanks around \"=\"", [](const std::string& k, const std::string& v) { return k + " = " + v; }},
      {"tabs and blanks at the ends",
       [](const std::string& k, const std::string& v) { return "\t" + k + "\t=  " + v + "  "; }},
      {"the key in small letters",
       [](const std::string& k, const std::string& v) {
         std::string lower = k;
         for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
         return lower + "=" + v;
       }},
  };
  for (const TFile& f : Files()) {
    if (std::string(f.name) == "modem-phone.txt" || std::string(f.name) == "pollkeeper_tree.ini") continue;
    for (const Spelling& spelling : spellings) {
      SCOPED_TRACE(std::string(f.what) + ": " + spelling.name);
      testsupport::TempDir dir;
      const std::string target = dir.File(f.name);
      WriteFileBytes(target, platform::EncodeText(OperatorText(f), {}));
      ASSERT_EQ(f.write(target), 0);
      // The program's lines respelled, a comment after each section header.
      std::string respelled;
      const std::string written = Text(ReadFileBytes(target));
      size_t from = 0;
      for (size_t nl; (nl = written.find('\n', from)) != std::string::npos; from = nl + 1) {
        const std::string line = written.substr(from, nl - from);
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || eq == std::string::npos) {
          respelled += line + "\n";
          if (!line.empty() && line[0] == '[') respelled += "; placed by hand\n";
          continue;
        }
        respelled += spelling.line(line.substr(0, eq), line.substr(eq + 1)) + "\n";
      }
      ASSERT_NE(respelled, written);
      const std::string bytes = platform::EncodeText(respelled, {});
      WriteFileBytes(target, bytes);
      struct stat before {};
      ASSERT_EQ(::stat(target.c_str(), &before), 0);
      ASSERT_EQ(f.write(target), 0);
      EXPECT_EQ(Text(ReadFileBytes(target)), respelled);
      struct stat after {};
      ASSERT_EQ(::stat(target.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
  }
}

}  // namespace
