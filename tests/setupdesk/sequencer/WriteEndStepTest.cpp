// The passport page's write ends at its end step, 1056, which sends nothing
// and keeps the step, as the settings write's end (173) keeps its own: the
// step that stays names no exchange under way. Every entry sets its own
// first step and an answer with no request out is dropped, so nothing waits
// on it: after the write, a read of the corrector, a write of another page
// (the clock, which reads the corrector again once it is taken) and the page
// written again each run whole, and nothing of the earlier write is said
// again or said stopped.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "setupdesk/sequencer/SequencerFixture.h"
#include "setupdesk/sequencer/WriteStepsFixture.h"

namespace {

const std::string kTextsWritten = " Описание записано ";
const std::string kClockWritten = " Новое время успешно записано.";

struct WriteEndStep : seqtest::Sequencer {
  linktest::DrivenClock clock;
  writetest::Screen screen;

  WriteEndStep() {
    ReadFirmware4xxCorrector(1000);
    view.texts["passwdText"] = "12345";
    view.controls = &screen;
    screen.texts = {{"adv_counter_str", "G25"},     {"adv_boss_str", "Иванов"},
                    {"adv_user_str", "Петров"},      {"adv_name_object_str", "Горгаз"},
                    {"adv_addr_object_str", "Ленина, 1"}, {"adv_dn_set", "80"}};
    clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
  }
  bool RunOut() {
    return clock.RunUntilIdle([&] { return linktest::LineSettled(link, *device); }, 600000, 60000);
  }
  void Start(uint16_t step) {
    state.ExchangeStep = step;
    seq->Begin();
  }
  // The corrector's accepted writes of a variable.
  size_t Accepted(uint8_t variable) {
    size_t n = 0;
    model->Change([&] {
      n = size_t(std::count_if(model->Commands.begin(), model->Commands.end(),
                               [&](const auto& c) { return c.accepted && c.variable == variable; }));
    });
    return n;
  }
  // Lines said of a write or an exchange that did not end well.
  size_t Faults() const {
    size_t n = 0;
    for (const std::string& l : view.log)
      n += l.find("остановлен") != std::string::npos || l.rfind(" Нет доступа", 0) == 0 ||
           l.rfind(" Неверный ответ", 0) == 0;
    return n;
  }
};

TEST_F(WriteEndStep, AReadAndOtherWritesAfterThePassportWriteRunWhole) {
  Start(1050);
  ASSERT_TRUE(RunOut()) << LogText();
  ASSERT_EQ(state.ExchangeStep, 1056) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 1u) << LogText();
  EXPECT_EQ(Accepted(248), 5u);
  EXPECT_EQ(Accepted(55), 1u);

  // A read of the corrector, to its display.
  seq->adv_reloadClick();
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(state.ExchangeStep, 0xFFFF) << LogText();
  EXPECT_EQ(view.viewCurrentData, 1) << LogText();

  // The settings page's clock, taken, then the read it starts.
  state.DeviceClock = 800000000;
  state.CorrectedClock = 800000300;
  Start(1150);
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(Said(kClockWritten), 1u) << LogText();
  EXPECT_EQ(Accepted(51), 1u);
  EXPECT_EQ(view.viewCurrentData, 2) << LogText();
  EXPECT_EQ(state.ExchangeStep, 0xFFFF) << LogText();

  // The passport page written again: every text and DN once more.
  screen.texts["adv_counter_str"] = "G40";
  Start(1050);
  ASSERT_TRUE(RunOut()) << LogText();
  EXPECT_EQ(state.ExchangeStep, 1056) << LogText();
  EXPECT_EQ(Said(kTextsWritten), 2u) << LogText();
  EXPECT_EQ(Accepted(248), 10u);
  EXPECT_EQ(Accepted(55), 2u);
  model->Change([&] {
    EXPECT_EQ(model->TextRecords[254].at(2), 'G');
    EXPECT_EQ(model->TextRecords[254].at(3), '4');
  });

  EXPECT_EQ(Faults(), 0u) << LogText();
  EXPECT_EQ(view.status, "") << LogText();
}

}  // namespace
