/*
 * Keeps an integer on a label as a Qt property, read back as 0 when label or value is absent.
 */
#include <QLabel>
#include <QVariant>

#include "registry/LibraryContracts.h"

namespace {
constexpr const char kTagProperty[] = "Tag";
}

void SetStatusTag(TLabel* label, int value) {
  if (label) label->setProperty(kTagProperty, value);
}

int StatusTag(const TLabel* label) {
  if (!label) return 0;
  QVariant v = label->property(kTagProperty);
  return v.isValid() ? v.toInt() : 0;
}
