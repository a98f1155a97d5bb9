#pragma once
// Where a window opens when its design gives it no place on screen (or a
// place off the screen): centred on the screen that holds it, at least at
// its design size, never larger than the screen's free area; and a window
// given a place kept whole on the screen.
class QSize;
class QWidget;

namespace components {

void PlaceCentred(QWidget& window, const QSize& designSize);
// Keeps a window whole inside its screen's free area, at the size it will
// show at (its layout's least size may be larger than the size it was
// given): moved left and up as far as needed, never larger than the area.
void KeepOnScreen(QWidget& window);

}  // namespace components
