// Test main: a QApplication on the offscreen platform, the dialog recorder
// installed, then GoogleTest.
#include <QApplication>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/DialogRecorder.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleMock(&argc, argv);
  QApplication app(argc, argv);
  testsupport::DialogRecorder::Instance().Install();
  return RUN_ALL_TESTS();
}
