#pragma once
// A one-line field as wide as the widest text it is to show whole: the text
// in the field's font, with the field's text margins and the style's frame
// and inner margins round it.
#include <QStringList>

class QLineEdit;

namespace components {

int FieldWidthFor(const QLineEdit& field, const QStringList& texts);
// Makes that the field's least width; a layout may give it more.
void FitFieldToTexts(QLineEdit& field, const QStringList& texts);

}  // namespace components
