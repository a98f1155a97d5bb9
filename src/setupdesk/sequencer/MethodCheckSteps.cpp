/*
 * Runs the check as two exchanges. Step 200 packs three typed numbers into one variable, and its
 * accepted answer moves the step to 201, whose request reads the results back from flash. Request
 * chooses by the host's step and Reply advances it, so each answer must be handled before the next
 * request is built. Reply leaves the step at 202, which this class does not own.
 */
#include "setupdesk/sequencer/MethodCheckSteps.h"

#include <cstring>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/Convert.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk {

using namespace writes;

namespace {

// The corrector's method-check record: 12 bytes of its own, then the results.
struct SVerificationResult_K47 {
  uint8_t Unused0[12];
  float Vc;
  float K;
  float Cf;
};
// The answer's bytes are copied straight over this struct, so a changed field or added padding
// would shift the results.
static_assert(sizeof(SVerificationResult_K47) == 24);

}  // namespace

StepRequest MethodCheckSteps::Request(WriteStepHost& host) {
  WriteControls& c = host.Controls();
  if (host.Step() == 200) {
    Value value;
    for (const char* edit : {"adv_test_t", "adv_test_p", "adv_test_v"}) {
      const auto x = NumberOf(c, edit);
      // A bad number returns before the send, so a partial set never leaves.
      if (!x) return StopOnBadNumber(host, edit, edit);
      const Value f = BytesOf(float(*x));
      value.insert(value.end(), f.begin(), f.end());
    }
    SendVariable(host, 104, value);
    return StepRequest::kSent;
  }
  // The mask keeps the index to 0 or 1: module 1 reads at 10088 + 24 = 10112, plus FlashBase.
  host.ReadFlash(FlashBase + ResultAddress(host.ModuleIndex() & 1), 24);
  return StepRequest::kSent;
}

void MethodCheckSteps::Reply(WriteStepHost& host, int length, const uint8_t* data) {
  uint16_t& step = host.Step();
  WriteControls& c = host.Controls();
  if (step == 200) {
    if (length < 1 || data[0] != 0xFF) {
      host.ErrorMessage();
      return;
    }
    host.Log({" function of check of method is executed", " функция поверки метода выполнена",
              " Функція повірки методу виконана"});
    step = 201;
    return;
  }
  // Moved on before the length test, so a short answer leaves the shown results alone and does not
  // repeat the read.
  step = 202;
  if (length < int(sizeof(SVerificationResult_K47))) return;
  SVerificationResult_K47 r;
  std::memcpy(&r, data, sizeof r);
  c.SetText("adv_test_k", platform::FloatToStrFixed(r.K, 8, 7));
  c.SetText("adv_test_cf", platform::FloatToStrFixed(r.Cf, 10, 6));
  c.SetText("adv_test_vc", platform::FloatToStrFixed(r.Vc, 10, 4));
  if (c.Text("adv_test_v_etalon").empty()) return;
  const auto reference = NumberOf(c, "adv_test_v_etalon");
  if (!reference) return;
  // A reference of 0 gives no deviation to show.
  if (*reference == 0) {
    c.SetText("adv_test_pogr", "");
    return;
  }
  // Percent of the reference: 100 against a Vc of 99 shows 1.
  c.SetText("adv_test_pogr", platform::FloatToStrFixed((*reference - r.Vc) / *reference * 100, 10, 4));
}

}  // namespace setupdesk
