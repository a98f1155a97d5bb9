#include "arcpull/ViewerForms0701.h"


TFprView::TFprView(QWidget* parent) : QWidget(parent) { setObjectName("FprView"); }

TFGraf::TFGraf(QWidget* parent) : QWidget(parent) { setObjectName("FGraf"); }
