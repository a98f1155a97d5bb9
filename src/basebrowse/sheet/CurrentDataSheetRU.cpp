// The Russian and Ukrainian current-data sheets.
#include "basebrowse/ConfigValueTexts.h"
#include "basebrowse/sheet/CurrentDataSheet.h"
#include "basebrowse/sheet/SheetBlock.h"

namespace basebrowse {

TSheet CurrentDataSheetRU(const uint8_t* data, size_t size, const TSheetModule& module) {
  return CurrentDataSheetEN(data, size, module);
}

TSheet CurrentDataSheetUA(const uint8_t* data, size_t size, const TSheetModule& module) {
  return CurrentDataSheetEN(data, size, module);
}

}  // namespace basebrowse
