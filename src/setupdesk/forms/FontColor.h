#pragma once
// A control's font colour, as the configurator marks entries with it (a
// value that differs from the device, a refused one, a group's kind): the
// palette roles every kind of control draws its text with.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace setupdesk {

inline void SetFontColor(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    pal.setColor(role, colour);
  w->setPalette(pal);
}

inline QColor FontColor(const QWidget* w) { return w->palette().color(QPalette::Text); }

// The class library's colours the configurator uses.
inline const QColor kTeal{0, 128, 128};
inline const QColor kSilver{192, 192, 192};

}  // namespace setupdesk
