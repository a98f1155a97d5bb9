/*
 * Runs connection dialogs against simulated instruments and reads back what reached them from each
 * line's log. Line() must fill a slot before Settle(), SlotLink() or PortName() uses it, since
 * they dereference the slot unchecked. Settle() pushes a marker through the same link as the
 * requests, and Requests() leaves markers out of its result.
 */
#include "netdesk/ConnectFixture.h"

#include <cstdlib>

#include "platform/Clock.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "platform/TestSeams.h"
#include "stubs/StubControl.h"

namespace netdesk_test {

namespace {
// A good frame to an address and with a code no test uses.
constexpr uint8_t kMarkerAddress = 250;
constexpr uint8_t kMarkerCode = 0x7E;

bool IsMarker(const sim::Bytes& f) { return f.size() == 6 && f[0] == kMarkerAddress && f[2] == kMarkerCode; }

bool IsGoodFrame(const sim::LogEntry& e) {
  return e.direction == sim::LogEntry::kFromMaster || e.direction == sim::LogEntry::kOtherAddress;
}
}  // namespace

void ConnectFixture::SetUp() {
  DeskFixture::SetUp();
  platform::SetTimeScale(0.05);
  setenv("SUITE_STUB_DIR", stubControl_.Path().c_str(), 1);
}

void ConnectFixture::TearDown() {
  // Links close while their pseudo-terminals still exist; the link objects themselves live on
  // until the fixture is destroyed.
  for (auto& link : links_)
    if (link) link->SetOpen(false);
  for (auto& line : lines_) line.reset();
  unsetenv("SUITE_STUB_DIR");
  platform::SetTimeScale(1.0);
  DeskFixture::TearDown();
}

sim::PtyDevice& ConnectFixture::Line(std::shared_ptr<sim::InstrumentModel> model, int slot, bool echo) {
  // A new line on a slot keeps the slot's link (dialogs hold on to it).
  if (links_[slot]) links_[slot]->SetOpen(false);
  else links_[slot] = std::make_unique<TNewDevCom>();
  lines_[slot] = std::make_unique<sim::PtyDevice>(std::move(model));
  lines_[slot]->Slave().SetEcho(echo);
  links_[slot]->SetCommNet(lines_[slot]->Path());
  links_[slot]->SetOpen(true);
  links_[slot]->SetDTR(true);
  // ports_ only borrows the link, links_ owns it. Reusing a slot keeps the same object, so this
  // pointer stays valid.
  ports_[slot] = links_[slot].get();
  return *lines_[slot];
}

bool ConnectFixture::WaitFor(const std::function<bool()>& cond, int ms) {
  return testsupport::WaitUntil(cond, ms);
}

// The connection captures this without a context object, so the dialog must not finish after the
// fixture is gone.
void ConnectFixture::WatchClose(QDialog& dialog) {
  QObject::connect(&dialog, &QDialog::finished, [this](int r) { closings_.push_back(r); });
}

std::vector<sim::Request> ConnectFixture::Requests(sim::PtyDevice& line) const {
  std::vector<sim::Request> out;
  for (const sim::LogEntry& e : line.Slave().Log()) {
    if (!IsGoodFrame(e)) continue;
    const sim::Bytes& f = e.bytes;
    if (f.size() < 6 || IsMarker(f)) continue;
    sim::Request r;
    r.destination = f[0];
    r.code = f[2];
    // Parameters lie between the code and the last three bytes, source and two sum bytes. An
    // 8-byte frame yields f[3] and f[4], with the source in f[5]; a 6-byte one yields none.
    r.params.assign(f.begin() + 3, f.end() - 3);
    r.source = f[f.size() - 3];
    r.frame = f;
    out.push_back(r);
  }
  return out;
}

void ConnectFixture::Settle(int slot) {
  sim::PtyDevice& line = *lines_[slot];
  auto markers = [&line] {
    size_t n = 0;
    for (const sim::LogEntry& e : line.Slave().Log()) n += IsGoodFrame(e) && IsMarker(e.bytes);
    return n;
  };
  // Counted before sending, so markers left by earlier calls cannot end the wait.
  const size_t before = markers();
  uint8_t frame[6] = {kMarkerAddress, 1, kMarkerCode, 240, 0, 0};
  // The sum goes low byte first: 250 + 1 + 126 + 240 = 617, sent as 105 then 2 (2 * 256 + 105).
  const uint16_t sum = static_cast<uint16_t>(frame[0] + frame[1] + frame[2] + frame[3]);
  frame[4] = static_cast<uint8_t>(sum & 0xFF);
  frame[5] = static_cast<uint8_t>(sum >> 8);
  links_[slot]->Transmit_Packed(frame, sizeof frame);
  EXPECT_TRUE(WaitFor([&] { return markers() > before; })) << "the line's marker never arrived";
}

std::vector<std::string> ConnectFixture::Boxes() { return testsupport::DialogRecorder::Instance().Texts(); }

std::vector<std::string> ConnectFixture::StubCalls(const std::string& library) { return stubs::Calls(library); }

std::string ConnectFixture::RealLibFolder() {
  const char* built = std::getenv("SUITE_LIB_DIR");
  return built && *built ? built : NETDESK_TEST_LIB_DIR;
}

}  // namespace netdesk_test
