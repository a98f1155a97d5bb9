#pragma once
// The group daily report: for a period chosen in the desk's group print
// dialog, one row per module of every device of the group (ZazudID.ini in
// the database folder), summed from the module's Day table, laid out
// landscape on the print service and opened in its preview. The form is
// never shown; a new one is made for every call and keeps its preview open
// until the next call replaces it.
#include <QSize>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "basebrowse/PeriodRecords.h"
#include "components/DateTimeQZ.h"
#include "components/VQCustomTable.h"
#include "groupsheet/GroupDayRow.h"
#include "platform/IniFile.h"
#include "registry/LibraryContracts.h"

namespace printsvc {
class TVQPrS;
}

namespace groupsheet {

class TFPrintBazaGrups0B01 : public QWidget {
 public:
  // Rows at which a page is closed: a page is closed after the device that
  // brings it above this many, so a device is never split. A page is also
  // closed before a device whose rows would not fit above its footers.
  static constexpr int kRowsPerPage = 36;

  TFPrintBazaGrups0B01();
  ~TFPrintBazaGrups0B01() override;

  // The arguments of the call.
  std::string GroupName;
  std::vector<TR80M_DataDevice*> Devices;
  TR80M_DataDevice* FirstDevice = nullptr;
  TR80M_DataModule* FirstModule = nullptr;
  TPrintSelection Selection{};
  int Language = 0;

  void BuildReport();
  // Reads every member module's row (the tables opened and closed one by
  // one), then lays the rows out on the layout's paper.
  void ReadRows();
  void LayOut();
  // After the preview's page set-up or print dialog: a changed orientation
  // or paper is laid out again, from the rows read.
  void PrinterSetupChanged();
  void FillGroupSections();
  // Opens the module's Day table; false when it has none that reads. A
  // table that is there but does not open shows no box: why it failed is
  // left in `why` (in the report's language), empty when the module simply
  // has no Day table.
  bool OpenModuleTables(const TR80M_DataModule& module, std::string* why = nullptr);
  void CloseModuleTables();
  // The period from the selection (seconds since 2000 and texts).
  void FindPeriodBounds();
  // The module's first and last record of the period.
  void FindPeriod();
  // The row of the module: the open table's sums over the period.
  std::vector<std::string> ModuleRow(const std::string& serialText);

  // The rows of a member device, read before the layout and kept with the
  // report while its preview may be open: the devices are the desk's, and
  // it may have freed them by the time the operator chooses other paper.
  struct TMemberRows {
    std::string SerialText;
    std::vector<std::vector<std::string>> Rows;
  };
  std::vector<TMemberRows> Members;

  // The member modules whose row could not be read ("---" in its cells)
  // though they should have one, each with why: a Day table that is there
  // but damaged, locked or of another layout. Collected while the rows are
  // read and said in one box for the whole report (ReportModuleFaults),
  // never one box per module.
  struct TModuleFault {
    std::string SerialText;  // the device's
    int Module = 0;          // the module's slot in the device, from 0
    std::string Why;         // in the report's language
  };
  std::vector<TModuleFault> ModuleFaults;
  // One warning naming every module of ModuleFaults; nothing when it is empty.
  void ReportModuleFaults();
  // The number of pages the members give (at least one).
  int CountPages() const;
  // The members (indices into Members) of each page, in order (one empty
  // page for none).
  std::vector<std::vector<size_t>> PagePlan() const;
  // Detail rows a page has room for (set from the layout before the plan).
  int RowsThatFit = kRowsPerPage + 1;
  // The devices of the array that belong to the group, in array order.
  std::vector<TR80M_DataDevice*> MemberDevices() const;
  static int RowsOf(const TR80M_DataDevice& device);
  std::string CreatedText;  // when the report was made

  std::unique_ptr<printsvc::TVQPrS> VQPrSDay;
  TVQCustomTable VQTableDay;
  TDateTimeQZ DateTimeQZ1;
  std::unique_ptr<platform::TIniFile> GroupFile;

  uint32_t PeriodStart = 0;
  uint32_t PeriodEnd = 0;
  std::string PeriodStartText;
  std::string PeriodEndText;
  int FirstRecord = 0;
  int LastRecord = -1;  // below FirstRecord: no record in the period
  basebrowse::TRecordTimes DayTimes;  // the open Day table's dates, read once
  basebrowse::TRecordRange Found;  // the period's records, FirstRecord to LastRecord
  int PageNumber = 1;
  int PageCount = 1;
  int RowsOnPage = 0;

 private:
  void SetUpLayout();
  void FinishPage();
  void AppendRow(const std::vector<std::string>& cells);
  bool tableOpen_ = false;
  QSize laidOutMm_;  // the printable paper the pages were laid out on
};

}  // namespace groupsheet
