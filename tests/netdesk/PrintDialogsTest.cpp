// The print dialogs driven as an operator would: first showing, the picker,
// the period kind, the spin limits, the label and what OK builds.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QPushButton>
#include <memory>
#include <QStyleOptionComboBox>

#include "netdesk/DeskFixture.h"
#include "netdesk/NetDeskSettings.h"
#include "netdesk/TFPrint.h"
#include "netdesk/TFPrintGrup.h"
#include "netdesk/TFR80K47MMain.h"
#include "support/DialogRecorder.h"

using netdesk::TFPrint;
using netdesk::TFPrintGrup;
using netdesk::TYmd;

namespace netdesk_test {
namespace {

class PrintDialogsTest : public DeskFixture {
 protected:
  void SetUp() override {
    DeskFixture::SetUp();
    netdesk::Settings().Language = 0;
  }
  static void ChoosePeriod(netdesk::TPrintDialogBase& d, int index) {
    d.CBPrinttype->setCurrentIndex(index);
    emit d.CBPrinttype->activated(index);
  }
  static void ChooseArchive(netdesk::TPrintDialogBase& d, int index) {
    d.CBArhivtype->setCurrentIndex(index);
    emit d.CBArhivtype->activated(index);
  }
};

TEST_F(PrintDialogsTest, FirstShowingOffersThePreviousMonth) {
  TFPrint p;
  p.Today = [] { return QDate(2024, 3, 15); };
  p.FormShow();
  EXPECT_EQ(p.DateTimePicker2->date(), QDate(2024, 2, 1));
  EXPECT_EQ(p.CBPrinttype->currentText().toStdString(), "Contract month");
  EXPECT_EQ(p.CS_DM->value(), 2);
  EXPECT_EQ(p.Label5->text().toStdString(), "Print with 01.02.24 on  01.03.24");
  p.Button1Click();
  EXPECT_EQ(p.Period.Start, (TYmd{2024, 2, 1}));
  EXPECT_EQ(p.Period.End, (TYmd{2024, 3, 1}));

  // January goes back to December of the year before.
  TFPrint jan;
  jan.Today = [] { return QDate(2024, 1, 20); };
  jan.FormShow();
  EXPECT_EQ(jan.DateTimePicker2->date(), QDate(2023, 12, 1));
  EXPECT_EQ(jan.CS_DM->value(), 12);
}

TEST_F(PrintDialogsTest, ContractMonthEndMatchesTheLabel) {
  TFPrint p;
  p.FormShow();
  p.DateTimePicker2->setDate(QDate(2023, 7, 5));  // the operator picks a date
  EXPECT_EQ(p.CS_DM->value(), 7);
  p.CS_DM->setValue(12);
  EXPECT_EQ(p.Label5->text().toStdString(), "Print with 05.12.23 on  05.01.24");
  p.Button1Click();
  EXPECT_EQ(p.Period.Start, (TYmd{2023, 12, 5}));
  EXPECT_EQ(p.Period.End, (TYmd{2024, 1, 5}));
}

// A month or a number of days typed outside the field's range stays as
// typed and OK refuses it, naming the field; nothing is printed meanwhile.
TEST_F(PrintDialogsTest, ASpinValueOutsideItsRangeIsRefusedNamingTheField) {
  struct Case {
    int period;
    const char* typed;
    const char* box;
  };
  const Case cases[] = {
      {netdesk::pkContractMonth, "13", "Month: \"13\" - type a whole number from 1 to 12"},
      {netdesk::pkContractMonth, "0", "Month: \"0\" - type a whole number from 1 to 12"},
      {netdesk::pkDays, "40", "days: \"40\" - type a whole number from 1 to 27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The group report has contract months only.
    for (int group = 0; group < (c.period == netdesk::pkDays ? 1 : 2); ++group) {
      std::unique_ptr<netdesk::TPrintDialogBase> d;
      if (group) d = std::make_unique<TFPrintGrup>();
      else d = std::make_unique<TFPrint>();
      if (group) static_cast<TFPrintGrup&>(*d).FormShow();
      else static_cast<TFPrint&>(*d).FormShow();
      d->DateTimePicker2->setDate(QDate(2023, 2, 2));
      ChoosePeriod(*d, c.period);
      d->show();
      d->CS_DM->setFocus();
      d->CS_DM->selectAll();
      QTest::keyClicks(d->CS_DM, c.typed);
      d->Button1->setFocus();  // as a click on OK takes it
      EXPECT_EQ(d->CS_DM->text().toStdString(), c.typed);
      testsupport::DialogRecorder::Instance().Clear();
      d->Button1->click();
      EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{c.box});
      EXPECT_NE(d->result(), int(QDialog::Accepted));
    }
  }
}

TEST_F(PrintDialogsTest, DaysFromTheEndOfAMonth) {
  TFPrint p;
  p.FormShow();
  ChoosePeriod(p, 1);
  EXPECT_EQ(p.Label4->text().toStdString(), "days");
  p.DateTimePicker2->setDate(QDate(2023, 2, 28));
  EXPECT_EQ(p.CS_DM->value(), 1);
  EXPECT_EQ(p.CS_DM->maximum(), 1);
  p.Button1Click();
  EXPECT_EQ(p.Period.Start, (TYmd{2023, 2, 28}));
  EXPECT_EQ(p.Period.End, (TYmd{2023, 3, 1}));

  p.DateTimePicker2->setDate(QDate(2024, 1, 31));
  EXPECT_EQ(p.CS_DM->minimum(), 0);
  EXPECT_EQ(p.CS_DM->maximum(), 1);
  p.CS_DM->setValue(0);
  p.Button1Click();
  EXPECT_EQ(p.Period.End, p.Period.Start);
}

TEST_F(PrintDialogsTest, ErrorAndEditArchivesHideTheExtraLogs) {
  TFPrint p;
  p.show();
  p.FormShow();
  p.ChBEdit->setChecked(true);
  p.ChBError->setChecked(true);
  ChooseArchive(p, 2);
  EXPECT_FALSE(p.ChBEdit->isChecked());
  EXPECT_FALSE(p.ChBError->isChecked());
  EXPECT_FALSE(p.ChBEdit->isVisible());
  ChooseArchive(p, 1);
  EXPECT_TRUE(p.ChBEdit->isVisible());
  p.close();
}

TEST_F(PrintDialogsTest, ChoicesAreKeptBetweenShowings) {
  TFPrint p;
  p.FormShow();
  ChooseArchive(p, 3);
  p.DateTimePicker2->setDate(QDate(2022, 6, 10));
  ChoosePeriod(p, 1);
  p.CS_DM->setValue(4);
  p.Button1Click();
  EXPECT_EQ(p.Period.End, (TYmd{2022, 6, 14}));

  p.FormShow();
  EXPECT_EQ(p.CBArhivtype->currentIndex(), 3);
  EXPECT_EQ(p.CBPrinttype->currentIndex(), 1);
  EXPECT_EQ(p.DateTimePicker2->date(), QDate(2022, 6, 10));
  EXPECT_EQ(p.CS_DM->value(), 4);
  EXPECT_EQ(p.CS_DM->maximum(), 21);
}

TEST_F(PrintDialogsTest, GroupContractMonthRunsFromTheFirst) {
  TFPrintGrup g;
  g.FormShow();
  EXPECT_EQ(g.DateTimePicker2->date(), QDate(2000, 1, 1));
  EXPECT_EQ(g.CBArhivtype->count(), 1);
  g.DateTimePicker2->setDate(QDate(2023, 8, 20));
  EXPECT_EQ(g.CS_DM->value(), 1);  // not the picked month
  g.CS_DM->setValue(12);
  g.Button1Click();
  EXPECT_EQ(g.ArchiveIndex, 0);
  EXPECT_EQ(g.Period.Start, (TYmd{2023, 12, 1}));
  EXPECT_EQ(g.Period.End, (TYmd{2024, 1, 1}));
}

}  // namespace
}  // namespace netdesk_test

namespace netdesk_test {
namespace {

// Every item and placeholder of each box stands whole in its edit field,
// in the three languages, as the dialog opens; the dialogs are made once
// (at their first use) and follow a change of language.
TEST_F(PrintDialogsTest, BoxesShowEveryItemWhole) {
  netdesk::TFR80K47MMain window;
  window.show();
  for (int language : {0, 1, 2, 0}) {
    SCOPED_TRACE(language);
    netdesk::Settings().Language = language;
    for (netdesk::TDeskDialog* dialog : {static_cast<netdesk::TDeskDialog*>(window.FPrint.Get()),
                                         static_cast<netdesk::TDeskDialog*>(window.FPrintGrup.Get())}) {
      // Looked at while the dialog is on the screen, as the operator sees it.
      OnModal([](netdesk::TDeskDialog& shown) {
        shown.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
        return 0;
      });
      dialog->ShowModal();
      auto& d = static_cast<netdesk::TPrintDialogBase&>(*dialog);
      for (QComboBox* box : {d.CBArhivtype, d.CBPrinttype}) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.rect = QRect(QPoint(), box->size());
        const int field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
        QStringList texts{box->placeholderText()};
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        for (const QString& text : texts)
          EXPECT_GE(field, box->fontMetrics().horizontalAdvance(text)) << text.toStdString();
      }
      dialog->hide();
    }
  }
}

}  // namespace
}  // namespace netdesk_test
