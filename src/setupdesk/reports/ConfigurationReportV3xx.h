#pragma once
// The configuration report of a corrector with firmware below 4.xx (type
// 0x0701): the current values and settings of its settings image, in
// English, Russian or Ukrainian, appended to the report pane below what the
// read has written there (passport lines above, change and alarm lines
// below). It reads only the image and writes only lines: English and
// Ukrainian 55, Russian 56 (a title, and the limits moved up), whatever the
// image holds; another language writes none.
#include <cstdint>
#include <string>
#include <vector>

#include "link/k47/K47CorrectorBlocks.h"

namespace setupdesk {

class ReportPane;

// The report's lines for `language` (0 English, 1 Russian, 2 Ukrainian;
// none for any other), the PC time of writing taken from the wall clock.
std::vector<std::string> ConfigurationReportV3xx(const SSetupV3xx_K47& image, int language);

// Appends those lines to the pane.
void ViewMemoV3xx(ReportPane& pane, const SSetupV3xx_K47& image, int language);

// A volume counter as the report writes it: the whole cubic metres (signed),
// a point whatever the decimal separator, three digits of thousandths. A
// thousandths field of 1000 or more (a damaged counter) is carried into the
// whole part, so the text always reads as the volume it holds.
std::string ViewGlobalVolume_adv(int32_t whole, uint32_t thousandths);

}  // namespace setupdesk
