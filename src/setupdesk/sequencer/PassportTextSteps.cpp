/*
 * Writes the passport texts and the nominal diameter, one field per step from 1050 to 1055.
 * Request sends the field of the current step, and Reply notes it as written and advances the step
 * once the corrector accepts it. A later step sends nothing and only closes the write with a log
 * line.
 */
#include "setupdesk/sequencer/PassportTextSteps.h"

#include "platform/Cp1251.h"
#include "setupdesk/sequencer/StepValues.h"
#include "setupdesk/texts/TextRecord.h"

namespace setupdesk {

using namespace writes;

namespace {

// Ties an edit to its text field. A row's position is its step less 1050, so reordering the table
// changes what each step sends, and a new row needs the step bounds below moved as well.
struct PassportEdit {
  const char* edit;
  PassportTextField field;
  Text3 name;  // what a stopped write calls it
};
// Steps 1050 to 1054 in order.
constexpr PassportEdit kEdits[] = {
    {"adv_counter_str", kGasMeterTypeText, {"gas meter type", "тип счётчика газа", "тип лічильника газу"}},
    {"adv_boss_str", kSupplierRepText, {"supplier's representative", "представитель поставщика", "представник постачальника"}},
    {"adv_user_str", kConsumerRepText, {"consumer's representative", "представитель потребителя", "представник споживача"}},
    {"adv_name_object_str", kEnterpriseNameText, {"enterprise", "предприятие", "підприємство"}},
    {"adv_addr_object_str", kInstallationAddressText, {"installation address", "адрес установки", "адреса встановлення"}},
};
constexpr Text3 kNominalDiameterName{"nominal diameter DN", "условный диаметр DN", "умовний діаметр DN"};
constexpr uint8_t kNominalDiameterVariable = 55;

}  // namespace

StepRequest PassportTextSteps::Request(WriteStepHost& host) {
  uint16_t& step = host.Step();
  WriteControls& c = host.Controls();
  if (step <= 1055) TrackWrite(host);
  if (step <= 1054) {
    // Step 1052, for example, takes row 2, the consumer's representative.
    const PassportEdit& e = kEdits[step - 1050];
    SendVariable(host, kTextRecordVariable, PassportTextValue(e.field, platform::ToCp1251(c.Text(e.edit))));
    return StepRequest::kSent;
  }
  if (step == 1055) {
    const auto dn = IntegerOf(c, "adv_dn_set");
    if (!dn) return StopOnBadNumber(host, "adv_dn_set_text", "adv_dn_set");
    SendVariable(host, kNominalDiameterVariable, BytesOf(int16_t(*dn)));
    return StepRequest::kSent;
  }
  // The closing work is handed to the host rather than done here. It captures nothing and uses the
  // host it is given, so it does not depend on this call's locals.
  host.WhenLineLets([](WriteStepHost& end) {
    end.Log({" STR data write - OK ", " Описание записано ", " Опис записано "});
    // Whole: nothing is left to say of it.
    end.Tally() = SettingsWriteTally{};
  });
  return StepRequest::kNone;
}

void PassportTextSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  // The closing step has no field to confirm.
  if (host.Step() > 1055) return;
  if (length < 1 || data[0] != 0xFF) {
    host.ErrorMessage();
    return;
  }
  // Noted before the step advances, or the next field would be named as written.
  NoteWritten(host, Field(host, host.Step()));
  ++host.Step();
}

std::string PassportTextSteps::Field(WriteStepHost& host, uint16_t step) {
  // Keeps the table index in range; other steps give an empty name.
  if (step < 1050 || step > 1055) return std::string();
  return InLanguage(step <= 1054 ? kEdits[step - 1050].name : kNominalDiameterName, uint16_t(host.Language()));
}

}  // namespace setupdesk
