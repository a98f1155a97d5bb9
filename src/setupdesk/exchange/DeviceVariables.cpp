/*
 * Holds the table of writable device variables and looks entries up in it by number, and
 * separately maps a calculation method to its control sum. The table is constant and lives as long
 * as the program, so the span and the entry pointers handed out stay valid and can be kept by
 * callers.
 */
#include "setupdesk/exchange/DeviceVariables.h"

namespace setupdesk {

namespace {
// Each number may appear once only, because the lookup stops at the first match. Rows are not in
// numeric order (78 follows 15, 82 follows 24), so a binary search would fail here. The two widths
// differ only for the preset volumes 26, 44 and 45: 8 bytes on 4.xx, 6 on 0701. A variable without
// a control has an empty string, not a null pointer.
constexpr DeviceVariable kVariables[] = {
    {15, 4, 4, "pulses per m3", "adv_cimp"},
    {78, 4, 4, "m3 per pulse", "adv_cimp2"},
    {16, 1, 1, "meter contact type (0 normally closed, 1 normally open)", "adv_typefm"},
    {17, 4, 4, "Qmin", "adv_qmin"},
    {18, 4, 4, "Qmax", "adv_qmax"},
    {19, 4, 4, "Pmin", "adv_pmin"},
    {20, 4, 4, "Pmax", "adv_pmax"},
    {21, 4, 4, "Tmin", "adv_tmin"},
    {22, 4, 4, "Tmax", "adv_tmax"},
    {23, 1, 1, "measurement cycle, s", "adv_cycle"},
    {24, 4, 4, "calculation method", "adv_method"},
    {82, 4, 4, "calculation method, its module uploaded next", "adv_method"},
    {25, 1, 1, "contract hour", "adv_contract"},
    {26, 8, 6, "preset volume", "adv_set_vk"},
    {27, 4, 4, "nitrogen Xa", "adv_xa"},
    {28, 4, 4, "carbon dioxide Xy", "adv_xy"},
    {29, 4, 4, "density Ro", "adv_ro"},
    {33, 4, 4, "constant pressure Pa", "adv_pa"},
    {34, 4, 4, "constant temperature Ta", "adv_ta"},
    {35, 4, 4, "new Operator password", "adv_userpassword"},
    {36, 4, 4, "new Administrator password", "adv_adminpasswd"},
    {37, 1, 1, "interval of the user archive, minutes (0701 only)", "adv_userlog"},
    {38, 4, 4, "moment of the deferred composition entry", "adv_pre_date"},
    {39, 4, 4, "deferred Xa", "adv_pre_xa"},
    {40, 4, 4, "deferred Xy", "adv_pre_xy"},
    {41, 4, 4, "deferred Ro", "adv_pre_ro"},
    {42, 4, 4, "moment of the next summer-time switch; 0xFFFFFFFF off", "SUMWINEnabled"},
    {43, 4, 4, "moment of the next winter-time switch; 0xFFFFFFFF off", "SUMWINEnabled"},
    {44, 8, 6, "preset volume", "adv_set_vc"},
    {45, 8, 6, "preset volume", "adv_set_vw"},
    {46, 1, 1, "temperature unit of the display (0 C, 1 K)", "adv_viewt"},
    {47, 1, 1, "pressure unit of the display (0 kPa, 1 MPa)", "adv_viewp"},
    {48, 2, 2, "mode word", "adv_bit0x1"},
    {50, 1, 1, "network address", "adv_netaddr"},
    {51, 4, 4, "device clock", "TrackBar1"},
    {52, 4, 4, "written with the value 0 (0701 only)", ""},
    {55, 2, 2, "pipeline diameter DN", "adv_dn_set"},
    {59, 4, 4, "Z0 of the AGA8-92DC block", ""},
    {63, 1, 1, "flow below Qmin recorded in the alarm archive", "adv_savelogQmin"},
    {65, 4, 4, "counter-stop wait time", "TimeQStop"},
    {72, 1, 1, "error wait time", "adv_errwait"},
    {73, 2, 2, "contact anti-bounce time", "TimeAntiContact"},
    {83, 4, 4, "control sum of the uploaded calculation module", "adv_method"},
    {84, 4, 4, "upper limit of the pressure sensor", "adv_pmax_sensor"},
    {88, 2, 2, "setup word after the mode word", ""},
    {104, 12, 12, "verification test: three floats", "adv_test_v"},
    {248, 86, 86, "text record (26 to 86 bytes)", "adv_langv"},
};
}  // namespace

std::span<const DeviceVariable> DeviceVariables() { return kVariables; }

// Scans the table from the top; a number with no row, such as 30, gives nullptr, so check the
// result before using it.
const DeviceVariable* FindDeviceVariable(uint8_t number) {
  for (const auto& v : DeviceVariables())
    if (v.number == number) return &v;
  return nullptr;
}

uint32_t MethodControlSum(int method) {
  // The sum goes into variable 83, whose row is 4 bytes wide, the size of the uint32_t returned
  // here.
  switch (method) {
    case 0: return 586470;
    case 1: return 691458;
    case 2: return 521394;
    default: return 0;
  }
}

}  // namespace setupdesk
