#include "netdesk/TDeskDialog.h"

#include <QGuiApplication>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "platform/SafeCall.h"

namespace netdesk {

namespace {
TDeskDialog::TModalHook& Hook() {
  static TDeskDialog::TModalHook hook;
  return hook;
}
}  // namespace

TDeskDialog::TDeskDialog(QWidget* parent) : QDialog(parent) {}

void TDeskDialog::SetModalHook(TModalHook hook) { Hook() = std::move(hook); }

void FitListToItems(QListWidget* list, int maxRows) {
  if (!list) return;
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = 2 * list->frameWidth();
  int width = 0;
  int height = 0;
  for (int i = 0; i < list->count(); ++i) {
    const QSize item = list->sizeHintForIndex(list->model()->index(i, 0));
    width = std::max(width, item.width());
    if (i < maxRows) height += item.height();
  }
  if (list->count() > maxRows) width += list->verticalScrollBar()->sizeHint().width();
  // Room for the check box's margin the item hint leaves out.
  list->setMinimumWidth(width + frame + 2 * list->spacing() + 8);
  list->setMinimumHeight(std::max(height, list->fontMetrics().height()) + frame + 4);
}

QRect TDeskDialog::ScreenArea() const {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  QScreen* screen = isVisible() ? this->screen() : owner ? owner->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void TDeskDialog::Fit() {
  QLayout* l = layout();
  if (l) l->activate();
  QSize need = sizeHint().expandedTo(minimumSizeHint());
  const QRect area = ScreenArea();
  // What the frame takes around the client area, so the whole window fits.
  const QSize frame = frameGeometry().size() - size();
  const int width = std::max(size().width(), need.width());
  const int widthOnScreen = area.isValid() ? std::min(width, area.width() - frame.width()) : width;
  // Word-wrapped texts (an error line) need their height at the width the
  // dialog has; without it the layout squeezes the other controls.
  if (l && l->hasHeightForWidth()) need.setHeight(std::max(need.height(), l->totalHeightForWidth(widthOnScreen)));
  resize(QSize(widthOnScreen, std::max(size().height(), need.height())));
}

void TDeskDialog::KeepOnScreen(const QRect& over) {
  const QRect area = ScreenArea();
  if (!area.isValid()) return;
  QRect frame = frameGeometry();
  if (over.isValid()) frame.moveCenter(over.center());
  frame.moveRight(std::min(frame.right(), area.right()));
  frame.moveBottom(std::min(frame.bottom(), area.bottom()));
  frame.moveLeft(std::max(frame.left(), area.left()));
  frame.moveTop(std::max(frame.top(), area.top()));
  if (frame.topLeft() != frameGeometry().topLeft()) move(frame.topLeft());
}

void TDeskDialog::FitAndPlace() {
  Fit();
  // Over the window that asked for it, inside the screen that holds it.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  KeepOnScreen(owner && owner->isVisible() ? owner->frameGeometry() : ScreenArea());
}

bool TDeskDialog::event(QEvent* event) {
  const bool done = QDialog::event(event);
  // A text that changed while the dialog is open (an error line, a status)
  // may need more room than the dialog had when it was shown: it grows,
  // where it stands, so nothing is cut or squeezed.
  if (event->type() == QEvent::LayoutRequest && isVisible() && !fitting_) {
    fitting_ = true;
    Fit();
    KeepOnScreen(QRect());
    fitting_ = false;
  }
  return done;
}

void TDeskDialog::showEvent(QShowEvent* event) {
  for (QPushButton* button : findChildren<QPushButton*>())
    if (!button->isDefault()) button->setAutoDefault(false);
  QDialog::showEvent(event);
}

int TDeskDialog::ShowModal() {
  platform::SafeCall("FormShow", [&] { FormShow(); });
  FitAndPlace();
  if (Hook()) return Hook()(*this);
  return exec();
}

}  // namespace netdesk
