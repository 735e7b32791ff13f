/*
 * Turns stored image paths into pictures in six labels and enlarges one of them in a dialog.
 * LoadPictureBoxes maps and checks each path before reading it, and ZoomPictureBox later takes the
 * pixmap straight from the clicked label, so the file is not read again. The dialog keeps that
 * pixmap in a hidden label and shows it in a second one, placed by FitPicture at each resize.
 */
#include "select/FrmProdImage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QResizeEvent>

#include "db/SessionState.h"
#include "db/modProdLookup.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "shell/modFrmCtrl.h"

namespace selection {

QRect FitPicture(const QSize& pic, const QSize& win) {
    // An empty size on either side gives an empty rectangle, which also keeps the ratios below
    // from dividing by zero.
    if (pic.isEmpty() || win.isEmpty()) return QRect();
    const double a = pic.width(), b = pic.height(), W = win.width(), H = win.height();
    int w, h;
    // The window is relatively wider than the picture, so height is the limit: 400x300 in 1000x600
    // gives h = 600, w = 800 and a left margin of 100.
    if (W / H >= a / b) {
        h = win.height();
        w = int(a * H / b + 0.5);
    } else {
        w = win.width();
        h = int(b * W / a + 0.5);
    }
    return QRect((win.width() - w) / 2, (win.height() - h) / 2, w, h);
}

void LoadPictureBoxes(QLabel* const boxes[6], const QStringList& paths, const QString& formName) {
    for (int i = 0; i < 6; ++i) {
        // A list shorter than six yields an empty string here, so the boxes past its end are
        // normally cleared too.
        const QString stored = paths.value(i);
        const QString path = db::GetProdImagePath(stored);
        if (path.isEmpty()) {
            boxes[i]->clear();
            continue;
        }
        // Tested before any file access, so a network share is not contacted.
        if (path.startsWith(QLatin1String("\\\\"))) continue;
        // Only files of the product image folder are opened, whatever the stored path says.
        if (db::gsProdImageDir.isEmpty() || !path.startsWith(db::gsProdImageDir)) continue;
        if (!QFileInfo(path).isFile()) continue;
        QImageReader reader(path);
        const QImage img = reader.read();
        if (img.isNull()) {
            platform::ErrBox(platform::AppError(481, QStringLiteral("LoadProdImg"), QStringLiteral("Invalid picture")),
                             QStringLiteral("LoadProdImg of Form ") + formName);
            // The box keeps its earlier picture after the error.
            continue;
        }
        boxes[i]->setPixmap(QPixmap::fromImage(img));
    }
}

void ZoomPictureBox(QLabel* box, QWidget* owner) {
    if (box->pixmap().isNull()) {
        platform::MsgInfo(QStringLiteral("확대할 등록된 이미지가 없습니다.\r\n먼저 이미지를 등록하세요."));
        return;
    }
    FrmImageZoom zoom;
    zoom.SetPicture(box->pixmap());
    shell::ShowModalForm(&zoom, owner);
}

FrmImageZoom::FrmImageZoom(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmImageZoom"));
    setWindowTitle(QStringLiteral("이미지 확대 (이미지 더블클릭시 창닫힘)"));
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowMaximizeButtonHint) &
                   ~(Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    setGeometry(platform::TwipsToPixelsX(2595), platform::TwipsToPixelsY(840), platform::TwipsToPixelsX(15180),
                platform::TwipsToPixelsY(8790));
    picBig = new QLabel(this);
    picBig->setObjectName(QStringLiteral("picBig"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The label stretches its pixmap to its own size, so Fit only has to set the geometry.
    Image1->setScaledContents(true);
    Image1->hide();
    Image1->move(0, 0);
    shell::ApplyFormStyle(this, true);
}

void FrmImageZoom::SetPicture(const QPixmap& p) {
    picBig->setPixmap(p);
    picBig->adjustSize();
    Fit();
}

void FrmImageZoom::Fit() {
    // A resize can arrive before SetPicture, when there is nothing to fit.
    if (isMinimized() || picBig->pixmap().isNull()) return;
    Image1->setGeometry(FitPicture(picBig->pixmap().size(), size()));
    if (!shown_) {
        Image1->setPixmap(picBig->pixmap());
        shown_ = true;
    }
    Image1->show();
    // Hidden, picBig still holds the full-size pixmap whose proportions later resizes use.
    picBig->hide();
}

void FrmImageZoom::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Fit();
}

void FrmImageZoom::mouseDoubleClickEvent(QMouseEvent* e) {
    QDialog::mouseDoubleClickEvent(e);
    close();
}

}  // namespace selection
