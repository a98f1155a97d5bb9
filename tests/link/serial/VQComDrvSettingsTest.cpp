// Settings, control-block flag words, converters and closed-port errors of
// the serial driver (no device needed).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "link/serial/VQComDrv.h"

namespace {

// Checks the serial component without a device: property defaults and setters, the flag word built
// from them, the errors raised while the port is closed or cannot open, and the text and number
// converters. The tests drive the base component through an empty subclass, and each builds its
// own instance, so no settings carry over between tests. Tables of cases pair inputs with exact
// expected words or messages, which makes the Russian and English error texts part of the tested
// contract.
class TTestComm : public TVQCustomComm {};

TEST(CommSettings, FreshComponentHoldsItsInitialValues) {
  TTestComm c;
  EXPECT_EQ(c.DeviceName(), "COM1");
  EXPECT_EQ(c.BaudRate(), br9600);
  EXPECT_EQ(c.BaudValue(), 9600u);
  EXPECT_EQ(c.DataControl()->DataBits(), db8);
  EXPECT_EQ(c.DataControl()->Parity(), paOdd);
  EXPECT_EQ(c.DataControl()->StopBits(), sb1);
  EXPECT_EQ(c.FlowControl(), fcNone);
  EXPECT_EQ(c.Buffers()->InputSize(), 2048);
  EXPECT_EQ(c.Buffers()->OutputSize(), 2048);
  EXPECT_EQ(c.Buffers()->InputTimeout(), 500);
  EXPECT_EQ(c.Buffers()->OutputTimeout(), 500);
  EXPECT_EQ(c.Buffers()->GetSize(2), 65535);
  const char chars[] = {17, 19, 0, 0, 10};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.EventChars()->GetChar(i), chars[i]) << i;
  EXPECT_EQ(c.MonitorEvents, (TDeviceEvents{deChar, deFlag, deOutEmpty}));
  EXPECT_TRUE(c.Synchronize());
  EXPECT_TRUE(c.Options().Empty());
  EXPECT_FALSE(c.GetOpened());
  // A component that was never opened reports itself locked, and this query answers without
  // raising, unlike the operations that need an open port.
  EXPECT_TRUE(c.GetLocked());
}

TEST(CommSettings, WritersFollowTheirRules) {
  TTestComm c;
  c.SetBaudValue(12345);  // only with brCustom
  EXPECT_EQ(c.BaudValue(), 9600u);
  c.SetBaudRate(br4800);
  // Choosing a listed rate also replaces the numeric value, so a custom number has to be written
  // after brCustom is selected.
  EXPECT_EQ(c.BaudValue(), 4800u);
  c.SetBaudRate(brCustom);
  c.SetBaudValue(12345);
  EXPECT_EQ(c.BaudValue(), 12345u);

  c.SetFlowControl(fcCTS);
  EXPECT_EQ(c.CTSSettings(), fsToggle);
  EXPECT_EQ(c.DTRSettings(), fsDisable);
  c.SetCTSSettings(fsEnable);  // ignored outside fcCustom
  EXPECT_EQ(c.CTSSettings(), fsToggle);
  c.SetFlowControl(fcDTR);
  // Each preset rewrites both line settings: moving from fcCTS to fcDTR turns CTS from fsToggle
  // back to fsDisable.
  EXPECT_EQ(c.CTSSettings(), fsDisable);
  EXPECT_EQ(c.DTRSettings(), fsToggle);
  c.SetFlowControl(fcCustom);  // keeps both
  EXPECT_EQ(c.DTRSettings(), fsToggle);
  c.SetFlowControl(fcSoftware);
  EXPECT_EQ(c.DTRSettings(), fsDisable);

  c.Buffers()->SetInputSize(100);
  c.Buffers()->SetOutputSize(10000);
  // Sizes are adjusted, not stored as given: 100 goes up to 128 while 10000 comes down to 8192, so
  // callers must read back the effective size.
  EXPECT_EQ(c.Buffers()->InputSize(), 128);
  EXPECT_EQ(c.Buffers()->OutputSize(), 8192);

  // Each group gets one value that differs from its default (paSpace against paOdd, 77 against
  // 500), so a setter that did nothing would fail the checks.
  TTestComm src;
  src.DataControl()->SetParity(paSpace);
  src.Buffers()->SetInputTimeout(77);
  src.EventChars()->SetEventChar('#');
  c.SetDataControl(*src.DataControl());
  c.SetBuffers(*src.Buffers());
  c.SetEventChars(*src.EventChars());
  EXPECT_EQ(c.DataControl()->Parity(), paSpace);
  EXPECT_EQ(c.Buffers()->InputTimeout(), 77);
  EXPECT_EQ(c.EventChars()->EventChar(), '#');
}

struct FlagCase {
  TFlowControl flow;
  TFlowSettings cts, dtr;
  TCommOptions options;
  uint32_t word;
};

// Options and flow settings are OR-ed into one word. For example, coLeaveDTROpen alone gives
// 0x0010, a bit that fcDTR's 0x0039 already contains, so adding the option there changes nothing.
// The last row sets six options and expects exactly six bits.
TEST(CommSettings, ControlBlockFlagWords) {
  const FlagCase cases[] = {
      {fcNone, fsDisable, fsDisable, {}, 0x0000},
      {fcCTS, fsDisable, fsDisable, {}, 0x3005},
      {fcDTR, fsDisable, fsDisable, {}, 0x0039},
      {fcSoftware, fsDisable, fsDisable, {}, 0x0301},
      {fcCustom, fsDisable, fsDisable, {}, 0x0001},
      {fcCustom, fsHandshake, fsEnable, {}, 0x201D},
      {fcCustom, fsToggle, fsDisable, {}, 0x3005},
      {fcNone, fsDisable, fsDisable, {coLeaveDTROpen}, 0x0010},
      {fcDTR, fsDisable, fsDisable, {coLeaveDTROpen}, 0x0039},  // already set
      {fcNone, fsDisable, fsDisable,
       {coParityCheck, coDSRSensitivity, coErrorChar, coDiscardNull, coAbortOnError,
        coTXContinueOnXOff},
       0x4CC2},
  };
  for (const auto& k : cases) {
    TTestComm c;
    // The flow mode must come first, because the two setters below count only under fcCustom. The
    // fcCTS row passes fsDisable and still expects 0x3005, the same word as custom fsToggle.
    c.SetFlowControl(k.flow);
    c.SetCTSSettings(k.cts);
    c.SetDTRSettings(k.dtr);
    c.SetOptions(k.options);
    EXPECT_EQ(c.BuildFlags(), k.word) << "flow " << k.flow << " cts " << k.cts << " dtr " << k.dtr;
  }
}

TEST(CommSettings, ClosedPortOperationsRaiseCodeOne) {
  TTestComm c;
  // Returns the raised code, or -1 when nothing was thrown, so a silent success also fails the
  // comparison with 1. The message is checked here for every call. Both returns must have the same
  // type, since the lambda's return type is deduced.
  auto code = [](auto fn) {
    try {
      fn();
    } catch (const EVQDeviceError& e) {
      EXPECT_STREQ(e.what(), "Устройство не открыто.");
      return e.ErrorCode;
    }
    return -1;
  };
  EXPECT_EQ(code([&] { c.CloseDevice(); }), 1);
  EXPECT_EQ(code([&] { c.ToggleDTR(brSet); }), 1);
  EXPECT_EQ(code([&] { c.GetCount(0); }), 1);
  EXPECT_EQ(code([&] { c.PurgeIn(); }), 1);
  EXPECT_EQ(code([&] { c.BeginUpdate(); }), 1);
  EXPECT_EQ(code([&] { c.SendByte(1); }), 1);
  uint8_t b;
  EXPECT_EQ(code([&] { c.ReadByte(b); }), 1);
  // The receive counter is readable on a closed port; an exception here would fail the test.
  EXPECT_EQ(c.GetTotalReceived(), 0u);
}

TEST(CommSettings, OpeningAMissingDeviceFailsAndStaysClosed) {
  TTestComm c;
  c.SetDeviceName("/nonexistent/tty");
  try {
    c.OpenDevice();
    FAIL();
  } catch (const EVQDeviceError& e) {
    EXPECT_EQ(e.ErrorCode, 65535);
    EXPECT_STREQ(e.what(), "Не возможно открыть устройство /nonexistent/tty");
  }
  // A failed open must leave no half-open state behind.
  EXPECT_FALSE(c.GetOpened());
}

// No Windows code on this system: the system's own text for its error, and
// nothing added when there is no error number.
TEST(CommSettings, SystemErrorFormAddsTheSystemsDescription) {
  struct Case { const char* msg; int code; int sysError; std::string said; };
  // The expected text is built with strerror at run time, so it follows the wording of the system
  // the test runs on.
  for (const Case& c : {Case{"Не способен считать из порта.", 10, EIO, "Не способен считать из порта. (" + std::string(strerror(EIO)) + ")"},
                        Case{"Не способен записать в порт.", 11, EBADF, "Не способен записать в порт. (" + std::string(strerror(EBADF)) + ")"},
                        Case{"Не способен записать в порт.", 11, 0, "Не способен записать в порт."}}) {
    SCOPED_TRACE(c.said);
    try {
      VQCommWin32Error(c.msg, c.code, c.sysError);
      FAIL();
    } catch (const EVQDeviceError& e) {
      EXPECT_EQ(e.ErrorCode, c.code);
      EXPECT_EQ(std::string(e.what()), c.said);
      EXPECT_EQ(std::string(e.what()).find("Win32"), std::string::npos);
    }
  }
  // With no third argument the function takes the error number from errno, so nothing that could
  // overwrite errno may stand between this line and the call.
  errno = EIO;
  try {
    VQCommWin32Error("Не способен записать в порт.", 11);
    FAIL();
  } catch (const EVQDeviceError& e) {
    EXPECT_EQ(std::string(e.what()), "Не способен записать в порт. (" + std::string(strerror(EIO)) + ")");
  }
}

// The expected values fit ten bits per character, in milliseconds, rounded, plus one. For 9600
// baud and 20 characters, 200000 / 9600 is 20.83, rounded to 21, giving 22. Rounding halves
// upwards would turn the 2.5 case into 4 instead of 3.
TEST(CommConverters, RXTimeout) {
  EXPECT_EQ(GetRXTimeout(9600, 20), 22u);
  EXPECT_EQ(GetRXTimeout(4800, 1), 3u);
  EXPECT_EQ(GetRXTimeout(115200, 20), 3u);
  EXPECT_EQ(GetRXTimeout(10000, 25), 26u);   // 25 exactly
  EXPECT_EQ(GetRXTimeout(20000, 5), 3u);     // 2.5 rounds to even
  EXPECT_EQ(GetRXTimeout(20000, 7), 5u);     // 3.5 rounds to even
}

TEST(CommConverters, TextsBothWays) {
  EXPECT_EQ(StrToBaudRate("9600"), br9600);
  // A number outside the listed rates is accepted as brCustom; only text that is no number raises.
  EXPECT_EQ(StrToBaudRate("12345"), brCustom);
  EXPECT_EQ(BaudRateToStr(br256000), "256000");
  // brCustom has no text of its own, and the empty result cannot be converted back, since
  // StrToBaudRate raises on an empty string.
  EXPECT_EQ(BaudRateToStr(brCustom), "");
  EXPECT_EQ(StrToParity("odd"), paOdd);
  EXPECT_EQ(StrToParity("SPACE"), paSpace);
  EXPECT_EQ(ParityToStr(paMark), "Mark");
  EXPECT_EQ(StrToStopBits("1.5"), sb1p5);
  EXPECT_EQ(StopBitsToStr(sb2), "2");
  // An enum value out of range gives an empty string, not an exception.
  EXPECT_EQ(StopBitsToStr(static_cast<TStopBits>(7)), "");
  EXPECT_EQ(StrToFlowControl("xon/xoff"), fcSoftware);
  EXPECT_EQ(FlowControlToStr(fcDTR), "DTR/DSR");
  EXPECT_EQ(CharToDataBits('7'), db7);
  EXPECT_EQ(DataBitsToChar(db4), '4');
}

// Matching ignores case but is otherwise exact: "1.5" converts, while "1.50" and "1.5 " with its
// trailing space are refused. The message quotes the input unchanged.
TEST(CommConverters, BadTextsRaiseConversionErrors) {
  struct Case {
    std::function<void()> fn;
    const char* text;
  };
  const Case cases[] = {
      {[] { StrToBaudRate(""); }, "'' is not a valid baud rate value."},
      {[] { StrToBaudRate("96a0"); }, "'96a0' is not a valid baud rate value."},
      {[] { StrToStopBits("1.50"); }, "'1.50' is not a valid stop bits value."},
      {[] { StrToStopBits("1.5 "); }, "'1.5 ' is not a valid stop bits value."},
      {[] { CharToDataBits('9'); }, "'9' is not a valid data bits value."},
      {[] { StrToParity("Parity"); }, "'Parity' is not a valid parity value."},
      {[] { StrToFlowControl("Custom"); }, "'Custom' is not a valid flow control value."},
  };
  for (const auto& k : cases) {
    try {
      k.fn();
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the first one
      // that does not raise.
      ADD_FAILURE() << k.text;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), k.text);
    }
  }
}

}  // namespace
