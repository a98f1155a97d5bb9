#include "arcpull/ViewerForms0701.h"


TFprView::TFprView(QWidget* parent) : QWidget(parent) { setObjectName("FprView"); }
