#pragma once
// A style's standard icon that is read from the style's image files when it
// is first painted or measured, not when it is made. The style reads such an
// icon at every size it has (several image files each), which a window that
// sets many of them as it is made, and may never show some, need not wait
// for. Painted, measured and drawn as a pixmap it is the style's own icon
// (the style of the application when it is first needed); copies share one
// read.
#include <QIcon>
#include <QStyle>

namespace platform {

QIcon LazyStandardIcon(QStyle::StandardPixmap glyph);

}  // namespace platform
