#pragma once
// The typefaces the forms and reports name, mapped to the metric-compatible
// faces the suite installs (fonts-liberation2, fonts-dejavu-core): one place
// for every deliverable that draws text by a Windows typeface name.
#include <string>

namespace platform {

// "Arial" gives "Liberation Sans", "Times New Roman" "Liberation Serif",
// "Courier New" "Liberation Mono", "Lucida Console" "DejaVu Sans Mono";
// the code-page suffixes (" Cyr", " CE") are dropped first. Names it does
// not know stay as they are (fontconfig picks the nearest face); an empty
// name gives the platform's default face.
std::string SubstituteFontFamily(const std::string& name);

// The class library's default font: "MS Sans Serif", 8 points.
inline constexpr const char* kDefaultFontName = "MS Sans Serif";
inline constexpr int kDefaultFontSize = 8;

}  // namespace platform
