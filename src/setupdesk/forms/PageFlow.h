#pragma once
// How the window's pages are built: a page's controls flow in a grid of
// three columns inside a scroll area, and the small makers of named buttons
// and edits every page uses.
#include <QString>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace setupdesk {

class TPageFlow {
 public:
  // The page's area is the scroll area's whole, without a frame or margins
  // of its own: the page control's frame already sets it off.
  explicit TPageFlow(QWidget* page);
  // The widget the page's controls are made in.
  QWidget* Parent() const { return parent_; }
  // Puts `w` in the next `span` columns, on a new row when they do not fit.
  void Add(QWidget* w, int span = 1);
  // Starts a new row.
  void Next();

 private:
  QWidget* parent_;
  QGridLayout* grid_;
  int row_ = 0;
  int column_ = 0;
};

// The window's pages that flow (the main page and the console lay out their
// own controls).
struct TPageFlows {
  TPageFlow* install = nullptr;
  TPageFlow* admin = nullptr;
  TPageFlow* info = nullptr;
  TPageFlow* check = nullptr;
  TPageFlow* collection = nullptr;
};

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent);
QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent);

}  // namespace setupdesk
