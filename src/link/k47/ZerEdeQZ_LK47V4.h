#pragma once
// TZerEdeQZ_LK47V4: an adapter holding K47 V4 correctors (its modules).
// The adapter keeps a copy of each corrector's memory in its own flash, as a
// module image at the module's pFlash (layout in ModuleInfoRAM.h); this
// class asks the module count and each module's information, and reads the
// pointer blocks, information blocks, logs and current data from the images
// with the records of the direct variant.
//
// The caller fills pFlash and WorkLOGinFlash before any log read: counters
// and ring addresses from the adapter's pointer block, ring sizes and Word0
// from the corrector's, CountDayErr equal to CountDay. Ring addresses are
// taken relative to pFlash.
#include <cstdint>
#include <functional>

#include "link/k47/K47v4AnswerSteps.h"
#include "link/k47/K47v4CurrentData.h"
#include "link/k47/K47v4Reads.h"
#include "link/k47/K47v4Records.h"
#include "link/k47/ModuleInfoAnew.h"
#include "link/protocol/ModuleInfoRAM.h"
#include "link/protocol/ZerEdeQZ.h"

class QWidget;

class TZerEdeQZ_LK47V4 : public TZerEdeQZ, public TK47v4AnswerSteps<TZerEdeQZ_LK47V4> {
 public:
  explicit TZerEdeQZ_LK47V4(void* Owner = nullptr);
  ~TZerEdeQZ_LK47V4() override;

  // --- events (no per-record events through an adapter) ---
  TK47LogEvent<STEMPHoureInFlash_K47v4xx> OnReadLOGHour;
  TK47LogEvent<STEMPDayInFlash_K47v4xx> OnReadLOGDay;
  TK47LogEvent<STEMPDayERRORSInFlash_K47v4xx> OnReadLOGDayErr;
  TK47LogEvent<STEMPDayInFlash_K47v4xx> OnReadLOGMonth;
  std::function<void(SCurrentData* pCurrentDataLog)> OnCurrentData;
  TK47LogEvent<SFormatError_K47v4xx> OnReadLOGError;
  TK47LogEvent<SFormatEdit_K47v4xx> OnReadLOGEdit;
  std::function<void(SF149_K47v4xx* pInfo1)> OnReadInfo1;
  std::function<void(SDeviceInfo_K47v4xx* pInfo)> OnReadInfo;
  std::function<void(SModuleInfoRAM* pModuleInfoRAM)> OnModuleInfoRAM;
  std::function<void(SLOGinFlash_K47v4xx* pLOGinFlash)> OnPointerLogInAdapter;
  std::function<void(SLOGinFlash_K47v4xx* pLOGinFlash)> OnPointerLOGinFlash;

  // --- operations ---
  // Module count (command 0x80): the base OnReceiveModuleCounter gets the
  // count byte as a signed number (0xFF is -1). The answer carries no sum
  // that is tested, so callers bound the count before they walk.
  void ReadModuleCouter();
  // Information of module Module of the adapter (command 0x81), 20 bytes.
  void GetModuleInfoRAM(uint8_t Module);
  // The adapter's pointer block of the image at Base (Base + 0, 92 bytes).
  void GetFPointerLogInAdapter(uint32_t Base);
  // The corrector's own pointer block as copied (Base + 92, 92 bytes).
  void GetFPointerLOGinFlash(uint32_t Base);
  // The RAM information block's copy: Base + 762, 256 bytes in three pieces.
  void GetK47Info1(uint32_t Base);
  // Device information block of Module (0 or 1, else nothing is sent) at
  // Base + 3118 + 372 x Module.
  void GetK47Info(int Module, uint32_t Base);
  // Log reads on WorkLOGinFlash, rings at pFlash + the block's addresses.
  void GetK47LogHour(unsigned Module, unsigned Last, int Count);
  void GetK47LogDay(unsigned Module, unsigned Last, int Count);
  void GetK47LogMonth(unsigned Module, unsigned Last, int Count);
  void GetK47LogUser(unsigned Module, unsigned Last, int Count);
  void GetK47LogError(unsigned Module, unsigned Last, int Count);
  void GetK47LogEdit(unsigned Module, unsigned Last, int Count);
  // Current data of measuring module Module from the image at Base.
  void GetCurrentLog(int Module, uint32_t Base);

  // Answer steps of the two pointer-block reads (the others and
  // TransfCurrent come from TK47v4AnswerSteps).
  void ReceivedFPointerLoginFlash(int16_t Length, char* Buffer) { Piece(Length, Buffer); }
  void ReceivedFPointerLOGinFlash(int16_t Length, char* Buffer) { Piece(Length, Buffer); }

  uint32_t pFlash = 0;
  SLOGinFlash_K47v4xx WorkLOGinFlash{};
  QWidget* StatusControl = nullptr;

  // Last results.
  const SModuleInfoRAM& ModuleInfo() const { return ModuleInfo_; }
  const SLOGinFlash_K47v4xx& AdapterPointers() const { return AdapterPointers_; }
  const SLOGinFlash_K47v4xx& CorrectorPointers() const { return CorrectorPointers_; }
  const SF149_K47v4xx& Info1() const { return Info1_; }
  const SDeviceInfo_K47v4xx& DeviceInfo(int module) const { return DeviceInfo_[module == 1 ? 1 : 0]; }
  const SCurrentData& CurrentData() const { return CurrentData_; }
  TK47v4Reads& Reads() { return Reads_; }

  static constexpr uint32_t kDayErrRecords = 4000;

 protected:
  // The adapter's table of data answers (AnswerTable.h): an entry's module
  // information is its record, whole; the image reads as the common
  // commands'. (The module count is a fixed-length answer of the engine's.)
  int TableAnswerLength(uint8_t code, const uint8_t* params, int count) const override;

 private:
  void ReadPointerBlock(uint32_t address, SLOGinFlash_K47v4xx* block,
                        const std::function<void(SLOGinFlash_K47v4xx*)>* event,
                        TReceiveExecuted step);
  // Packet routine of ReadModuleCouter: any answer packet is the count.
  void ReceivedModuleCounter(uint8_t* packet) { FixedAnswer(packet); }
  // Answer step of GetModuleInfoRAM.
  void ReceivedModuleInfoRAM(int16_t Length, char* Buffer);

  uint32_t CurrentDataBase = 0;
  int InfoModule = 0;
  int CurrentModule = 0;
  SDeviceInfo_K47v4xx DeviceInfo_[2]{};
  SModuleInfoRAM ModuleInfo_{};
  // The entry GetModuleInfoRAM asks, and whether the next entry's answer
  // can repeat the one taken.
  uint8_t infoEntry_ = 0;
  TModuleInfoAnew infoAnew_;
  SCurrentData CurrentData_{};
  SF149_K47v4xx Info1_{};
  SLOGinFlash_K47v4xx AdapterPointers_{};
  SLOGinFlash_K47v4xx CorrectorPointers_{};
  TK47v4Reads Reads_;
};
