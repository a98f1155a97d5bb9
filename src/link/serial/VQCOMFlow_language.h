#pragma once
// Caption texts of the port-setup dialog.
#include <cstdint>

enum TMes : int32_t {
  vqMesNil, vqMesSetup, vqMesSpeed, vqMesDataBits, vqMesStopBits, vqMesParity, vqMesFlowControl
};

// 0 at start; nothing in the suite changes it. Only language 0 has texts.
extern int32_t CurrentLanguage;

// Static text of id (UTF-8); "" for another language or an id out of range.
const char* GetVQMespChar(TMes id);
