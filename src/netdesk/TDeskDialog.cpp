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

void TDeskDialog::FitAndPlace() {
  if (QLayout* l = layout()) l->activate();
  const QSize need = sizeHint().expandedTo(minimumSizeHint());
  resize(size().expandedTo(need));
  // Over the window that asked for it, inside the screen that holds it.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
  QRect frame = frameGeometry();
  frame.moveCenter(over.center());
  frame.moveRight(std::min(frame.right(), area.right()));
  frame.moveBottom(std::min(frame.bottom(), area.bottom()));
  frame.moveLeft(std::max(frame.left(), area.left()));
  frame.moveTop(std::max(frame.top(), area.top()));
  move(frame.topLeft());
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
