/*
 * Builds a form with one splitter, both timers off and a protocol component given fixed settings.
 */
#include "netdesk/TFConfigK47.h"

#include <QSplitter>
#include <QVBoxLayout>

#include "link/protocol/ZerEdeQZ_K47.h"

namespace netdesk {

TFConfigK47::TFConfigK47(QWidget* parent)
    : TDeskDialog(parent), ZerEdeQZ_K471(std::make_unique<TZerEdeQZ_K47>(this)) {
  setObjectName("FConfigK47");
  auto* top = new QVBoxLayout(this);
  Splitter1 = new QSplitter(this);
  top->addWidget(Splitter1);
  TimerModemConnect.SetEnabled(false);
  TimerTransf.SetEnabled(false);
  TZerEdeQZ_K47& p = *ZerEdeQZ_K471;
  p.SetMasterNetAddress(240);
  p.SetSlaveNetAddress(201);
  p.WorkType = wtNet9600;
  p.Receiving_back = true;
  p.SetTimeOut(1000);
  p.SetTimePackage(1);
  p.NullByteEnabled = false;
}

// Defined here because the unique_ptr member needs the complete TZerEdeQZ_K47 to delete it, and
// the header only forward-declares that type.
TFConfigK47::~TFConfigK47() = default;

}  // namespace netdesk
