#pragma once
// TZerEdeQZ_K470701: a K47 corrector of the older generation (07.01) read
// directly. Its records are read with the common RAM and large-flash reads,
// and every answer is the bytes its read asked (the common commands' table,
// AnswerTable.h): the frames name no command, so a good frame of another
// length on the line (the late answer of an earlier read of another size,
// the identification's 14 bytes) is another request's answer, and the
// protocol does not take it for this read's.
#include "link/protocol/ZerEdeQZ.h"

class TZerEdeQZ_K470701 : public TZerEdeQZ {
 public:
  explicit TZerEdeQZ_K470701(void* Owner = nullptr);
};
