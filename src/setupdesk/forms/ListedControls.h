#pragma once
// The controls the window makes from tables rather than one by one: every
// control a caption set names that no page made itself, and the parameter
// controls no caption set names; and the widths of the fields whose widest
// text is known.
class QWidget;

namespace setupdesk {

class TPageFlow;

// Makes, in `flow` (or in `fallback` where the page has no flow), the
// controls of the page `page` a caption set names and that `window` does not
// hold yet, then the page's plain parameter controls.
void CreateListedControls(QWidget& window, const char* page, TPageFlow* flow, QWidget* fallback);

// Fits each field under `page` whose widest text is known to that text.
void FitWidestFields(QWidget& page);

}  // namespace setupdesk
