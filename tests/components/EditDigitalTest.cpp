#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "components/EditDigital.h"
#include "platform/FormatSettings.h"
#include "support/Scopes.h"
#include "support/DialogRecorder.h"

namespace {

// Sets the process-wide decimal separator for one test.
// One typed key: a printable text, or a key with modifiers.
struct Typed {
  QString text;
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
};

Typed Text(const char* utf8) { return {QString::fromUtf8(utf8)}; }
Typed Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {{}, key, mods}; }

void Type(QWidget* w, const Typed& t) {
  if (!t.text.isEmpty()) {
    for (QChar c : t.text) {
      if (c.unicode() < 128) {
        QTest::keyClick(w, c.toLatin1());
      } else {  // letters of other alphabets: the keyboard's own key event
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
      }
    }
  } else
    QTest::keyClick(w, t.key, t.mods);
}

struct FilterCase {
  TDigitalType kind;
  char separator;
  const char* before;
  Typed typed;
  const char* after;
};

}  // namespace

TEST(EditDigital, KeyFilterPerKind) {
  QApplication::clipboard()->setText("99");
  const FilterCase cases[] = {
      // digits, backspace and nothing else in a serial number
      {deSerial, ',', "12", Text("5"), "125"},
      {deSerial, ',', "12", Text("-"), "12"},
      {deSerial, ',', "12", Text("a"), "12"},
      {deSerial, ',', "12", Text(","), "12"},
      {deSerial, ',', "12", Key(Qt::Key_Backspace), "1"},
      {deSerial, ',', "12", Key(Qt::Key_Return), "12"},
      {deSerial, ',', "12", Key(Qt::Key_V, Qt::ControlModifier), "1299"},  // a paste of digits passes
      {deSerial, ',', "12", Text("ж"), "12"},
      {deSerial, ',', "12", Key(Qt::Key_Left), "12"},  // caret keys type nothing
      // "-" only into an empty signed edit
      {deDecimal, ',', "", Text("-"), "-"},
      {deDecimal, ',', "5", Text("-"), "5"},
      {deDecimal, ',', "-", Text("-"), "-"},
      {deDecimal, ',', "-", Text("7"), "-7"},
      {deDecimal, ',', "5", Text("."), "5"},
      // hexadecimal letters of either case, nothing past "f"
      {deHex, ',', "", Text("aF09"), "aF09"},
      {deHex, ',', "a", Text("g"), "a"},
      {deHex, ',', "a", Text("-"), "a"},
      // reals: "." and "," become the separator; one separator; "-" anywhere
      {deFloat, ',', "1", Text("."), "1,"},
      {deFloat, ',', "1", Text(","), "1,"},
      {deFloat, '.', "1", Text(","), "1."},
      {deFloat, ',', "1,5", Text("."), "1,5"},
      {deFloat, ',', "1,5", Text(","), "1,5"},
      {deFloat, ',', "15", Text("-"), "15-"},
      {deFloat, ',', "1", Text("e"), "1"},
  };
  for (const FilterCase& c : cases) {
    testsupport::DecimalSeparatorScope sep(c.separator);
    TEditDigital edit;
    edit.DigitalType = c.kind;
    edit.setText(QString::fromUtf8(c.before));
    Type(&edit, c.typed);
    EXPECT_EQ(edit.text().toStdString(), c.after)
        << "kind " << c.kind << " before '" << c.before << "' typed '"
        << c.typed.text.toStdString() << "' key " << c.typed.key;
  }
}

// Counts the signals of refusal (the beep).
struct CountingEdit : TEditDigital {
  int refusals = 0;
  void Refused() override { ++refusals; }
};

TEST(EditDigital, EditCommandsWorkAndPastesPassTheFilter) {
  struct Case {
    TDigitalType kind;
    const char* before;
    const char* clipboard;
    const char* after;
    int refusals;
  };
  const Case cases[] = {
      {deSerial, "12", " 345\n", "12345", 0},  // blanks and a line end around a copied number
      {deSerial, "12", "3a4", "12", 1},         // one letter refuses the whole paste
      {deSerial, "12", "", "12", 1},
      {deDecimal, "", "-15", "-15", 0},
      {deDecimal, "5", "-1", "5", 1},
      {deHex, "a", "Ff", "aFf", 0},
      {deSerial, "12", "3\t4", "12", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    CountingEdit edit;
    edit.DigitalType = c.kind;
    edit.setText(c.before);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text().toStdString(), c.after);
    EXPECT_EQ(edit.refusals, c.refusals);
  }

  // Ctrl+A selects everything, so the next digit replaces it; Ctrl+C copies.
  CountingEdit edit;
  edit.setText("123");
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.selectedText().toStdString(), "123");
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "123");
  QTest::keyClicks(&edit, "7");
  EXPECT_EQ(edit.text().toStdString(), "7");
  EXPECT_EQ(edit.refusals, 0);

  // A refused key is signalled; Enter (left to the form) is not.
  QTest::keyClicks(&edit, "x");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.text().toStdString(), "7");
  EXPECT_EQ(edit.refusals, 1);

  // A paste into a range-controlled edit that would leave the range.
  QApplication::clipboard()->setText("300");
  CountingEdit ranged;
  ranged.ControlOfRange = true;
  ranged.MinValue = 1;
  ranged.MaxValue = 238;
  ranged.setText("");
  QTest::keyClick(&ranged, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(ranged.text().toStdString(), "");
  EXPECT_EQ(ranged.refusals, 1);
}

TEST(EditDigital, SwallowedEnterStillReachesTheForm) {
  // The dialog's default button sees Enter before any edit does, so the
  // filter must leave the key to the parent.
  struct Parent : QWidget {
    int enters = 0;
    void keyPressEvent(QKeyEvent* e) override {
      if (e->key() == Qt::Key_Return) ++enters;
    }
  } parent;
  auto* edit = new TEditDigital(&parent);
  edit->setText("1");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(parent.enters, 1);
  EXPECT_EQ(edit->text(), "1");
}

TEST(EditDigital, CharacterEventSeesOnlyWhatPasses) {
  TEditDigital edit;
  std::string seen;
  edit.OnKeyPress = [&](QChar& key) {
    seen += static_cast<char>(key.unicode());
    if (key == u'3') key = QChar();  // the form's own handler may still swallow
  };
  QTest::keyClicks(&edit, "1a-23");
  EXPECT_EQ(seen, "123");
  EXPECT_EQ(edit.text(), "12");
}

struct RangeCase {
  const char* before;
  bool selectAll;
  int selectFrom, selectLength;  // when not selecting all
  const char* typed;
  const char* after;
};

TEST(EditDigital, RangeControlRefusesDigitsOutOfRange) {
  const RangeCase cases[] = {
      {"6", false, -1, 0, "7", "6"},     // 67 > 60: refused, text kept
      {"6", true, 0, 0, "7", "7"},       // whole text selected: replaced
      {"", false, -1, 0, "1", ""},       // 1 alone lies below 5
      {"", false, -1, 0, "9", "9"},
      {"5", false, -1, 0, "0", "50"},
      {"6", false, -1, 0, "0", "60"},   // bounds are inclusive
      {"50", false, -1, 0, "0", "50"},
      // the digit is tried at the end of the text wherever the caret is:
      // "45" with "4" selected would give 35, but 453 is out of range
      {"45", false, 0, 1, "3", "45"},
      // in range at the end, so it goes in at the caret, replacing "4"
      {"4", false, 0, 1, "5", "5"},
  };
  for (const RangeCase& c : cases) {
    TEditDigital edit;
    edit.ControlOfRange = true;
    edit.MinValue = 5;
    edit.MaxValue = 60;
    edit.setText(c.before);
    if (c.selectAll) edit.selectAll();
    else if (c.selectFrom >= 0) edit.setSelection(c.selectFrom, c.selectLength);
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.text().toStdString(), c.after) << c.before << " + " << c.typed;
  }
}

TEST(EditDigital, RangeControlLeavesHexBackspaceSignAndSeparatorAlone) {
  testsupport::DecimalSeparatorScope sep(',');
  TEditDigital edit;
  edit.ControlOfRange = true;
  edit.MinValue = 5;
  edit.MaxValue = 60;
  edit.DigitalType = deHex;
  QTest::keyClicks(&edit, "ff");
  EXPECT_EQ(edit.text(), "ff");

  edit.DigitalType = deFloat;
  edit.setText("50");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "");
  edit.setText("5");
  QTest::keyClicks(&edit, ",5");
  EXPECT_EQ(edit.text(), "5,5");
}

TEST(EditDigital, ConversionErrorInKeyHandlerIsReportedNotThrown) {
  testsupport::DecimalSeparatorScope sep(',');
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  TEditDigital edit;
  edit.DigitalType = deFloat;
  edit.ControlOfRange = true;
  edit.MinValue = -100;
  edit.MaxValue = 100;
  QTest::keyClicks(&edit, "5-");
  EXPECT_TRUE(rec.Requests().empty());
  QTest::keyClicks(&edit, "3");  // "5-3" is no number
  EXPECT_EQ(edit.text(), "5-");
  ASSERT_EQ(rec.Requests().size(), 1u);
  EXPECT_EQ(rec.Requests()[0].text, "'5-3' is not a valid floating point value");
  rec.Clear();
}
