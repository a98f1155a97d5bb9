#pragma once
// The tab row of a page control that wraps into more rows when one row
// cannot hold every caption whole, as a multi-line page control does: no
// caption is cut short and no tab lies beyond the row's end, at any width
// and in any language. The row that holds the chosen tab is the one next to
// the page, the others keep their turn above it.
//
// It drives a QTabWidget, whose own one-row bar it hides: the tab widget
// keeps the pages, their captions and which one is current, so its
// currentChanged handlers run as before. A click on a tab, the arrow keys
// (with the bar focused), Ctrl+Tab and Ctrl+Shift+Tab (from the bar or from
// inside a page) choose a page through it, never a hidden tab's. Captions, hidden and disabled tabs are read from it as
// they change.
#include <QWidget>
#include <vector>

class QTabWidget;

namespace components {

class TWrappingTabBar : public QWidget {
  Q_OBJECT

 public:
  // Place the bar right above `pages` (the two in one layout, no spacing).
  explicit TWrappingTabBar(QTabWidget* pages, QWidget* parent = nullptr);

  QTabWidget* Pages() const { return pages_; }
  // Where tab `index` lies at the bar's present width; empty for a hidden
  // tab or an index out of range.
  QRect TabRect(int index) const;
  // The tab under `at`, or -1.
  int TabAt(const QPoint& at) const;
  int RowCount() const;
  // The size a tab takes with its caption whole.
  QSize TabSizeHint(int index) const;
  // The caption as the tab shows it: whole, unless the bar is narrower than
  // the tab alone.
  QString ShownCaption(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The bar's height at `width`: its rows, each a tab high.
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Tab {
    int index;  // in the tab widget
    QRect rect;
    int row;    // 0: the top row
    int rowCount;  // tabs in its row
    int place;  // its place in its row
  };
  // The tabs at `width`, rows already in the order they are drawn.
  std::vector<Tab> Arrange(int width) const;
  int RowsAt(int width) const;
  int RowHeight() const;
  // Compares the tab widget's tabs with those last laid out: a changed
  // caption or a tab shown or hidden asks the window for a new height.
  void Refresh();
  // The next shown, enabled tab after (step 1) or before (step -1) the
  // current one, round the end; -1 when there is none.
  int NextTab(int step) const;

  QTabWidget* pages_;
  QStringList captions_;  // as last laid out; hidden tabs as a null string
  int hovered_ = -1;
  mutable int hintedRows_ = 0;  // the rows of the height last asked for
};

}  // namespace components
