#pragma once
// Where a window opens when its design gives it no place on screen (or a
// place off the screen): centred on the screen that holds it, at least at
// its design size, never larger than the screen's free area.
class QSize;
class QWidget;

namespace components {

void PlaceCentred(QWidget& window, const QSize& designSize);

}  // namespace components
