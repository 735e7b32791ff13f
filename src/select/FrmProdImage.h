#pragma once
// The product pictures of the product search window: the six boxes of the active product (front,
// back, left, right, top, bottom) loaded from the local product image folder, and the zoom window
// that shows one of them enlarged.
#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QLabel;

namespace selection {

// The place of a picture of size pic in a window of size win: as large as the window allows in one
// direction, keeping the picture's proportions, centred in the other direction.
QRect FitPicture(const QSize& pic, const QSize& win);

// Shows the pictures of the stored paths (up to six) in the boxes. Each path is mapped into the
// product image folder; an empty path empties its box; a network path ("\\" first), a path outside
// the folder or a missing file leaves the box as it is. A file that is no picture is reported in
// the standard error box naming LoadProdImg and formName, and the next box follows.
void LoadPictureBoxes(QLabel* const boxes[6], const QStringList& paths, const QString& formName);

// A click on a picture box: the enlarged picture over owner, or the message that the box holds none.
void ZoomPictureBox(QLabel* box, QWidget* owner);

// "이미지 확대": one picture, as large as the window allows; Esc or a double click closes it.
class FrmImageZoom : public QDialog {
    Q_OBJECT
  public:
    explicit FrmImageZoom(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& p);

    QLabel* picBig;  // holds the picture as given
    QLabel* Image1;  // shows it fitted to the window

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void Fit();
    bool shown_ = false;
};

}  // namespace selection
