/*
 * Lists three check points for each of the three calculation methods, as texts with a decimal
 * comma. The closing rows carry null pointers, so a reader must recognise them before using their
 * texts as strings.
 */
#include "setupdesk/gas/VerificationPresets.h"

namespace setupdesk {

const VerificationPreset kVerificationPresets[kVerificationPresetItems] = {
    {"NX19 mod [1]", "290", "0,9", "1824,206"},
    {"NX19 mod [2]", "270", "2,001", "4504,509"},
    {"NX19 mod [3] ", "280", "2,494", "5440,665"},
    {"GERG 91 mod [1]", "270", "2,001", "4504,036"},
    {"GERG 91 mod [2]", "290", "3,997", "8610,582"},
    {"GERG 91 mod [3]", "330", "7,503", "14231,877"},
    {"AGA8-92DC [1]", "270", "2,001", "4504,509"},
    {"AGA8-92DC [2]", "290", "3,997", "8610,582"},
    {"AGA8-92DC [3]", "330", "7,503", "14228,799"},
    {"", nullptr, nullptr, nullptr},
    {"", nullptr, nullptr, nullptr},
    {"", nullptr, nullptr, nullptr},
};

}  // namespace setupdesk
