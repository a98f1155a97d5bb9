/*
 * Checks that TFormStatus saves the bounds and control values of the program's windows to an ini
 * file and puts them back. SaveSizePosition writes and SetSizePosition reads, and the flags set
 * beforehand choose what takes part. No window is passed in: a form's object name is its section,
 * and a control's object name is its key. Each test runs with a temporary folder as the program
 * folder, so files do not carry over from one test to the next.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "components/EDAdd.h"
#include "components/EditDigital.h"
#include "components/FormStatus.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

// A labelled edit as a form would declare it; the form-state file knows it by
// this class name.
class TLabeledEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)

 public:
  using QWidget::QWidget;
  // The Qt property makes the text readable and writable by name, without the class declaration at
  // hand.
  QString text() const { return text_; }
  void setText(const QString& t) { text_ = t; }

 private:
  QString text_;
};

namespace {

QSize Screen() { return QGuiApplication::primaryScreen()->geometry().size(); }

// The form has no parent and is thus a top-level window. The caller owns it, and it must be gone
// before the next test, since TFormStatus is not told which windows to handle.
std::unique_ptr<QWidget> Form(const char* name, int x, int y, int w, int h) {
  auto form = std::make_unique<QWidget>();
  form->setObjectName(name);
  form->move(x, y);
  form->resize(w, h);
  return form;
}

template <class T>
T* Control(QWidget* form, const char* name) {
  // The form owns the control, so the returned pointer is valid only while the form lives.
  auto* c = new T(form);
  c->setObjectName(name);
  return c;
}

class FormStatusTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  // Must be declared after dir: it needs the path when built, and it is destroyed first, so the
  // program folder is switched back before the folder object goes.
  testsupport::ProgramDirScope scope{dir.Path()};
};

}  // namespace

TEST_F(FormStatusTest, FileSitsNextToTheProgramEvenInADottedFolder) {
  // The dot in the folder name shows that deriving the ini name from the program's name leaves the
  // folder part whole.
  const std::string dotted = dir.File("a.b");
  platform::ForceDirectories(dotted);
  testsupport::ProgramDirScope inner(dotted);
  TFormStatus status;
  EXPECT_EQ(status.FileName(), dotted + "/components_tests_SP.ini");
}

TEST_F(FormStatusTest, ReadOnlyProgramFolderFallsBackToUserConfiguration) {
  // Test mode points the standard locations away from the user's real configuration. It is
  // process-wide, so it is switched off again at the end.
  QStandardPaths::setTestModeEnabled(true);
  testsupport::ProgramDirScope inner("/proc");  // no file can be created there, not even by root
  TFormStatus status;
  const std::string config =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  EXPECT_EQ(status.FileName(), config + "/components_tests_SP.ini");
  auto form = Form("FallbackForm", 10, 20, 300, 200);
  status.SP_Left = true;
  status.SaveSizePosition();
  EXPECT_EQ(platform::TIniFile(status.FileName()).ReadInteger("FallbackForm", "Left", -1), 10);
  // This file lies outside the temporary folder, so the fixture does not remove it.
  std::remove(status.FileName().c_str());
  QStandardPaths::setTestModeEnabled(false);
}

TEST_F(FormStatusTest, FirstStartCentresAndFitsFormsToTheScreen) {
  const QSize screen = Screen();
  auto normal = Form("NormalForm", 3, 4, 300, 200);
  auto wide = Form("WideForm", 7, 9, screen.width() + 100, 100);
  // Without an object name there is no section to use, so this form must stay where it is.
  auto unnamed = Form("", 11, 12, 300, 200);
  TFormStatus status;
  status.SP_Left = status.SP_Top = status.SP_Width = status.SP_Height = true;
  status.SetSizePosition();

  // On a screen of 800 by 600 this would be (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200.
  EXPECT_EQ(normal->pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2));
  EXPECT_EQ(normal->size(), QSize(300, 200));
  // wider than the screen: takes the screen's width, wholly on the screen
  EXPECT_EQ(wide->width(), screen.width());
  EXPECT_EQ(wide->x(), 0);
  EXPECT_EQ(wide->y(), (screen.height() - 100) / 2);
  EXPECT_EQ(unnamed->pos(), QPoint(11, 12));
  EXPECT_FALSE(platform::FileExists(status.FileName()));
}

TEST_F(FormStatusTest, StoredBoundsComeBackAndZeroOrTextCountsAsAbsent) {
  const QSize screen = Screen();
  auto form = Form("MainForm", 3, 4, 300, 200);
  {
    platform::TIniFile ini(dir.File("components_tests_SP.ini"));
    // A stored 0 cannot be told from a missing key, so the form is centred horizontally instead of
    // going to the left edge.
    ini.WriteInteger("MainForm", "Left", 0);
    ini.WriteString("MainForm", "Top", "abc");
    ini.WriteInteger("MainForm", "Width", 400);
    ini.WriteInteger("MainForm", "Height", 150);
  }
  TFormStatus status;
  status.SP_Left = status.SP_Top = status.SP_Width = status.SP_Height = true;
  status.SetSizePosition();
  // centred with the size it had before the stored size was applied
  EXPECT_EQ(form->pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2));
  EXPECT_EQ(form->size(), QSize(400, 150));

  platform::TIniFile(status.FileName()).WriteInteger("MainForm", "Left", 40);
  platform::TIniFile(status.FileName()).WriteInteger("MainForm", "Top", 30);
  status.SetSizePosition();
  EXPECT_EQ(form->pos(), QPoint(40, 30));
}

TEST_F(FormStatusTest, ControlValuesRoundTripByExactClassName) {
  auto form = Form("SetupForm", 50, 60, 320, 240);
  auto* spin = Control<QSpinBox>(form.get(), "SpinTimeOut");
  // A spin box stops at 99 by default, which would cut the 3000 set below.
  spin->setRange(0, 100000);
  auto* digit = Control<TEditDigital>(form.get(), "EDSerial");
  auto* added = Control<TEDAdd>(form.get(), "EDOffset");  // derived: not a digit edit
  auto* edit = Control<QLineEdit>(form.get(), "EditName");
  auto* combo = Control<QComboBox>(form.get(), "CBPort");
  combo->addItems({"COM1", "COM2", "COM3"});
  auto* labeled = Control<TLabeledEdit>(form.get(), "LEPhone");
  auto otherForm = Form("OtherForm", 70, 80, 200, 100);  // a second form, its own section
  QWidget* other = otherForm.get();
  auto* otherEdit = Control<QLineEdit>(other, "EditName");

  spin->setValue(3000);
  digit->setText("1234");
  added->setText("77");
  edit->setText("Котельная №2");
  combo->setCurrentIndex(2);
  labeled->setText("+380441234567");
  otherEdit->setText("other");

  TFormStatus status;
  status.SP_Left = status.SP_Top = status.SP_Width = status.SP_Height = true;
  status.Value_CSpinEdit = status.Text_EditDigital = status.Text_Edit = true;
  status.Text_LabeledEdit = true;
  status.SetIndex_ComboBox(true);
  status.SaveSizePosition();

  platform::TIniFile ini(status.FileName());
  using Keys = std::vector<std::string>;
  // The keys come back in the order written: bounds first, then controls in order of creation.
  // EDOffset is missing because its class name is TEDAdd, not TEditDigital. CBPort is missing
  // because only the combo box index is saved, in a section of its own.
  EXPECT_EQ(ini.ReadSection("SetupForm"), (Keys{"Left", "Top", "Width", "Height", "SpinTimeOut",
                                                "EDSerial", "EditName", "LEPhone"}));
  EXPECT_EQ(ini.ReadSection("SetupForm_index"), (Keys{"CBPort"}));
  EXPECT_EQ(ini.ReadInteger("SetupForm_index", "CBPort", -1), 2);
  EXPECT_EQ(ini.ReadString("SetupForm", "EditName", ""), "Котельная №2");
  EXPECT_EQ(ini.ReadString("OtherForm", "EditName", ""), "other");

  // All values are changed before loading, so a match afterwards can only come from the file.
  // EDOffset was not saved and must keep its "0".
  form->move(1, 1);
  form->resize(100, 100);
  spin->setValue(1);
  digit->clear();
  added->setText("0");
  edit->clear();
  combo->setCurrentIndex(0);
  labeled->setText("");
  otherEdit->clear();
  status.SetSizePosition();

  EXPECT_EQ(form->geometry(), QRect(50, 60, 320, 240));
  EXPECT_EQ(spin->value(), 3000);
  EXPECT_EQ(digit->text(), "1234");
  EXPECT_EQ(added->text(), "0");
  EXPECT_EQ(edit->text(), "Котельная №2");
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(labeled->text(), "+380441234567");
  EXPECT_EQ(otherEdit->text(), "other");
}

TEST_F(FormStatusTest, ComboBoxIndexAndTextFlags) {
  TFormStatus status;
  status.Text_ComboBox = true;
  status.SetIndex_ComboBox(true);
  EXPECT_FALSE(status.Text_ComboBox);
  // Switching the index on cleared the text flag, and switching it off does not bring that flag
  // back.
  status.SetIndex_ComboBox(false);
  EXPECT_FALSE(status.Text_ComboBox);
  EXPECT_FALSE(status.GetIndex_ComboBox());

  status.SetIndex_ComboBox(true);
  status.Text_ComboBox = true;  // both on: the text is set first, then the index
  auto form = Form("ComboForm", 0, 0, 200, 100);
  auto* combo = Control<QComboBox>(form.get(), "CBSpeed");
  // Only an editable combo box can show text that is not in its list. Index 1, applied last, then
  // replaces that text with "9600".
  combo->setEditable(true);
  combo->addItems({"4800", "9600", "115200"});
  {
    platform::TIniFile ini(status.FileName());
    ini.WriteString("ComboForm", "CBSpeed", "typed by hand");
    ini.WriteInteger("ComboForm_index", "CBSpeed", 1);
  }
  status.SetSizePosition();
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(combo->currentText(), "9600");
}

TEST_F(FormStatusTest, DamagedValuesCountAsMissing) {
  auto form = Form("SpinForm", 0, 0, 200, 100);
  auto* spin = Control<QSpinBox>(form.get(), "Spin1");
  auto* big = Control<QSpinBox>(form.get(), "Spin2");
  auto* edit = Control<QLineEdit>(form.get(), "Edit1");
  spin->setValue(42);
  big->setValue(43);
  edit->setText("kept");
  {
    platform::TIniFile ini(dir.File("components_tests_SP.ini"));
    // A number with a tail is refused as a whole and not read as 12; the next value is too large
    // for an int.
    ini.WriteString("SpinForm", "Spin1", "12abc");
    ini.WriteString("SpinForm", "Spin2", "99999999999");
    ini.WriteString("SpinForm", "Edit1", "NULL");  // same as no key at all
  }
  TFormStatus status;
  status.Value_CSpinEdit = status.Text_Edit = true;
  EXPECT_NO_THROW(status.SetSizePosition());
  EXPECT_EQ(spin->value(), 42);
  EXPECT_EQ(big->value(), 43);
  EXPECT_EQ(edit->text(), "kept");
}

// What a hand-edited or stale file may hold: the window still opens on the
// screen, at a size the screen can show, and a value that is no number is
// named (once per start) and not used.
TEST_F(FormStatusTest, StoredBoundsAreKeptOnTheScreenAndNumbersThatCannotBeUsedAreNamed) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int w = area.width(), h = area.height();
  struct Case {
    const char* left;
    const char* top;
    const char* width;
    const char* height;
    QRect expected;
    std::vector<std::string> unusable;
  };
  // Size is cut to between 100 by 100 and the screen area, and the position is then limited so
  // that the window fits: with width 400, Left 100000 becomes w - 400. 2147483647 is still a
  // usable number, but 2147483648 no longer fits an int, so the form keeps its height of 200. An
  // unusable Left or Top centres the form by its old size of 300 by 200, even though 400 by 150 is
  // applied.
  const Case cases[] = {
      {"40", "30", "400", "150", QRect(40, 30, 400, 150), {}},
      {"2147483647", "2147483647", "2147483647", "2147483647", QRect(0, 0, w, h), {}},
      {"100000", "100000", "400", "300", QRect(w - 400, h - 300, 400, 300), {}},
      {"50", "60", "3", "2", QRect(50, 60, 100, 100), {}},
      {"50", "60", "abc", "2147483648", QRect(50, 60, 300, 200),
       {"[PlacedForm] Width=abc", "[PlacedForm] Height=2147483648"}},
      {"1e30", "2.5", "400", "150", QRect((w - 300) / 2, (h - 200) / 2, 400, 150),
       {"[PlacedForm] Left=1e30", "[PlacedForm] Top=2.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " " + c.top + " " + c.width + " " + c.height);
    auto form = Form("PlacedForm", 3, 4, 300, 200);
    {
      platform::TIniFile ini(dir.File("components_tests_SP.ini"));
      // Written as strings so that the file can hold values that are no integers.
      ini.WriteString("PlacedForm", "Left", c.left);
      ini.WriteString("PlacedForm", "Top", c.top);
      ini.WriteString("PlacedForm", "Width", c.width);
      ini.WriteString("PlacedForm", "Height", c.height);
    }
    // A new object per case starts with an empty list of unusable keys.
    TFormStatus status;
    status.SP_Left = status.SP_Top = status.SP_Width = status.SP_Height = true;
    status.SetSizePosition();
    EXPECT_EQ(form->geometry(), c.expected);
    EXPECT_EQ(status.UnusableKeys, c.unusable);
    // The close writes what the window has: the next start is clean.
    EXPECT_EQ(status.SaveSizePosition(), 0);
    TFormStatus again;
    again.SP_Left = again.SP_Top = again.SP_Width = again.SP_Height = true;
    again.SetSizePosition();
    EXPECT_TRUE(again.UnusableKeys.empty());
    // The full-screen case is saved with Left and Top 0, which count as absent, but centring a
    // window as large as the screen gives (w - w) / 2 = 0 again.
    EXPECT_EQ(form->geometry(), c.expected);
  }
}

#include "FormStatusTest.moc"
