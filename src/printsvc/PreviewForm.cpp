/*
 * Shows one page of a print service in a window and turns buttons, menu entries, keys and a mouse
 * gesture into paging, zooming, scrolling, printing and copying. Relayout turns the zoom mode into
 * a page size in screen pixels, sizes the scrolled area and hands the size to the page control.
 * The page control has the service paint into a bitmap of that size, and paint events only copy
 * from it. A page change renders again at the same size without a new layout. The service pointer
 * is borrowed: closing the window drops it, after which pages render blank and the print commands
 * do nothing.
 */
#include "printsvc/PreviewForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "components/CommandIcons.h"
#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "printsvc/PrintDevice.h"
#include "printsvc/PrintService.h"

namespace printsvc {
namespace {

// Indexed by ZoomMode 0 to 6, largest first. The zoom menu lists the same factors smallest first
// and N101Click turns the order round, so a change here also needs the captions and that table
// changed.
constexpr int kZoomPercent[7] = {200, 150, 100, 75, 50, 25, 10};

struct TPreviewTexts {
  const char* prev;
  const char* next;
  const char* zoom;
  const char* setup;
  const char* print;
  const char* pageWidth;
  const char* wholePage;
};

constexpr TPreviewTexts kEnglish{"Previous page.", "Next page.", "Scale.", "Adjusting the printer.",
                                 "Print", "On width of the page", "Page wholly"};
constexpr TPreviewTexts kRussian{"Предыдущая страница.", "Следуящая страница.", "Масштаб.",
                                 "Настройка принтера.", "Печать.", "По ширине страницы",
                                 "Страница целиком"};

// The bar has no layout, so each button is placed by hand: 38 pixels high from y 1 leaves one
// pixel above and below in the 40 pixel bar. The parent deletes the button.
QToolButton* MakeButton(QWidget* parent, int x, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setAutoRaise(true);
  b->setGeometry(x, 1, 38, 38);
  b->setIcon(icon);
  b->setIconSize(QSize(24, 24));
  return b;
}

}  // namespace

// Stays hidden until the first Relayout has given it a size and a bitmap.
TVQPageControl::TVQPageControl(QWidget* parent, TVQ_PreviewForm* form)
    : TVQCustomPage(parent), Form(form) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  hide();
}

// Does nothing until SetPageSize has made a bitmap. Without a service the bitmap is still cleared
// to white, using the current printer's page size.
void TVQPageControl::Render() {
  if (Bitmap.isNull()) return;
  TVQPrintService* service = Form ? Form->Service : nullptr;
  QSize page = service ? service->ReplayPagePixels() : CurrentPrinter().PagePixels();
  // A page reported as 0 wide or high would give the painter an empty window to map from.
  page = page.expandedTo(QSize(1, 1));
  QPainter p(&Bitmap);
  // Page pixels mapped onto the bitmap, whatever its size.
  p.setWindow(0, 0, page.width(), page.height());
  // A page 4800 pixels wide on a bitmap 576 wide is drawn at 0.12 of its size, while the service
  // goes on drawing in page pixels.
  p.setViewport(0, 0, Bitmap.width(), Bitmap.height());
  p.fillRect(0, 0, page.width(), page.height(), Qt::white);
  if (!service) return;
  // The canvas gets the page's resolution, not the screen's, since its coordinates are page pixels
  // until the painter scales them.
  TCanvas canvas(&p, service->ReplayDpiX(), service->ReplayDpiY());
  platform::SafeCall("preview page", [&] { service->PaintPage(canvas, Form->ShownPage, dtPreview); });
}

// Widget and bitmap get the same size, which lets paintEvent copy rectangles without scaling. The
// lower limit of 1 keeps the image from being null, which Render would skip.
void TVQPageControl::SetPageSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  resize(width, height);
  if (Bitmap.size() != QSize(width, height)) Bitmap = QImage(width, height, QImage::Format_RGB32);
  Render();
}

// Copies just the exposed rectangle, so scrolling or uncovering the page does not make the service
// paint it again.
void TVQPageControl::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.drawImage(event->rect(), Bitmap, event->rect());
}

TVQ_PreviewForm::TVQ_PreviewForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("VQ_PreviewForm");
  resize(870, 640);
  // Relayout multiplies by this value, so a 0 would shrink the percentage zooms to nothing.
  PixelsPerInch = logicalDpiX() > 0 ? logicalDpiX() : 96;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QFrame(this);
  bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar->setFixedHeight(40);
  tbrMain = bar;
  SBPrev = MakeButton(bar, 3, style()->standardIcon(QStyle::SP_ArrowLeft));
  SBNext = MakeButton(bar, 43, style()->standardIcon(QStyle::SP_ArrowRight));
  SBZoom = MakeButton(bar, 82, style()->standardIcon(QStyle::SP_FileDialogContentsView));
  SBPrintSetup = MakeButton(bar, 122, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  SBPrint = MakeButton(bar, 162, components::PrintIcon());
  SBPrintSetup->setObjectName("SBPrintSetup");
  SBPrint->setObjectName("SBPrint");
  layout->addWidget(bar);

  sbxMain = new QScrollArea(this);
  // SetScrollRanges sizes the content by hand; with a resizable widget the scroll area would set
  // the size itself and the ranges would be lost.
  sbxMain->setWidgetResizable(false);
  sbxMain->setBackgroundRole(QPalette::Dark);
  sbxContent = new QWidget();
  sbxContent->resize(1, 1);
  sbxMain->setWidget(sbxContent);
  // The filter sees keys and clicks meant for the scroll box first, before it can scroll by its
  // own rules.
  sbxMain->viewport()->installEventFilter(this);
  sbxMain->installEventFilter(this);
  layout->addWidget(sbxMain, 1);

  stbMain = new QStatusBar(this);
  stbPanel0 = new QLabel(stbMain);
  stbPanel0->setMinimumWidth(50);
  stbMain->addWidget(stbPanel0);
  layout->addWidget(stbMain);

  FZoomMenu = new QMenu(this);
  const char* captions[7] = {"10%", "25%", "50%", "75%", "100%", "150%", "200%"};
  // The tag is the position in the menu, not the zoom mode; N101Click translates it.
  for (int tag = 0; tag < 7; ++tag) {
    QAction* a = FZoomMenu->addAction(captions[tag]);
    connect(a, &QAction::triggered, this, [this, tag] { N101Click(tag); });
  }
  FZoomMenu->addSeparator();
  N1 = FZoomMenu->addAction(QString::fromUtf8("По ширине страницы"));
  connect(N1, &QAction::triggered, this, [this] { N101Click(7); });
  N2 = FZoomMenu->addAction(QString::fromUtf8("Страница целикомм"));
  connect(N2, &QAction::triggered, this, [this] { N101Click(8); });

  PopupMenu1 = new QMenu(this);
  Saveas1 = PopupMenu1->addAction("Save as");
  Saveas1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  Saveas1->setVisible(false);
  connect(Saveas1, &QAction::triggered, this, [this] { Saveas1Click(); });
  for (QWidget* w : {static_cast<QWidget*>(this), tbrMain, static_cast<QWidget*>(sbxMain),
                     static_cast<QWidget*>(stbMain)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
      // The action is hidden above, so a right click opens nothing until something makes Saveas1
      // visible.
      if (!PopupMenu1->isEmpty() && Saveas1->isVisible()) PopupMenu1->popup(w->mapToGlobal(pos));
    });
  }

  connect(SBPrev, &QToolButton::clicked, this, [this] { platform::SafeCall("SBPrevClick", [this] { SBPrevClick(); }); });
  connect(SBNext, &QToolButton::clicked, this, [this] { platform::SafeCall("SBNextClick", [this] { SBNextClick(); }); });
  connect(SBZoom, &QToolButton::clicked, this, [this] { platform::SafeCall("SBZoomClick", [this] { SBZoomClick(); }); });
  connect(SBPrintSetup, &QToolButton::clicked, this,
          [this] { platform::SafeCall("SBPrintSetupClick", [this] { SBPrintSetupClick(); }); });
  connect(SBPrint, &QToolButton::clicked, this, [this] { platform::SafeCall("SBPrintClick", [this] { SBPrintClick(); }); });

  // Must exist before the window is first shown: Qt holds back a hidden widget's resize event
  // until then, and resizeEvent uses PageControl without a check.
  PageControl = new TVQPageControl(sbxContent, this);
  PageControl->move(8, 8);
  CurrentPrinter();  // the deliverable's printer exists from here on
  UpdateStatus();
}

TVQ_PreviewForm::~TVQ_PreviewForm() = default;

// The new count is stored before GoToPage runs, because GoToPage limits the page by it: with page
// 5 shown, a count of 3 moves to page 3. An unchanged count returns early and lays out nothing.
void TVQ_PreviewForm::SetPageCount(int n) {
  if (n < 0) n = 0;
  if (n == ShownPageCount) return;
  ShownPageCount = n;
  if (n < ShownPage) GoToPage(n);
  UpdateStatus();
  Relayout();
}

// The upper limit is applied last, so with no pages the result is 0 rather than 1. Asking for the
// page already shown draws nothing; if its content has changed, call Render or Relayout instead.
void TVQ_PreviewForm::GoToPage(int n) {
  if (n < 1) n = 1;
  if (n > ShownPageCount) n = ShownPageCount;
  if (n == ShownPage) return;
  ShownPage = n;
  PageControl->Render();
  PageControl->update();
  UpdateStatus();
}

void TVQ_PreviewForm::UpdateStatus() {
  stbPanel0->setText(QString::fromUtf8("Страница ") + QString::number(ShownPage) +
                     QString::fromUtf8(" из ") + QString::number(ShownPageCount));
}

// A range of 0 means "fit the window" in that direction. The scroll bar's thickness is then taken
// off if the other direction overflows: with a vertical range of 1000 in a client 600 high, the
// content is made narrower by one bar, so no horizontal bar appears just because of the vertical
// one.
void TVQ_PreviewForm::SetScrollRanges(int horizontal, int vertical) {
  QSize client = sbxMain->maximumViewportSize();
  int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int w = horizontal > 0 ? horizontal : client.width() - (vertical > client.height() ? extent : 0);
  int h = vertical > 0 ? vertical : client.height() - (horizontal > client.width() ? extent : 0);
  sbxContent->resize(std::max(w, 1), std::max(h, 1));
}

// Computes the page's size and place for the zoom mode, then renders through SetPageSize. While a
// service is attached its replay figures are used, otherwise those of the current printer.
void TVQ_PreviewForm::Relayout() {
  PageControl->hide();
  TPrintDevice& printer = CurrentPrinter();
  QSize page = Service ? Service->ReplayPagePixels() : printer.PagePixels();
  int dpiX = Service ? Service->ReplayDpiX() : printer.DpiX();
  int mmW = Service ? Service->PageWidthMm() : printer.PrintableMm().width();
  int mmH = Service ? Service->PageHeightMm() : printer.PrintableMm().height();
  // Height from the width by the paper's aspect; a size of 0 mm falls back
  // to the page in pixels, and a page of nothing to a square.
  auto byAspect = [&](int64_t w) -> int64_t {
    // The division rounds down: paper of 210 by 297 mm at a width of 576 gives 297 * 576 / 210 =
    // 814.
    if (mmW > 0 && mmH > 0) return mmH * w / mmW;
    if (page.width() > 0 && page.height() > 0) return page.height() * w / page.width();
    return w;
  };
  int64_t w = 1, h = 1;
  int left = 8, top = 8;
  // The page is placed relative to the content's corner, so a new layout starts from the
  // unscrolled position.
  sbxMain->horizontalScrollBar()->setValue(0);
  sbxMain->verticalScrollBar()->setValue(0);
  if (ZoomMode >= 0 && ZoomMode <= 6) {
    int64_t z = kZoomPercent[ZoomMode];
    // Page pixels to inches to screen pixels, then the percentage. A page 4800 wide at 600 dpi,
    // shown at 75 per cent on 96 pixels per inch, gives 4800 * 75 * 96 / 600 / 100 = 576. The
    // multiplications come first to keep precision, in 64 bits so that they do not overflow.
    w = (static_cast<int64_t>(page.width()) * z * PixelsPerInch / std::max(dpiX, 1)) / 100;
    h = byAspect(w);
    // The 16 is the margin of 8 pixels on both sides of the page.
    SetScrollRanges(static_cast<int>(w + 16), static_cast<int>(h + 16));
  } else if (ZoomMode == 7) {
    int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the vertical bar is taken off whether or not it shows, so the width does not depend
    // on the height computed from it. A very narrow window can make this negative; the clamp below
    // raises it to 1.
    w = sbxMain->width() - extent - 20;
    h = byAspect(std::max<int64_t>(w, 1));
    SetScrollRanges(0, static_cast<int>(h + 16));
  } else {
    SetScrollRanges(0, 0);
    QSize client = sbxMain->maximumViewportSize();
    // Fits the height first and gives way to the width if the page would be too wide. In a client
    // of 800 by 600, paper of 200 by 280 mm gets h 584 and w 417; h is then recomputed from the
    // rounded w as 583, and the page is centred at 191, 8.
    h = client.height() - 16;
    if (mmH > 0) w = mmW * h / mmH;
    else w = h;
    if (client.width() - 16 < w) w = client.width() - 16;
    h = byAspect(std::max<int64_t>(w, 1));
    left = static_cast<int>((client.width() - w) / 2);
    top = static_cast<int>((client.height() - h) / 2);
  }
  // Keeps the bitmap's sides positive and bounded, whatever the paper and zoom give.
  w = std::clamp<int64_t>(w, 1, 32767);
  h = std::clamp<int64_t>(h, 1, 32767);
  PageControl->move(left, top);
  PageControl->SetPageSize(static_cast<int>(w), static_cast<int>(h));
  PageControl->show();
}

void TVQ_PreviewForm::ApplyLanguage(int language) {
  // 0 is English, 1 and 2 are Russian; another value leaves the present texts in place.
  const TPreviewTexts* t = language == 0 ? &kEnglish : (language == 1 || language == 2) ? &kRussian : nullptr;
  if (!t) return;
  SBPrev->setToolTip(QString::fromUtf8(t->prev));
  SBNext->setToolTip(QString::fromUtf8(t->next));
  SBZoom->setToolTip(QString::fromUtf8(t->zoom));
  SBPrintSetup->setToolTip(QString::fromUtf8(t->setup));
  SBPrint->setToolTip(QString::fromUtf8(t->print));
  N1->setText(QString::fromUtf8(t->pageWidth));
  N2->setText(QString::fromUtf8(t->wholePage));
}

// Scroll bars limit the values set here to their own range, so the steps need no checks at the
// ends.
bool TVQ_PreviewForm::IsShortCut(int key, Qt::KeyboardModifiers modifiers) {
  bool ctrl = modifiers & Qt::ControlModifier;
  QScrollBar* v = sbxMain->verticalScrollBar();
  QScrollBar* hz = sbxMain->horizontalScrollBar();
  int client = sbxMain->viewport()->height();
  switch (key) {
    case Qt::Key_Home:
      // GoToPage raises the 0 to the first page.
      if (ctrl) GoToPage(0);
      else v->setValue(0);
      return true;
    case Qt::Key_End:
      if (ctrl) GoToPage(ShownPageCount);
      else v->setValue(v->maximum());
      return true;
    case Qt::Key_Up:
      // With Ctrl the view moves by its height less one step, so a strip stays visible for
      // orientation: a view of 600 with a step of 20 moves by 580.
      v->setValue(ctrl ? v->value() - client + v->singleStep() : v->value() - v->singleStep());
      return true;
    case Qt::Key_Down:
      v->setValue(ctrl ? v->value() + client - v->singleStep() : v->value() + v->singleStep());
      return true;
    case Qt::Key_Left:
      hz->setValue(ctrl ? 0 : hz->value() - hz->singleStep());
      return true;
    case Qt::Key_Right:
      hz->setValue(ctrl ? hz->maximum() : hz->value() + hz->singleStep());
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // Reported as handled without any action, which also keeps the scroll box from paging by
      // itself.
      return true;
    default:
      return false;
  }
}

// Centres the window on its screen, then does the first layout. A side longer than the screen is
// cut to the screen's length and keeps its old position in that direction.
void TVQ_PreviewForm::FormShow() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect s = screen->availableGeometry();
    int w = width(), h = height(), x = this->x(), y = this->y();
    if (s.width() < w) w = s.width();
    else x = s.x() + (s.width() - w) / 2;
    if (s.height() < h) h = s.height();
    else y = s.y() + (s.height() - h) / 2;
    setGeometry(x, y, w, h);
  }
  ApplyLanguage(Language);
  // The zoom modes that follow the window (page width, whole page) are
  // measured on the laid-out scroll box, not on its size before the first
  // showing, which drew the page as a thumbnail in the corner.
  if (QLayout* l = layout()) l->activate();
  Relayout();
  PageControl->Render();
}

void TVQ_PreviewForm::SBPrevClick() {
  if (ShownPage > 1) GoToPage(ShownPage - 1);
}

void TVQ_PreviewForm::SBNextClick() {
  if (ShownPage < ShownPageCount) GoToPage(ShownPage + 1);
}

void TVQ_PreviewForm::SBZoomClick() {
  FZoomMenu->popup(SBZoom->mapToGlobal(QPoint(0, SBZoom->height())));
}

// Translates a menu position into a zoom mode: tag 0, the 10 per cent entry, becomes mode 6, and
// tag 6, the 200 per cent entry, becomes mode 0. Tag 7 is page width and everything else whole
// page.
void TVQ_PreviewForm::N101Click(int tag) {
  static const int kModeOfTag[8] = {6, 5, 4, 3, 2, 1, 0, 7};
  ZoomMode = tag >= 0 && tag <= 7 ? kModeOfTag[tag] : 8;
  Relayout();
}

void TVQ_PreviewForm::SBPrintClick() {
  if (Service) Service->Print();
}

void TVQ_PreviewForm::SBPrintSetupClick() {
  if (Service) Service->PrinterSetup();
}

// Copies the bitmap as displayed, so the picture has the size of the current zoom.
void TVQ_PreviewForm::Saveas1Click() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  bool ok = clipboard && !PageControl->Bitmap.isNull();
  if (ok) {
    clipboard->setImage(PageControl->Bitmap);
    // Setting the image reports no result, so success is judged by reading it back.
    ok = !clipboard->image().isNull();
  }
  if (!ok) platform::ShowMessage("Failed to copy image to clipboard!");
}

void TVQ_PreviewForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as on restoring a minimized window;
  // they must not centre the window again.
  if (!event->spontaneous()) platform::SafeCall("FormShow", [this] { FormShow(); });
}

void TVQ_PreviewForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PageControl->update();  // repaint only; the layout stays
}

void TVQ_PreviewForm::closeEvent(QCloseEvent* event) {
  // The service may go away after the window closes. Whoever shows the window again has to set
  // Service first.
  Service = nullptr;
  QWidget::closeEvent(event);
}

void TVQ_PreviewForm::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy) ||
      (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier)) {
    platform::SafeCall("Saveas1Click", [this] { Saveas1Click(); });
    return;
  }
  if (IsShortCut(event->key(), event->modifiers())) return;
  QWidget::keyPressEvent(event);
}

// Returning true stops the event here, so a key handled by the form does not also scroll the box.
bool TVQ_PreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
      platform::SafeCall("Saveas1Click", [this] { Saveas1Click(); });
      return true;
    }
    if (IsShortCut(key->key(), key->modifiers())) return true;
  }
  if (event->type() == QEvent::MouseButtonPress && watched == sbxMain->viewport()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The modifiers must be exactly Shift and Alt; this copies the page even while the menu entry
    // is hidden.
    if (mouse->button() == Qt::RightButton &&
        mouse->modifiers() == (Qt::ShiftModifier | Qt::AltModifier)) {
      platform::SafeCall("sbxMainMouseDown", [this] { Saveas1Click(); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace printsvc
