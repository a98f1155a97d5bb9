/*
 * Builds a placeable metafile in memory as one byte string and saves it. PlaceableMetafileBytes
 * limits the picture's size and writes the placeable header, then gathers the drawing records in a
 * separate string, because the metafile header ahead of them holds the total length and the
 * largest record, known only once the records exist. DeviceIndependentBitmap supplies the pixels
 * that end the stretch record. Sizes in the metafile header and the records count 16-bit words;
 * those in the bitmap header count bytes.
 */
#include "forms/chart/PlaceableMetafile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"

namespace forms {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
constexpr std::uint16_t kStretchDib = 0x0F43;
constexpr std::uint32_t kSrcCopy = 0x00CC0020u;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderWords = 9;

void Put16(std::string& out, std::uint16_t v) {
  std::uint8_t b[2];
  platform::StoreLe16(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}
void Put32(std::string& out, std::uint32_t v) {
  std::uint8_t b[4];
  platform::StoreLe32(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}
std::uint16_t Signed16(int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); }

// A 24-bit bottom-up bitmap: info header, then rows of BGR padded to 4 bytes.
std::string DeviceIndependentBitmap(const QImage& source, int unitsPerInch) {
  // Four bytes a pixel in a known layout, so that each scan line below can be read as an array of
  // QRgb.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  // Rounds the row up to a multiple of four bytes: 5 pixels take 15 bytes and become 16, while 4
  // pixels take 12 and stay 12.
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
  // An inch is 254/10000 of a metre; 96 units per inch give 3779 after integer division.
  const auto pelsPerMetre = static_cast<std::uint32_t>(unitsPerInch * 10000 / 254);
  std::string dib;
  dib.reserve(40 + stride * h);
  Put32(dib, 40);
  Put32(dib, static_cast<std::uint32_t>(w));
  Put32(dib, static_cast<std::uint32_t>(h));
  Put16(dib, 1);   // planes
  Put16(dib, 24);  // bits per pixel
  Put32(dib, 0);   // no compression
  Put32(dib, static_cast<std::uint32_t>(stride * h));
  Put32(dib, pelsPerMetre);
  Put32(dib, pelsPerMetre);
  Put32(dib, 0);
  Put32(dib, 0);
  // The height is written as a positive number, which means the last row comes first.
  for (int y = h - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const std::size_t start = dib.size();
    for (int x = 0; x < w; ++x) {
      dib.push_back(static_cast<char>(qBlue(line[x])));
      dib.push_back(static_cast<char>(qGreen(line[x])));
      dib.push_back(static_cast<char>(qRed(line[x])));
    }
    dib.append(stride - (dib.size() - start), '\0');
  }
  return dib;
}

}  // namespace

std::uint16_t PlaceableChecksum(const std::string& header) {
  std::uint16_t sum = 0;
  // Stops after 20 bytes, so a full 22-byte header gives the same sum as one whose checksum is not
  // yet appended. A shorter header is summed up to its last whole word.
  for (std::size_t i = 0; i + 1 < header.size() && i < 20; i += 2)
    sum ^= platform::LoadLe16(reinterpret_cast<const std::uint8_t*>(header.data() + i));
  return sum;
}

// Each side is limited by itself: a picture of 40000 by 100 becomes 32767 by 100.
std::string PlaceableMetafileBytes(const QImage& picture, int unitsPerInch) {
  // The bounds and the bitmap's sizes are 16-bit fields.
  const QImage image = picture.width() > 32767 || picture.height() > 32767
                           ? picture.scaled(std::min(picture.width(), 32767),
                                            std::min(picture.height(), 32767))
                           : picture;
  // A null picture has no width or height and is written as 1 by 1, matching the one-pixel image
  // passed to the bitmap below.
  const int w = std::max(1, image.width()), h = std::max(1, image.height());
  if (unitsPerInch <= 0) unitsPerInch = 96;

  std::string out;
  Put32(out, kPlaceableKey);
  Put16(out, 0);  // no handle
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, Signed16(w));
  Put16(out, Signed16(h));
  Put16(out, static_cast<std::uint16_t>(unitsPerInch));
  Put32(out, 0);  // reserved
  // At this point out holds exactly the 20 bytes the checksum covers, so nothing may be written
  // before the key or between the fields above.
  Put16(out, PlaceableChecksum(out));

  const std::string dib = DeviceIndependentBitmap(image.isNull() ? QImage(1, 1, QImage::Format_RGB32) : image, unitsPerInch);
  std::string records;
  auto record = [&](std::uint16_t function, std::initializer_list<std::uint16_t> words,
                    const std::string& tail = std::string()) {
    // Three words are the size field itself (two) and the function number (one). The tail must
    // have an even length; the bitmap does, with its 40-byte header and rows padded to four.
    const std::size_t size = 3 + words.size() + tail.size() / 2;
    Put32(records, static_cast<std::uint32_t>(size));
    Put16(records, function);
    for (std::uint16_t v : words) Put16(records, v);
    records += tail;
    return size;
  };
  std::size_t largest = 0;
  largest = std::max(largest, record(kSetWindowOrg, {0, 0}));
  // Metafile records store their parameters in reverse order, hence the height before the width.
  largest = std::max(largest, record(kSetWindowExt, {Signed16(h), Signed16(w)}));
  // The stretch record: raster operation, colour use (RGB), the source
  // height, width, y and x, the destination height, width, y and x.
  largest = std::max(largest, record(kStretchDib,
                                     {static_cast<std::uint16_t>(kSrcCopy & 0xFFFF),
                                      static_cast<std::uint16_t>(kSrcCopy >> 16), 0,
                                      Signed16(h), Signed16(w), 0, 0, Signed16(h), Signed16(w), 0,
                                      0},
                                     dib));
  largest = std::max(largest, record(0x0000, {}));  // end of file

  // Counts from the metafile header on, without the placeable header. For a 1 by 1 picture the
  // records take 5, 5, 36 and 3 words, so the total is 58 and the largest 36.
  const std::size_t totalWords = kHeaderWords + records.size() / 2;
  Put16(out, 1);  // in memory (not a disk metafile of its own)
  Put16(out, kHeaderWords);
  Put16(out, 0x0300);
  Put32(out, static_cast<std::uint32_t>(totalWords));
  Put16(out, 0);  // objects
  Put32(out, static_cast<std::uint32_t>(largest));
  Put16(out, 0);
  out += records;
  return out;
}

// Zero from SaveChosenFile means success; *error is then left as it was, and a null error is
// accepted.
bool SavePlaceableMetafile(const QImage& picture, const std::string& path, std::string* error) {
  const int failure = platform::SaveChosenFile(path, PlaceableMetafileBytes(picture));
  if (failure != 0 && error) *error = platform::FileErrorReason(failure);
  return failure == 0;
}

}  // namespace forms
