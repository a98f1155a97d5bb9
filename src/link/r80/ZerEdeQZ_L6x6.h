#pragma once
// TZerEdeQZ_L6x6: an R80 meter's data as a logger or adapter keeps it in its
// own flash. The module list and module information, the pointer block at
// the head of a module's image and the stored blocks it points to, and the
// meter's V2 log and archive reads (the logs on FlashAddressMap2618's
// entries 174 and 175).
#include <cstdint>
#include <functional>

#include "link/protocol/ModuleInfoRAM.h"
#include "link/r80/R80ReadsV2.h"
#include "link/r80/R80Records.h"
#include "link/protocol/ZerEdeQZ.h"

struct R80LoggerLogLayout {
  static TFlashAddressMap& Map() { return FlashAddressMap2618; }
  static constexpr int kErrorEntry = flashmap::kErrorLog;
  static constexpr int kEditEntry = flashmap::kEditLog;
};

class TZerEdeQZ_L6x6 : public R80ReadsV2<TZerEdeQZ, R80LoggerLogLayout> {
 public:
  // Slave address 203, the loggers' address.
  explicit TZerEdeQZ_L6x6(void* Owner = nullptr);

  static constexpr uint8_t kLoggerAddress = 203;
  static constexpr uint32_t kHourRecords = 1080;
  static constexpr uint32_t kDayRecords = 550;

  // --- module list ---
  // 0x80; the 6-byte answer's third byte, signed, goes to OnReceiveModuleCounter.
  void ReadModuleCouter();
  // 0x81 with the module index; the module information, whole.
  void GetModuleInfoRAM(uint8_t Module);

  // --- stored blocks, B = the module's image address (pFlash) ---
  void GetFPointerLoginFlash(unsigned B);
  // These need the pointer block read first: they add its offsets to B.
  void GetDeviceStruct(unsigned B);
  void Get6x6FlagsByte(unsigned B);
  void GetAllSumm(unsigned B);
  void GetLastMeasure(unsigned B);
  // Also sets the two ring counters of the V2 archive reads.
  void GetCurrentInfoArhives(unsigned B);
  void GetDFDW(unsigned B);
  void GetModuleSumHoure(unsigned B);
  void GetStopTimeHour(unsigned B);
  void V2GetAllSumm(unsigned B);

  // --- V2 archives (counters: HourCounter, DayCounter) ---
  void GetArrayHourShortV2(unsigned base, unsigned last, int width, int count);
  void GetArrayDayShortV2(unsigned base, unsigned last, int width, int count);
  void GetArrayHourLongV2(unsigned base, unsigned last, int width, int count);
  void GetArrayDayLongV2(unsigned base, unsigned last, int width, int count);
  void GetArrayHourDLongV2(unsigned base, unsigned last, int width, int count);
  void GetArrayDayDLongV2(unsigned base, unsigned last, int width, int count);

  // --- events ---
  TReceiveModuleCounter OnReceiveModuleCounter;  // this class's own
  std::function<void(SModuleInfoRAM* pModuleInfoRAM)> OnModuleInfoRAM;
  std::function<void(SDeviceStructFIFO* pDevInfo)> OnDeviceStruct;
  std::function<void(SPointerLoginFlash* pFPointerLoginFlash)> OnPointerLoginFlash;
  std::function<void(uint8_t* Flags)> On6x6FlagsByte;
  std::function<void(SAllSumm* Sum)> OnAllSumm;
  std::function<void(SLastMeasure* Last)> OnLastMeasure;
  std::function<void(SArhives* Counters)> OnArhives;
  std::function<void(SDeviceFlagsDWord* Flags)> OnDeviceFlagsDWord;
  std::function<void(UModuleSumHoure* Sum)> OnModuleSumHoure;
  std::function<void(SStopTimeBlock* Block)> OnStopTimeHour;

  // --- images ---
  SDeviceStructFIFO DeviceStruct{};
  SPointerLoginFlash PointerLoginFlash{};
  uint8_t FlagsBytes[16]{};
  SAllSumm AllSumm{};
  SLastMeasure LastMeasure{};
  SArhives Arhives{};
  SModuleInfoRAM ModuleInfo{};
  SDeviceFlagsDWord DeviceFlags{};
  UModuleSumHoure ModuleSumHoure{};
  SStopTimeBlock StopTime{};
  uint32_t HourCounter = 0;
  uint32_t DayCounter = 0;
  // Bytes the last module-information or stored-block read took from the
  // logger's answers, read when its event fires. Every request says its
  // answer's length (the family's table), so an answer of another length (a
  // late frame of another request, a short one) is never taken: the event
  // fires only with the whole record.
  size_t AnswerBytesTaken = 0;
  // GetModuleInfoRAM's step (see TZerEdeQZ::InstallStep).
  uint64_t infoStep_ = 0;

 protected:
  int TableAnswerLength(uint8_t code, const uint8_t* params, int count) const override;

 private:
  void ReadStored(unsigned B, uint16_t offset, void* image, size_t size, std::vector<uint8_t> pieces,
                  std::function<void()> fire);
  void ReceivedModuleCounter(uint8_t* packet);
  void ReadFlashRing(V2Kind kind, uint32_t capacity, uint32_t width, unsigned base, uint32_t counter,
                     unsigned last, int count);
};
