#pragma once
// The preview window of a print service: one page at a time, scaled to one
// of seven zoom factors, to the window's width or whole; paging, zoom,
// scrolling, print, printer setup and a copy of the page picture. It paints
// nothing itself: its page control has the service paint the page into a
// bitmap mapped from the page's pixels.
#include <QImage>
#include <QWidget>

class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QAction;

namespace printsvc {

class TVQPrintService;
class TVQ_PreviewForm;

class TVQCustomPage : public QWidget {
 public:
  using QWidget::QWidget;
};

class TVQPageControl : public TVQCustomPage {
 public:
  TVQPageControl(QWidget* parent, TVQ_PreviewForm* form);
  // Has the service paint the shown page into the bitmap.
  void Render();
  // Resizes; a bitmap of another size is remade. Always renders.
  void SetPageSize(int width, int height);
  QImage Bitmap;
  TVQ_PreviewForm* Form;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TVQ_PreviewForm : public QWidget {
 public:
  explicit TVQ_PreviewForm(QWidget* parent = nullptr);
  ~TVQ_PreviewForm() override;

  // Zoom modes 0..6: 200, 150, 100, 75, 50, 25, 10 per cent; 7 page width; 8 whole page.
  int ZoomMode = 7;
  int ShownPageCount = 0;
  int ShownPage = 1;
  TVQPageControl* PageControl = nullptr;
  TVQPrintService* Service = nullptr;
  int Language = 0;
  // The form's pixels per inch (the screen's unless a test sets it).
  int PixelsPerInch = 96;

  void SetPageCount(int n);
  void GoToPage(int n);
  void UpdateStatus();
  void Relayout();
  void ApplyLanguage(int language);
  // Keys the form handles itself; true when handled.
  bool IsShortCut(int key, Qt::KeyboardModifiers modifiers);

  // Handlers, as the controls call them.
  void FormShow();
  void SBPrevClick();
  void SBNextClick();
  void SBZoomClick();
  void N101Click(int tag);
  void SBPrintClick();
  void SBPrintSetupClick();
  void Saveas1Click();

  // Controls.
  QWidget* tbrMain = nullptr;
  QToolButton* SBPrev = nullptr;
  QToolButton* SBNext = nullptr;
  QToolButton* SBZoom = nullptr;
  QToolButton* SBPrintSetup = nullptr;
  QToolButton* SBPrint = nullptr;
  QScrollArea* sbxMain = nullptr;
  QWidget* sbxContent = nullptr;
  QStatusBar* stbMain = nullptr;
  QLabel* stbPanel0 = nullptr;
  QMenu* FZoomMenu = nullptr;
  QAction* N1 = nullptr;
  QAction* N2 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Saveas1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetScrollRanges(int horizontal, int vertical);
};

}  // namespace printsvc
