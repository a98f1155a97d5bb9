/*
 * Looks up button captions in Qt's translation catalogue by context and English source text. The
 * button remembers its kind, not its text, so each LanguageChange event fetches the caption
 * afresh, and a language without a translation falls back to the English source.
 */
#include "platform/StandardButton.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

QString StandardButtonText(QDialogButtonBox::StandardButton kind) {
  // The catalogue entries Qt's standard buttons take their captions from.
  switch (kind) {
    case QDialogButtonBox::Ok: return QCoreApplication::translate("QPlatformTheme", "OK");
    case QDialogButtonBox::Cancel: return QCoreApplication::translate("QPlatformTheme", "Cancel");
    case QDialogButtonBox::Close: return QCoreApplication::translate("QPlatformTheme", "Close");
    // Other kinds get an empty caption.
    default: return {};
  }
}

TStandardButton::TStandardButton(QDialogButtonBox::StandardButton kind, QWidget* parent)
    : QPushButton(parent), kind_(kind) {
  TakeCaption();
}

void TStandardButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) TakeCaption();
  QPushButton::changeEvent(event);
}

void TStandardButton::TakeCaption() { setText(StandardButtonText(kind_)); }

}  // namespace platform
