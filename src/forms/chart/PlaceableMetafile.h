#pragma once
// A picture saved as a Windows placeable metafile: the 22-byte placeable
// header (key, bounds, units per inch, checksum), the metafile header, the
// window origin and extent, the picture as one stretched device-independent
// bitmap (24 bits, bottom-up rows), and the end record. Every number is
// little-endian. Readers of .wmf files (office suites, image viewers) show
// it at the size the bounds and units per inch give.
#include <QImage>
#include <cstdint>
#include <string>

namespace forms {

// The file's bytes. unitsPerInch sets the printed size: a picture of w
// pixels is w / unitsPerInch inches wide.
std::string PlaceableMetafileBytes(const QImage& picture, int unitsPerInch = 96);

// Writes the file (aside, then renamed over the target); false and the
// reason in *error when it cannot be written.
bool SavePlaceableMetafile(const QImage& picture, const std::string& path,
                           std::string* error = nullptr);

// The placeable header's checksum: the XOR of its first ten 16-bit words.
std::uint16_t PlaceableChecksum(const std::string& header);

}  // namespace forms
