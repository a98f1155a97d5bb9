#include "components/WrappingTabBar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace components {

namespace {
// Room above and below a caption within its tab.
constexpr int kLowTabSpace = 6;
}  // namespace

TWrappingTabBar::TWrappingTabBar(QTabWidget* pages, QWidget* parent) : QWidget(parent), pages_(pages) {
  setObjectName(pages->objectName() + "Tabs");
  // Only the bar's height is its own: the width is the page control's.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);
  pages_->tabBar()->hide();
  pages_->installEventFilter(this);
  connect(pages_, &QTabWidget::currentChanged, this, [this] { update(); });
}

QSize TWrappingTabBar::TabSizeHint(int index) const {
  QStyleOptionTab option;
  option.initFrom(this);
  option.shape = QTabBar::RoundedNorth;
  option.text = pages_->tabText(index);
  const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
  // Low tabs, as the original platform draws them: two rows take little of
  // the page's height.
  const int vspace = std::min(style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this), kLowTabSpace);
  const QFontMetrics metrics = fontMetrics();
  const QSize contents(metrics.size(Qt::TextShowMnemonic, option.text).width() + hspace, metrics.height() + vspace);
  return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

int TWrappingTabBar::RowHeight() const {
  int height = 0;
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->isTabVisible(i)) height = std::max(height, TabSizeHint(i).height());
  return height;
}

std::vector<TWrappingTabBar::Tab> TWrappingTabBar::Arrange(int width) const {
  width = std::max(width, 1);
  // Fill each row from the left while the next tab fits whole.
  std::vector<std::vector<std::pair<int, int>>> rows(1);  // (index, width)
  int used = 0;
  for (int i = 0; i < pages_->count(); ++i) {
    if (!pages_->isTabVisible(i)) continue;
    const int w = std::min(TabSizeHint(i).width(), width);
    if (!rows.back().empty() && used + w > width) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().emplace_back(i, w);
    used += w;
  }
  if (rows.back().empty()) return {};
  const int count = int(rows.size());
  int chosenRow = count - 1;
  for (int r = 0; r < count; ++r)
    for (const auto& [index, w] : rows[size_t(r)])
      if (index == pages_->currentIndex()) chosenRow = r;
  const int height = RowHeight();
  std::vector<Tab> tabs;
  for (int r = 0; r < count; ++r) {
    const auto& row = rows[size_t(r)];
    // The chosen tab's row is drawn last, next to the page; the others
    // follow it round in their order above it.
    const int drawn = (r - chosenRow - 1 + 2 * count) % count;
    // More than one row: each row spans the bar, its tabs widened alike.
    int spare = 0;
    if (count > 1) {
      spare = width;
      for (const auto& [index, w] : row) spare -= w;
    }
    int x = 0;
    for (size_t k = 0; k < row.size(); ++k) {
      const int extra = spare / int(row.size()) + (int(k) < spare % int(row.size()) ? 1 : 0);
      const int w = row[k].second + extra;
      tabs.push_back({row[k].first, QRect(x, drawn * height, w, height), drawn, int(row.size()), int(k)});
      x += w;
    }
  }
  return tabs;
}

QString TWrappingTabBar::ShownCaption(int index) const {
  const QString caption = pages_->tabText(index);
  const int hint = TabSizeHint(index).width();
  const int width = TabRect(index).width();
  if (width >= hint) return caption;
  // Only a tab wider than the whole bar is cut short.
  const int room = width - (hint - fontMetrics().horizontalAdvance(caption));
  return fontMetrics().elidedText(caption, Qt::ElideRight, std::max(room, 0), Qt::TextShowMnemonic);
}

int TWrappingTabBar::RowsAt(int width) const {
  int rows = 0;
  for (const Tab& tab : Arrange(width)) rows = std::max(rows, tab.row + 1);
  return rows;
}

int TWrappingTabBar::RowCount() const { return RowsAt(width()); }

QRect TWrappingTabBar::TabRect(int index) const {
  for (const Tab& tab : Arrange(width()))
    if (tab.index == index) return tab.rect;
  return {};
}

int TWrappingTabBar::TabAt(const QPoint& at) const {
  for (const Tab& tab : Arrange(width()))
    if (tab.rect.contains(at)) return tab.index;
  return -1;
}

int TWrappingTabBar::heightForWidth(int width) const { return std::max(RowsAt(width), 1) * RowHeight(); }

QSize TWrappingTabBar::minimumSizeHint() const {
  // As narrow as the widest tab; as high as the rows at the present width.
  int widest = 0;
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->isTabVisible(i)) widest = std::max(widest, TabSizeHint(i).width());
  // Until a layout has given the bar its width, one row: a bar of the
  // default width would ask a row for each tab.
  hintedRows_ = std::max(RowsAt(testAttribute(Qt::WA_Resized) ? width() : QWIDGETSIZE_MAX), 1);
  return {widest, hintedRows_ * RowHeight()};
}

QSize TWrappingTabBar::sizeHint() const { return minimumSizeHint(); }

void TWrappingTabBar::Refresh() {
  QStringList now;
  for (int i = 0; i < pages_->count(); ++i)
    now << (pages_->isTabVisible(i) ? QStringLiteral("+") : QStringLiteral("-")) + pages_->tabText(i);
  if (now == captions_) return;
  captions_ = now;
  updateGeometry();
  update();
}

int TWrappingTabBar::NextTab(int step) const {
  const int count = pages_->count();
  int at = pages_->currentIndex();
  for (int pass = 0; pass < count; ++pass) {
    at = (at + step + count) % count;
    if (pages_->isTabVisible(at) && pages_->isTabEnabled(at)) return at;
  }
  return -1;
}

bool TWrappingTabBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched != pages_) return QWidget::eventFilter(watched, event);
  // The tab widget repaints itself whenever a caption changes or a tab is
  // added, removed, shown or hidden: the moment to look at its tabs.
  if (event->type() == QEvent::Paint || event->type() == QEvent::Show) Refresh();
  // Ctrl+Tab from inside a page: the tab widget's own would open a hidden
  // tab's page too.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TWrappingTabBar::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Polish: Refresh(); break;
    case QEvent::Resize:
      // A new width may take another number of rows than the height the
      // layout was given: it asks again.
      if (std::max(RowsAt(width()), 1) != hintedRows_) updateGeometry();
      break;
    case QEvent::Leave:
      hovered_ = -1;
      update();
      break;
    default: break;
  }
  return QWidget::event(event);
}

void TWrappingTabBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    captions_.clear();
    Refresh();
  }
  QWidget::changeEvent(event);
}

void TWrappingTabBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  const std::vector<Tab> tabs = Arrange(width());
  const int current = pages_->currentIndex();
  const Tab* chosen = nullptr;
  for (const Tab& tab : tabs)
    if (tab.index == current) chosen = &tab;
  auto draw = [&](const Tab& tab) {
    QStyleOptionTab option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.shape = QTabBar::RoundedNorth;
    option.rect = tab.rect;
    option.row = 0;
    option.text = ShownCaption(tab.index);
    option.position = tab.rowCount == 1      ? QStyleOptionTab::OnlyOneTab
                      : tab.place == 0       ? QStyleOptionTab::Beginning
                      : tab.place == tab.rowCount - 1 ? QStyleOptionTab::End
                                                      : QStyleOptionTab::Middle;
    option.selectedPosition = QStyleOptionTab::NotAdjacent;
    if (chosen && chosen->row == tab.row) {
      if (chosen->place == tab.place + 1) option.selectedPosition = QStyleOptionTab::NextIsSelected;
      if (chosen->place == tab.place - 1) option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    }
    if (!isEnabled() || !pages_->isTabEnabled(tab.index)) option.state &= ~QStyle::State_Enabled;
    if (tab.index == current) {
      option.state |= QStyle::State_Selected;
      if (hasFocus()) option.state |= QStyle::State_HasFocus;
    }
    if (tab.index == hovered_ && (option.state & QStyle::State_Enabled)) option.state |= QStyle::State_MouseOver;
    painter.drawControl(QStyle::CE_TabBarTab, option);
  };
  // The chosen tab last, over its neighbours' edges.
  for (const Tab& tab : tabs)
    if (&tab != chosen) draw(tab);
  if (chosen) draw(*chosen);
}

void TWrappingTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int index = TabAt(event->position().toPoint());
  if (index >= 0 && pages_->isTabEnabled(index)) pages_->setCurrentIndex(index);
}

void TWrappingTabBar::mouseMoveEvent(QMouseEvent* event) {
  const int index = TabAt(event->position().toPoint());
  if (index != hovered_) {
    hovered_ = index;
    update();
  }
  QWidget::mouseMoveEvent(event);
}

void TWrappingTabBar::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  int next = -1;
  if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab))
    next = NextTab(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1);
  else if (!control && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    // The arrows stop at the first and the last tab, as a tab bar's do.
    const int step = event->key() == Qt::Key_Left ? -1 : 1;
    for (int at = pages_->currentIndex() + step; at >= 0 && at < pages_->count(); at += step)
      if (pages_->isTabVisible(at) && pages_->isTabEnabled(at)) {
        next = at;
        break;
      }
    if (next < 0) return;  // at the end: nothing to move to, and no one else's key
  } else {
    return QWidget::keyPressEvent(event);
  }
  if (next >= 0) pages_->setCurrentIndex(next);
}

}  // namespace components
