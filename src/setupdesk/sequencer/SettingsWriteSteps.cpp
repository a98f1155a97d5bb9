/*
 * Writes the operator's changed settings to the corrector one variable at a time, walking the
 * steps 100..107 and 150..173. For each step Request compares a control with the image of the last
 * read and either moves on or sends the new value; the step then stays put until Reply sees the
 * corrector accept it, copies the value into the image, logs it and advances. GroupOf sorts the
 * steps for both directions. MenuTextIndex and NewModeFlags carry state from a request to its
 * reply, and the tally gathered on the way decides the closing line at step 173.
 */
#include "setupdesk/sequencer/SettingsWriteSteps.h"

#include <cmath>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/exchange/NetAddress.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/sequencer/StepValues.h"
#include "setupdesk/texts/MenuTextTable.h"
#include "setupdesk/texts/TextRecord.h"

namespace setupdesk {

using namespace writes;

namespace {

// NextStep(172) gives 173, so the walk runs into this step by itself after the last season switch.
constexpr uint16_t kEnd = 173;

// The mode boxes by bit; 0x20 has none and keeps the image's value.
constexpr uint16_t kBoxedModeBits[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0040, 0x0080, 0x0100,
                                       0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000};

std::string ModeBoxName(uint16_t bit) {
  // %x prints no leading zeros, so bit 0x0040 gives "adv_bit0x40". The longest name,
  // "adv_bit0x8000", takes 13 characters and the terminator. The window's boxes must be named
  // exactly this way.
  char name[24];
  std::snprintf(name, sizeof name, "adv_bit0x%x", bit);
  return name;
}

// The label and edit of the steps whose log line is the installed line.
struct Installed {
  uint16_t step;
  const char* label;
  const char* edit;
};
// Reply logs these steps before it calls the group's handler. Step 150 is not here because its
// label depends on the item chosen in TypeCimp; its handler logs the line itself. LimitsReply also
// takes its edit names from this table.
constexpr Installed kInstalled[] = {
    {151, "adv_typefm_text", "adv_typefm"}, {152, "adv_qmin_text", "adv_qmin"},
    {153, "adv_qmax_text", "adv_qmax"},     {154, "adv_pmin_text", "adv_pmin"},
    {155, "adv_pmax_text", "adv_pmax"},     {156, "adv_tmin_text", "adv_tmin"},
    {157, "adv_tmax_text", "adv_tmax"},     {158, "adv_contract_text", "adv_contract"},
    {159, "adv_cycle_text", "adv_cycle"},   {160, "adv_set_vk_text", "adv_set_vk"},
    {161, "adv_set_vw_text", "adv_set_vw"}, {162, "adv_set_vc_text", "adv_set_vc"},
    {168, "adv_pmax_sensor_text", "adv_pmax_sensor"},
};
const Installed* InstalledOf(uint16_t step) {
  for (const Installed& i : kInstalled)
    if (i.step == step) return &i;
  // A step without a row is normal for most callers, which test for null; LimitsReply does not, so
  // its five steps must keep their rows.
  return nullptr;
}

const char* LabelOf(uint16_t step) {
  // The table is asked first, so a caption used for the installed line is not repeated in the
  // switch below.
  if (const Installed* i = InstalledOf(step)) return i->label;
  switch (step) {
    case 103: return "adv_netaddr_text";
    case 105: return "adv_userpassword_text";
    case 106: return "adv_adminpasswd_text";
    case 150: return "adv_cimp_text";
    case 164: return "TimeQStop_text";
    case 165: return "adv_errwait_text";
    case 167: return "TimeAntiContact_text";
    default: return "";
  }
}

// The name a stopped write gives a value the corrector took: its caption
// where the window has one, else what the value is.
std::string FieldName(WriteStepHost& host, uint16_t step) {
  const std::string caption = host.Controls().Text(LabelOf(step));
  if (!caption.empty()) return caption;
  Text3 name{"settings", "настройки", "налаштування"};
  switch (step) {
    case 100:
    case 101: name = {"indication of temperature", "индикация температуры", "індикація температури"}; break;
    case 102: name = {"indication of pressure", "индикация давления", "індикація тиску"}; break;
    case 103: name = {"network address", "сетевой адрес", "мережева адреса"}; break;
    case 104: name = {"menu texts", "тексты меню", "тексти меню"}; break;
    case 105: name = {"operator's password", "пароль оператора", "пароль оператора"}; break;
    case 106: name = {"administrator's password", "пароль администратора", "пароль адміністратора"}; break;
    case 166: name = {"operating mode", "режим работы", "режим роботи"}; break;
    case 169:
    case 170:
    case 171:
    case 172: name = {"summer and winter time", "летнее и зимнее время", "літній і зимовий час"}; break;
    default:
      // 166 has its own case above, so this covers 150..165 and 167. It matters for a step such as
      // 163, which has no label in LabelOf.
      if (step >= 150 && step <= 167)
        name = {"pulse counter and limits", "счётчик импульсов и пределы", "лічильник імпульсів і межі"};
      break;
  }
  return InLanguage(name, uint16_t(host.Language()));
}

// The next settings step after `step` (107 leads to 150).
uint16_t NextStep(uint16_t step) { return step == 101 ? 102 : step == 107 ? 150 : uint16_t(step + 1); }

// Whether an f32 differs from the image: exact, an unordered pair counts as equal.
bool Differs(float a, float b) { return a < b || a > b; }

// The steps' common ends: moving on without a request, one variable sent,
// a control that holds no number.
StepRequest Skip(WriteStepHost& host) {
  // A skipped step advances here, at once, because no answer will come to advance it in Reply.
  host.Step() = NextStep(host.Step());
  return StepRequest::kSkipped;
}
StepRequest Send(WriteStepHost& host, uint8_t variable, const Value& value) {
  // The step is left alone: Reply reads it to know which value the answer accepts, and moves it on
  // only then.
  SendVariable(host, variable, value);
  return StepRequest::kSent;
}
// The step does not move, so the label looked up here belongs to the edit that failed.
StepRequest Bad(WriteStepHost& host, const char* edit) { return StopOnBadNumber(host, LabelOf(host.Step()), edit); }

// The module's flags word as the last read (and the accepted writes) left it.
uint16_t& FlagsOf(WriteStepHost& host) { return host.Images().CurrentRam.Totals[host.ModuleIndex() & 1].Flags; }

// The values the steps compare with the image. A control still showing what
// the display put there after the read is no change: its text is the
// corrector's value rounded or converted for the eye, and sending it would
// change the corrector's own.

// A combo's item against a bit of the flags word.
StepRequest FlagItem(WriteStepHost& host, const char* box, uint16_t bit, uint8_t variable) {
  WriteControls& c = host.Controls();
  if (c.Untouched(box)) return Skip(host);
  const uint8_t v = uint8_t(c.ItemIndex(box));
  // Item 1 stands for a set bit. With the bit set, item 1 gives 1 == 1 and nothing is sent, while
  // item 0 differs and 0 goes out.
  if (v == ((FlagsOf(host) & bit) ? 1 : 0)) return Skip(host);
  return Send(host, variable, Value{v});
}

// A float edit against an image value compared after scaling.
StepRequest ScaledFloat(WriteStepHost& host, const char* edit, double offset, float image, double scale,
                        uint8_t variable) {
  WriteControls& c = host.Controls();
  if (c.Untouched(edit)) return Skip(host);
  const auto x = NumberOf(c, edit);
  if (!x) return Bad(host, edit);
  // The offset turns what the edit shows into the image's unit. With 273.15, an entry of -20
  // becomes 253.15, and that unscaled float is what gets sent.
  const float value = float(*x + offset);
  // Both sides are scaled for the comparison alone. A number that has been through text can differ
  // from the image in its last binary digits, and an exact test would take that for a change.
  if (Scaled(value, scale) == Scaled(image, scale)) return Skip(host);
  return Send(host, variable, BytesOf(value));
}

// A thousandths edit against a u32 image value.
StepRequest Thousandths(WriteStepHost& host, const char* edit, uint32_t image, uint8_t variable) {
  WriteControls& c = host.Controls();
  if (c.Untouched(edit)) return Skip(host);
  const auto x = NumberOf(c, edit);
  if (!x) return Bad(host, edit);
  // The corrector holds these values as whole thousandths: an entry of 1.5 becomes 1500, which is
  // both compared and sent.
  const uint32_t value = uint32_t(Scaled(*x, 1000));
  if (value == image) return Skip(host);
  return Send(host, variable, BytesOf(value));
}

// A whole-number edit sent as its low byte, against an image byte.
StepRequest LowByte(WriteStepHost& host, const char* edit, uint8_t image, uint8_t variable) {
  WriteControls& c = host.Controls();
  if (c.Untouched(edit)) return Skip(host);
  const auto x = IntegerOf(c, edit);
  if (!x) return Bad(host, edit);
  // The cut to a byte comes before the comparison, so the value compared is the very one that
  // would be sent.
  const uint8_t value = uint8_t(*x);
  if (value == image) return Skip(host);
  return Send(host, variable, Value{value});
}

// A volume preset, sent whenever its edit holds text.
StepRequest VolumePreset(WriteStepHost& host, const char* edit, uint8_t variable) {
  WriteControls& c = host.Controls();
  // There is no image to compare a preset with, so text in the edit is itself the order to write.
  // This is why VolumePresetReply has to empty the edit once the value is taken.
  if (c.Text(edit).empty()) return Skip(host);
  const auto x = NumberOf(c, edit);
  if (!x) return Bad(host, edit);
  // The presets travel as 8-byte doubles, unlike the 4-byte floats of the pulse weight and the
  // limits.
  return Send(host, variable, BytesOf(double(*x)));
}

// A season switch, sent while its box is ticked.
StepRequest SeasonSwitch(WriteStepHost& host, const char* box, uint8_t variable, uint32_t value) {
  // The value is not compared with anything; the tick alone decides. The box stays ticked
  // afterwards, since two steps share it.
  if (!host.Controls().Checked(box)) return Skip(host);
  return Send(host, variable, BytesOf(value));
}

// A combo's accepted item into its bit of the flags word.
void SetFlag(WriteStepHost& host, const char* box, uint16_t bit) {
  WriteControls& c = host.Controls();
  // The image must follow each accepted write, because later requests compare with it. This is a
  // reference into the image, so the change below lands there directly.
  uint16_t& flags = FlagsOf(host);
  if (c.ItemIndex(box) != 0)
    flags |= bit;
  else
    flags &= uint16_t(~bit);
  c.MarkWritten(box);
}

// These two serve the replies. The request has already parsed the same edit, and 0 is used if it
// no longer holds a number.
double NumberIn(WriteStepHost& host, const char* edit) { return NumberOf(host.Controls(), edit).value_or(0); }
int64_t IntegerIn(WriteStepHost& host, const char* edit) { return IntegerOf(host.Controls(), edit).value_or(0); }

// The line that ends a settings write says what the write did: all set
// only when something went and nothing the operator typed stayed behind.
void LogEnd(WriteStepHost& host) {
  SettingsWriteTally& tally = host.Tally();
  // Left counts values that stayed behind during the write, EntriesPutBack those refused before it
  // began. Either one rules out the plain success line: with Written 3 and Left 1 the log says
  // that not everything was written.
  const bool refusedOrLeft = tally.EntriesPutBack > 0 || tally.Left > 0;
  // Written counts accepted answers, so a menu upload adds one for each record. Here only zero or
  // not zero matters.
  if (tally.Written == 0 && !refusedOrLeft)
    host.Log({" Nothing written: the corrector already holds every value shown",
              " Ничего не записано: корректор уже хранит все показанные значения",
              " Нічого не записано: коректор вже зберігає всі показані значення"});
  else if (tally.Written == 0)
    host.Log({" Nothing written: what was refused is said above", " Ничего не записано: отклонённое названо выше",
              " Нічого не записано: відхилене названо вище"});
  else if (refusedOrLeft)
    host.Log({" Not everything written: only the values logged above are set",
              " Записано не всё: установлены лишь значения, названные выше",
              " Записано не все: встановлені лише значення, названі вище"});
  else
    host.Log({" New setting is installed", " Все данные установлены", " всі данні встановлені"});
  // Said once: the next write counts afresh.
  tally = SettingsWriteTally{};
}

}  // namespace

// Request, Reply and Field all sort steps through this map, so a new step must be added here
// before any of them handles it. The gap 108..149 is kNone; NextStep jumps over it from 107 to
// 150.
SettingsWriteSteps::Group SettingsWriteSteps::GroupOf(uint16_t step) {
  switch (step) {
    case 100:
    case 101:
    case 102: return Group::kDisplayUnits;
    case 103: return Group::kNetAddress;
    case 104: return Group::kMenu;
    case 105:
    case 106: return Group::kPasswords;
    case 107: return Group::kNoValue;
    case 150:
    case 151:
    case 152:
    case 153:
    case 163:
    case 164:
    case 165:
    case 167: return Group::kPulseCounter;
    case 154:
    case 155:
    case 156:
    case 157:
    case 168: return Group::kLimits;
    case 158:
    case 159: return Group::kArchiveHours;
    case 160:
    case 161:
    case 162: return Group::kVolumePresets;
    case 166: return Group::kModeWord;
    case 169:
    case 170:
    case 171:
    case 172: return Group::kSeasonSwitches;
    case kEnd: return Group::kEnd;
    default: return Group::kNone;
  }
}

StepRequest SettingsWriteSteps::Request(WriteStepHost& host) {
  // This runs ahead of the dispatch, so it is called for steps that turn out to be skipped as well
  // as for those that send.
  TrackWrite(host);
  // A handler that answers kSkipped has already moved the step, one that answers kSent has left it
  // for Reply, and kNone means there is no request and no step to go on to.
  switch (GroupOf(host.Step())) {
    case Group::kDisplayUnits: return DisplayUnitsRequest(host);
    case Group::kNetAddress: return NetAddressRequest(host);
    case Group::kMenu: return MenuRequest(host);
    case Group::kPasswords: return PasswordRequest(host);
    case Group::kPulseCounter: return PulseCounterRequest(host);
    case Group::kLimits: return LimitsRequest(host);
    case Group::kArchiveHours: return ArchiveHoursRequest(host);
    case Group::kVolumePresets: return VolumePresetRequest(host);
    case Group::kModeWord: return ModeWordRequest(host);
    case Group::kSeasonSwitches: return SeasonSwitchRequest(host);
    case Group::kNoValue: return Skip(host);
    case Group::kEnd: return EndRequest(host);
    case Group::kNone: break;
  }
  return StepRequest::kNone;
}

std::string SettingsWriteSteps::Field(WriteStepHost& host, uint16_t step) {
  // The groups listed here have no value of their own, so they have no name to report; the rest
  // are named by FieldName.
  switch (GroupOf(step)) {
    case Group::kNoValue:
    case Group::kEnd:
    case Group::kNone: return std::string();
    default: return FieldName(host, step);
  }
}

void SettingsWriteSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  // The length is tested first because data[0] may not be read in an empty answer. A first byte of
  // 0xFF means accepted; with anything else this method leaves the step, the tally and the images
  // untouched.
  if (length < 1 || data[0] != 0xFF) {
    host.ErrorMessage();
    return;
  }
  uint16_t& step = host.Step();
  // The group is fixed before any handler runs, since MenuReply may change the step.
  const Group group = GroupOf(step);
  // These send nothing, so no answer is theirs.
  if (group == Group::kNoValue || group == Group::kEnd || group == Group::kNone) return;
  ++host.Tally().Written;
  NoteWritten(host, Field(host, step));
  // This must come before the handlers below: VolumePresetReply empties its edits, and the
  // installed line is built from the edit's name.
  if (const Installed* i = InstalledOf(step)) LogInstalled(host, i->label, i->edit);
  switch (group) {
    case Group::kDisplayUnits: DisplayUnitsReply(host); break;
    case Group::kNetAddress: NetAddressReply(host); break;
    case Group::kMenu: MenuReply(host); return;  // the menu moves on by itself, after its last record
    case Group::kPasswords: PasswordReply(host); break;
    case Group::kPulseCounter: PulseCounterReply(host); break;
    case Group::kLimits: LimitsReply(host); break;
    case Group::kArchiveHours: ArchiveHoursReply(host); break;
    case Group::kVolumePresets: VolumePresetReply(host); break;
    case Group::kModeWord: ModeWordReply(host); break;
    case Group::kSeasonSwitches: SeasonSwitchReply(host); break;
    case Group::kNoValue:
    case Group::kEnd:
    case Group::kNone: return;
  }
  // The step moves last because the handlers above read it to tell which of their values was
  // accepted.
  step = NextStep(step);
}

// --- what the corrector's display shows: temperature in K, pressure in MPa (100..102)

StepRequest SettingsWriteSteps::DisplayUnitsRequest(WriteStepHost& host) {
  // Steps 100 and 101 both take the temperature path. When 100 has been accepted, its reply has
  // brought the flag in line with the box, so 101 finds no difference and skips.
  if (host.Step() == 102) return FlagItem(host, "adv_viewp", k47flags::kShowMPa, 47);
  return FlagItem(host, "adv_viewt", k47flags::kShowKelvin, 46);
}

void SettingsWriteSteps::DisplayUnitsReply(WriteStepHost& host) {
  if (host.Step() == 102) {
    host.Log({"  is installed indication of pressure", " Индикация давления установлена",
              " Встановлена індикація тиску "});
    // The flag is changed only now, after acceptance, so a refused write leaves the image showing
    // what the corrector still holds.
    SetFlag(host, "adv_viewp", k47flags::kShowMPa);
    return;
  }
  host.Log({"  is installed indication temperature", " Индикация температуры установлена",
            " Встановлений індикація температури"});
  SetFlag(host, "adv_viewt", k47flags::kShowKelvin);
}

// --- the corrector's own network address (103)

StepRequest SettingsWriteSteps::NetAddressRequest(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  // The menu upload at step 104 starts from record 0. The reset stands ahead of every return so
  // that it also happens when the address itself is unchanged.
  MenuTextIndex = 0;
  if (c.Untouched("adv_netaddr")) return Skip(host);
  const auto x = IntegerOf(c, "adv_netaddr");
  if (!x) return Bad(host, "adv_netaddr");
  if (uint8_t(*x) == host.Images().CurrentRam.NetAddress) return Skip(host);
  // The frame carries no other address: the corrector written one would be lost.
  if (*x < kNetAddressMin || *x > kNetAddressMax) {
    host.Log({" Network address outside 1..238, nothing written: ", " Сетевой адрес вне 1..238, запись остановлена: ",
              " Мережева адреса поза 1..238, запис зупинено: "},
             c.Text("adv_netaddr"));
    // Skip is not used here: the step stays at 103, so the walk does not run on to the menu and
    // the later settings.
    StopWrite(host);
    return StepRequest::kNone;
  }
  return Send(host, 50, Value{uint8_t(*x)});
}

void SettingsWriteSteps::NetAddressReply(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  const uint8_t address = uint8_t(IntegerIn(host, "adv_netaddr"));
  host.Images().CurrentRam.NetAddress = address;
  // The write went out under the old address, so the protocol may change over only after the
  // corrector has accepted. Switching earlier would send that very frame to an address nobody
  // answers to yet.
  host.Protocol().SetSlaveNetAddress(address);
  // The text is read back from the protocol, so both edits show the address the frames really use
  // from now on.
  c.SetText("adv_netaddr", std::to_string(host.Protocol().GetSlaveNetAddress()));
  // The frames go to the new address from here on: the window shows it.
  c.SetText("adv_net_adr", std::to_string(host.Protocol().GetSlaveNetAddress()));
  c.MarkWritten("adv_netaddr");
  host.Log({"  is installed network addres = ", " Сетевой адрес установлен = ", " Встановлений мережева адреса = "},
           c.Text("adv_netaddr"));
}

// --- the display menu's language, one record a request (104)

size_t SettingsWriteSteps::MenuRecords(WriteStepHost& host) const {
  MenuLanguage language{};
  // An item that is no language gives 0 records, and MenuReply's comparison then ends the upload
  // at the next answer.
  if (!MenuLanguageOfItem(host.Controls().ItemIndex("adv_langv"), language)) return 0;
  return MenuTableFor(host.FirmwareVersion(), language).size();
}

StepRequest SettingsWriteSteps::MenuRequest(WriteStepHost& host) {
  uint16_t& step = host.Step();
  const int item = host.Controls().ItemIndex("adv_langv");
  // Only a language picked after this corrector's read is uploaded; each
  // accepted record marks the list written, so this is asked at the first.
  if (item < 0 || (MenuTextIndex == 0 && host.Controls().Untouched("adv_langv"))) {
    step = 105;
    return StepRequest::kSkipped;
  }
  // Index 0 means no record has been accepted yet, so the line appears at the start of the upload
  // and not before each record.
  if (MenuTextIndex == 0) host.Log({" Start save menu", " Запись текстового меню ", " Запис текстового меню"});
  MenuLanguage language{};
  if (!MenuLanguageOfItem(item, language)) {
    step = 105;
    return StepRequest::kSkipped;
  }
  const auto& table = MenuTableFor(host.FirmwareVersion(), language);
  // The corrector keeps its own records past the table: never send more.
  if (MenuTextIndex >= table.size()) {
    step = 105;
    return StepRequest::kSkipped;
  }
  // One record goes out per request while the step stays at 104. Record 0 is sent, its answer
  // raises the index to 1, the next request sends record 1, and so on to the end of the table.
  SendVariable(host, kTextRecordVariable, MenuRecordValue(MenuTextIndex, table[MenuTextIndex]));
  return StepRequest::kSent;
}

void SettingsWriteSteps::MenuReply(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  // Counting on acceptance, not on sending, keeps the index at the record still to be taken. It is
  // also the number of records taken so far, which the progress bar shows.
  ++MenuTextIndex;
  c.SetPosition("adv_save_lagv", MenuTextIndex);
  c.MarkWritten("adv_langv");
  // With a table of 3 records the third answer makes the index 3, and the step moves to 105.
  // Before that the step stays at 104, which is why Reply returns without advancing it.
  if (MenuTextIndex >= MenuRecords(host)) {
    LogAround(host, {" Installed  ", " Установлен ", " Встановлений "}, c.Text("adv_langv"),
              {" language of menu", " язык меню корректора", " язик меню корректора"});
    host.Step() = 105;
  }
}

// --- the operator's and the administrator's passwords (105, 106)

StepRequest SettingsWriteSteps::PasswordRequest(WriteStepHost& host) {
  const uint16_t step = host.Step();
  WriteControls& c = host.Controls();
  // The list goes back to its first item only here, after the upload: MenuRequest and MenuReply
  // read the chosen item for each record, and the closing line names the language from it.
  if (step == 105) c.SetItemIndex("adv_langv", 0);
  const char* edit = step == 105 ? "adv_userpassword" : "adv_adminpasswd";
  // An empty edit means the password is to stay as it is. There is no comparison with an image, so
  // any number typed is sent.
  if (c.Text(edit).empty()) return Skip(host);
  const auto x = ReadEntryU32(c.Text(edit));
  if (!x) return Bad(host, edit);
  return Send(host, step == 105 ? 35 : 36, BytesOf(*x));
}

void SettingsWriteSteps::PasswordReply(WriteStepHost& host) {
  const uint16_t step = host.Step();
  const char* edit = step == 105 ? "adv_userpassword" : "adv_adminpasswd";
  if (step == 105)
    host.Log({" New password of Operator is installed", " Новый пароль Оператора установлен",
              " Новий пароль Оператора встановлений"});
  else
    host.Log({" New password of manager is installed", " Новый пароль администратора установлен",
              " Новий пароль адміністратора встановлений"});
  // The emptied edit also keeps the next write from sending the password again, since the request
  // skips an empty one.
  host.Controls().SetText(edit, "");
  host.Controls().MarkWritten(edit);
}

// --- the pulse counter: weight, contact, flow range, Qmin logging, stop and
// error times, anti-bounce filter (150..153, 163..165, 167)

StepRequest SettingsWriteSteps::PulseCounterRequest(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  // The & 1 keeps the index within the two modules. The request only reads the image;
  // PulseCounterReply changes it.
  const SModuleSetup_K47& counter = host.Images().SetupRam.Setup[host.ModuleIndex() & 1];
  switch (host.Step()) {
    case 150: {
      // TypeCimp decides which form of the pulse weight is written. Item 0 sends the float pulses
      // per cubic metre as variable 15; any other item sends the second edit in thousandths as
      // variable 78. The two never go out in the same step.
      if (c.ItemIndex("TypeCimp") != 0) return Thousandths(host, "adv_cimp2", counter.M3PerPulse1000, 78);
      if (c.Untouched("adv_cimp")) return Skip(host);
      const auto x = NumberOf(c, "adv_cimp");
      if (!x) return Bad(host, "adv_cimp");
      const float value = float(*x);
      // The comparison is exact, without scaling. If the image holds a NaN, it is neither less nor
      // greater than the entry, so the step is skipped.
      if (!Differs(value, counter.PulsesPerM3)) return Skip(host);
      return Send(host, 15, BytesOf(value));
    }
    case 151: return FlagItem(host, "adv_typefm", k47flags::kContactNormallyOpen, 16);
    case 152: return Thousandths(host, "adv_qmin", counter.Qmin, 17);
    case 153: return Thousandths(host, "adv_qmax", counter.Qmax, 18);
    case 163: return FlagItem(host, "adv_savelogQmin", k47flags::kQminNotLogged, 63);
    case 164: {
      if (c.Untouched("TimeQStop")) return Skip(host);
      const auto x = IntegerOf(c, "TimeQStop");
      if (!x) return Bad(host, "TimeQStop");
      const uint32_t value = uint32_t(*x);
      if (value == counter.PulseWaitTime) return Skip(host);
      return Send(host, 65, BytesOf(value));
    }
    case 165: return LowByte(host, "adv_errwait", counter.ErrorWait, 72);
    default: {  // 167
      // The frequency shown is 4096 / divisor: an untouched one would come
      // back as another divisor.
      if (c.Untouched("TimeAntiContact")) return Skip(host);
      const auto x = IntegerOf(c, "TimeAntiContact");
      if (!x) return Bad(host, "TimeAntiContact");
      const uint16_t v = uint16_t(*x);
      // The corrector stores a divisor, not the frequency: an entry of 100 gives 4096 / 100 = 40
      // in whole numbers. The zero test is made after the cut to 16 bits, so no entry can lead to
      // a division by zero, and 0 is sent as 0.
      const uint16_t value = v != 0 ? uint16_t(4096 / v) : 0;
      if (value == counter.AntiBounceDivisor) return Skip(host);
      return Send(host, 73, BytesOf(value));
    }
  }
}

void SettingsWriteSteps::PulseCounterReply(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  SModuleSetup_K47& counter = host.Images().SetupRam.Setup[host.ModuleIndex() & 1];
  switch (host.Step()) {
    case 150:
      // The caption follows the same TypeCimp choice as the request, so the line names the edit
      // whose value was sent.
      if (c.ItemIndex("TypeCimp") == 0)
        LogInstalled(host, "adv_cimp_text", "adv_cimp");
      else
        LogInstalled(host, "adv_cimp2_text", "adv_cimp2");
      // Both forms are taken from their edits whichever was sent, and both edits are marked. An
      // edit that holds no number leaves its image field alone.
      if (auto x = NumberOf(c, "adv_cimp")) counter.PulsesPerM3 = float(*x);
      if (auto x = NumberOf(c, "adv_cimp2")) counter.M3PerPulse1000 = uint32_t(Scaled(*x, 1000));
      c.MarkWritten("adv_cimp");
      c.MarkWritten("adv_cimp2");
      break;
    case 151:
      SetFlag(host, "adv_typefm", k47flags::kContactNormallyOpen);
      break;
    case 152:
      // The same scaling as in Thousandths, so the image ends up equal to the value sent and an
      // unchanged edit compares equal next time.
      counter.Qmin = uint32_t(Scaled(NumberIn(host, "adv_qmin"), 1000));
      c.MarkWritten("adv_qmin");
      break;
    case 153:
      counter.Qmax = uint32_t(Scaled(NumberIn(host, "adv_qmax"), 1000));
      c.MarkWritten("adv_qmax");
      break;
    case 163:
      host.Log({" Installed  ", " Установлен ", " Встановлений "}, c.Text("adv_savelogQmin"));
      SetFlag(host, "adv_savelogQmin", k47flags::kQminNotLogged);
      break;
    case 164:
      host.Log({" New time QStop  is installed", " Новое время остановки счетчика установлено",
                " Новий час зупинки лічільника встановлено"});
      c.MarkWritten("TimeQStop");
      break;
    case 165:
      host.Log({" New time wait error is installed", " Новое время простоя ошибки установлено",
                " Новий час раегуванная на помилку встановлено"});
      counter.ErrorWait = uint8_t(IntegerIn(host, "adv_errwait"));
      c.MarkWritten("adv_errwait");
      break;
    default:  // 167
      host.Log({" New time Time out contact is installed", " Новое антидребезга счетчика установлено",
                " Нове значення захисту контакту лічільника встановлено"});
      c.MarkWritten("TimeAntiContact");
      break;
  }
}

// --- the pressure and temperature limits and the sensor's upper pressure (154..157, 168)

StepRequest SettingsWriteSteps::LimitsRequest(WriteStepHost& host) {
  const int m = host.ModuleIndex() & 1;
  const SSetupRAM_K47& setup = host.Images().SetupRam;
  const SModuleLimits_K47& limits = setup.Limits[m];
  switch (host.Step()) {
    case 154: return ScaledFloat(host, "adv_pmin", 0, limits.Pmin, 1000, 19);
    case 155: return ScaledFloat(host, "adv_pmax", 0, limits.Pmax, 1000, 20);
    // The edits show degrees Celsius while the image and the corrector hold kelvin. Temperatures
    // are compared in hundredths, pressures in thousandths.
    case 156: return ScaledFloat(host, "adv_tmin", 273.15, limits.Tmin, 100, 21);
    case 157: return ScaledFloat(host, "adv_tmax", 273.15, limits.Tmax, 100, 22);
    default:  // 168
      // Versions are in hundredths, so this skips firmware 4.10 and below: 410 is skipped, 411 is
      // asked. The step then moves on to 169.
      if (host.FirmwareVersion() <= 410) return Skip(host);
      return ScaledFloat(host, "adv_pmax_sensor", 0, setup.PmaxSensor[m], 1000, 84);
  }
}

void SettingsWriteSteps::LimitsReply(WriteStepHost& host) {
  const int m = host.ModuleIndex() & 1;
  SSetupRAM_K47& setup = host.Images().SetupRam;
  SModuleLimits_K47& limits = setup.Limits[m];
  // The pointer is used without a null test, which holds as long as kInstalled has rows for
  // 154..157 and 168, the steps GroupOf sends here.
  const char* edit = InstalledOf(host.Step())->edit;
  const double x = NumberIn(host, edit);
  switch (host.Step()) {
    case 154: limits.Pmin = float(x); break;
    case 155: limits.Pmax = float(x); break;
    // The request's offset is applied again, so the image stays in kelvin: an edit showing 60 is
    // stored as 333.15.
    case 156: limits.Tmin = float(x + 273.15); break;
    case 157: limits.Tmax = float(x + 273.15); break;
    default: setup.PmaxSensor[m] = float(x); break;  // 168
  }
  host.Controls().MarkWritten(edit);
}

// --- the archive's contract hour and cycle (158, 159)

StepRequest SettingsWriteSteps::ArchiveHoursRequest(WriteStepHost& host) {
  const SSetupRAM_K47& setup = host.Images().SetupRam;
  // Both values are single bytes in the image, hence LowByte. The reply must make the same cut to
  // a byte when it stores them.
  if (host.Step() == 158) return LowByte(host, "adv_contract", setup.ContractHour, 25);
  return LowByte(host, "adv_cycle", setup.Cycle, 23);
}

void SettingsWriteSteps::ArchiveHoursReply(WriteStepHost& host) {
  SSetupRAM_K47& setup = host.Images().SetupRam;
  if (host.Step() == 158) {
    // Stored in the same narrowed form that the request sent, so the next comparison sees no
    // difference.
    setup.ContractHour = uint8_t(IntegerIn(host, "adv_contract"));
    host.Controls().MarkWritten("adv_contract");
  } else {
    setup.Cycle = uint8_t(IntegerIn(host, "adv_cycle"));
    host.Controls().MarkWritten("adv_cycle");
  }
}

// --- the volume presets Vw, Vs, Vc (160..162)

StepRequest SettingsWriteSteps::VolumePresetRequest(WriteStepHost& host) {
  // Three steps, one rule: a preset is sent when its edit holds text, and an empty edit moves the
  // walk on to the next.
  switch (host.Step()) {
    case 160: return VolumePreset(host, "adv_set_vk", 26);
    case 161: return VolumePreset(host, "adv_set_vw", 45);
    default: return VolumePreset(host, "adv_set_vc", 44);  // 162
  }
}

void SettingsWriteSteps::VolumePresetReply(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  // No image is updated, because the requests compare with none. Emptying the edit is what marks a
  // preset as done; the installed line has been logged by then.
  switch (host.Step()) {
    case 160:
      // An accepted working volume is written: the next write must not set
      // the meter's counter back to it.
      c.SetText("adv_set_vk", "");
      break;
    case 161:
      c.SetText("adv_set_vw", "");
      c.SetText("adv_set_vk", "");
      break;
    default:  // 162
      c.SetText("adv_set_vc", "");
      break;
  }
}

// --- the mode word from its boxes (166)

StepRequest SettingsWriteSteps::ModeWordRequest(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  const SSetupRAM_K47& setup = host.Images().SetupRam;
  // Starting from the image instead of 0 lets bits without a box through. With image 0x0021, box
  // 0x0001 cleared and box 0x0002 ticked, the loop gives 0x0022: bit 0x0020 survives.
  NewModeFlags = setup.ModeWord;
  for (uint16_t bit : kBoxedModeBits) {
    if (c.Checked(ModeBoxName(bit)))
      NewModeFlags |= bit;
    else
      NewModeFlags &= uint16_t(~bit);
  }
  // The mask comes before the comparison. If the image still holds one of these bits, the word
  // differs and is sent even though no box was changed.
  NewModeFlags &= uint16_t(~k47mode::kClearedOnWrite);
  if (NewModeFlags == setup.ModeWord) return Skip(host);
  return Send(host, 48, BytesOf(NewModeFlags));
}

void SettingsWriteSteps::ModeWordReply(WriteStepHost& host) {
  host.Log({" New setting is installed", " Новые настройки установлены", " Нова конфігурація встановлена"});
  // The word is taken from the request's own result and not built from the boxes again, so the
  // image gets exactly what was sent.
  host.Images().SetupRam.ModeWord = NewModeFlags;
}

// --- the summer and winter time switches: off until a reset (169, 170), or
// on at the next switch (171, 172)

StepRequest SettingsWriteSteps::SeasonSwitchRequest(WriteStepHost& host) {
  switch (host.Step()) {
    // 169 and 170 write the same variables, 42 and 43, as 171 and 172 do with a switch time. If
    // both boxes are ticked, the later steps replace the values sent here.
    case 169: return SeasonSwitch(host, "TimeSUMWINDisable", 42, 0xFFFFFFFFu);
    case 170: return SeasonSwitch(host, "TimeSUMWINDisable", 43, 0xFFFFFFFFu);
    default: {  // 171, 172
      const bool summer = host.Step() == 171;
      auto next = summer ? SetNextSummerTime : SetNextWinterTime;
      uint32_t t = next(host.DeviceClock(), 0);
      // A switch time already behind the device clock is of no use as the next one, so it is asked
      // for again with 1 in place of 0. A clock of 1000 and a first result of 900 lead to the
      // second call; a result of 1000 is kept.
      if (t < host.DeviceClock()) t = next(host.DeviceClock(), 1);
      // The time is worked out even if the box is not ticked; SeasonSwitch then skips the step and
      // the value goes unused.
      return SeasonSwitch(host, "SUMWINEnabled", summer ? 42 : 43, t);
    }
  }
}

void SettingsWriteSteps::SeasonSwitchReply(WriteStepHost& host) {
  // Only the log is written here. The boxes must stay ticked, because 169 and 170 share one and
  // 171 and 172 the other: clearing a box at the first answer would make its second step skip.
  switch (host.Step()) {
    case 169:
      host.Log({" time autocorrect disable ",
                " автоматический  переход на летнее время отключен, до системного сброса",
                " автоматический  переход на летнее время отключен, до системного сброса"});
      break;
    case 170:
      host.Log({" time autocorrect disable ",
                " автоматический  переход на зимнее время отключен, до системного сброса",
                " автоматический  переход на зимнее время отключен, до системного сброса"});
      break;
    case 171:
      host.Log({" time autocorrect enable ", " автоматический  переход на летнее время включен ",
                " автоматический  переход на летнее время включен "});
      break;
    default:  // 172
      host.Log({" time autocorrect enable ", " автоматический  переход на зимнее время включен ",
                " автоматический  переход на зимнее время включен "});
      break;
  }
}

// --- the end (173): the switches' boxes cleared, the button up, the write's line

StepRequest SettingsWriteSteps::EndRequest(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  // The steps that read these boxes are all past, so they can be cleared now. Left ticked, they
  // would send the switches again with the next write.
  for (const char* box : {"TimeSUMWINDisable", "SUMWINEnabled"}) {
    c.SetChecked(box, false);
    c.SetEnabled(box, false);
  }
  host.ReleaseWriteButton();
  // LogEnd is handed over to be called by the host and not run here. It reads the tally and then
  // resets it, so nothing after it can count on this write's figures.
  host.WhenLineLets(LogEnd);
  // The step stays at 173 and no answer is awaited; Reply ignores one that arrives in this group.
  return StepRequest::kNone;
}

}  // namespace setupdesk
