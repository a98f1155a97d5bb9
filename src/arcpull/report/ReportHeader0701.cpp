/*
 * Builds a report's header by joining catalogue texts with the DeviceInfo values of the ini and
 * the period, pressure and contract hour texts of the input. The report kind picks the title and
 * the spacing of the density line. Every kind gets the same eleven lines in the same order.
 */
#include "arcpull/report/ReportHeader0701.h"

#include "arcpull/report/ReportLayout0701.h"
#include "platform/IniFile.h"
#include "registry/Langvige.h"

const char* const kReportVersion0701 = "9.000.000";

const char* const kSignatureLine0701 =
    "Поставщик__________________________________                 "
    "Потребитель___________________________________";

int ReportTitleText0701(int kind) {
  // Kinds 1 and 12 share title 286, and kinds 2 and 22 share title 296.
  switch (kind) {
    case prCurrent: return 317;
    case prDay:
    case prDayEvents: return 286;
    case prHour:
    case prHourMonth: return 296;
    case prEdit: return 37;
    case prEvent: return 36;
    case prUser: return 38;
    default: return -1;
  }
}

std::vector<std::string> ReportHeaderLines0701(const TReportHeaderInput0701& in) {
  auto mes = [&](int i) { return in.Catalogue ? in.Catalogue->GetMes(static_cast<int16_t>(i)) : std::string(); };
  // Stands in for a missing key and for a missing ini alike; without a catalogue it is empty.
  const std::string unknown = mes(7);
  auto ini = [&](const char* key) {
    return in.Reestr ? in.Reestr->ReadString("DeviceInfo", key, unknown) : unknown;
  };
  const int title = ReportTitleText0701(in.Kind);
  // The per-record reports set the density value one blank off its label.
  const bool densityBlank =
      in.Kind == prCurrent || in.Kind == prEdit || in.Kind == prEvent || in.Kind == prUser;
  std::vector<std::string> lines;
  lines.push_back(mes(283) + kReportVersion0701 + " /" + mes(284) + in.FromText + " " + mes(285) + in.ToText);
  lines.emplace_back();
  // A kind without a title still takes its line, so the lines below keep their places.
  lines.push_back(title >= 0 ? mes(title) : std::string());
  lines.push_back(mes(287) + ini("NameFirm"));
  lines.push_back(mes(288) + ini("AddressFirm"));
  lines.push_back(mes(289) + ini("NameFlowMeter"));
  lines.push_back(mes(290) + ini("SerialDevice") + " " + mes(291) + ini("SerialSensorPressure") + " " + mes(292) +
                  in.PmaxText + mes(293) + " " + mes(294) + ini("DN"));
  lines.push_back(mes(295) + " " + in.ContractHourText);
  lines.push_back(mes(297) + mes(298) + (densityBlank ? " " : "") + ini("Ro1") + " = " + ini("Ro2") + " ( " +
                  ini("Ro3") + " ) " + mes(301));
  lines.push_back(mes(299) + ini("Xa1") + " = " + ini("Xa2") + " ( " + ini("Xa3") + " ) %");
  lines.push_back(mes(300) + ini("Xy1") + " = " + ini("Xy2") + " ( " + ini("Xy3") + " ) %");
  return lines;
}
