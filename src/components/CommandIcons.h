#pragma once
// Pictures of the viewers' and chart windows' command buttons: the design's
// bitmaps are not available, so each command gets a small picture drawn
// here (the style has no printer or chart picture), the same in every
// window, and a button is never left with an empty face.
#include <QIcon>

class QColor;

namespace components {

QIcon PrintIcon();
// A print of the following part of a report (continuation sheets).
QIcon PrintMoreIcon();
QIcon ChartIcon();
QIcon ExportIcon();
QIcon PreviewIcon();
QIcon SavePictureIcon();
// The 07.01 viewer's three panel modes: the period bar, the command panel,
// the tabs' own buttons.
QIcon PeriodBarIcon();
QIcon CommandPanelIcon();
QIcon TabButtonsIcon();
// A swatch of a curve's colour, framed so that white and yellow show.
QIcon ColourSwatchIcon(const QColor& colour);

}  // namespace components
