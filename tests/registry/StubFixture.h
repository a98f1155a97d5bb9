#pragma once
// Points the stub libraries' control folder at a fresh temporary folder for
// one test, and finds the stubs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <string>

#include "stubs/StubControl.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

class StubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SUITE_STUB_DIR", control_.Path().c_str(), 1);
    testsupport::DialogRecorder::Instance().Clear();
  }
  void TearDown() override { unsetenv("SUITE_STUB_DIR"); }

  static std::string StubFolder() { return SUITE_STUB_LIB_DIR; }
  static void RunPosted() { QCoreApplication::processEvents(); }

  testsupport::TempDir control_;
};

// Records what reaches a completion pair.
struct ResultSink {
  std::vector<int> codes;
  static void Hit(void* context, std::uint8_t code) {
    static_cast<ResultSink*>(context)->codes.push_back(code);
  }
  TDllResultEvent Pair() { return TDllResultEvent{&ResultSink::Hit, this}; }
};
