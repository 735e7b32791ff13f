// Product pictures: a picture fitted into the zoom window, the six boxes loaded from the product
// image folder (empty, missing, network, outside-the-folder and broken files), a click on a box
// opening the zoom window or telling that there is no picture, and the product window showing the
// pictures of its active row.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include "db/SessionState.h"
#include "select/FrmProdImage.h"
#include "select/FrmProd_sel.h"
#include "select/ProdFixture.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

// A picture of w x h in the product image folder.
void WritePicture(const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(db::gsProdImageDir + name));
}

void PhotoFolder() {
    db::gbProdPhotoShare = true;
    db::gsProdImageDir = Env().dataDir + QStringLiteral("/상품이미지/");
    QDir().mkpath(db::gsProdImageDir);
}

}  // namespace

class TestProdImage : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterFrmProdSel();
        if (TestServer::Promised()) QVERIFY(prodfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) prodfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        PhotoFolder();
    }
    void cleanup() { db::DBClose(); }

    void fit_data() {
        QTest::addColumn<QSize>("pic");
        QTest::addColumn<QSize>("win");
        QTest::addColumn<QRect>("place");
        QTest::newRow("wide picture, tall window") << QSize(400, 100) << QSize(200, 300) << QRect(0, 125, 200, 50);
        QTest::newRow("tall picture, wide window") << QSize(100, 200) << QSize(600, 300) << QRect(225, 0, 150, 300);
        QTest::newRow("small picture enlarged") << QSize(10, 10) << QSize(300, 200) << QRect(50, 0, 200, 200);
        QTest::newRow("same proportions") << QSize(40, 30) << QSize(400, 300) << QRect(0, 0, 400, 300);
    }
    void fit() {
        QFETCH(QSize, pic);
        QFETCH(QSize, win);
        QFETCH(QRect, place);
        QCOMPARE(FitPicture(pic, win), place);
    }

    // Box 0 empty path: emptied. Box 1 a picture of the folder by its stored path. Box 2 a network
    // path, box 3 a missing file, box 5 a bare name (not in the folder): left as they were. Box 4
    // a file that is no picture: the error box, and the boxes after it are still loaded.
    void loadBoxes() {
        WritePicture(QStringLiteral("a.png"), 30, 20);
        WritePicture(QStringLiteral("f.png"), 16, 16);
        {
            QFile bad(db::gsProdImageDir + QStringLiteral("bad.jpg"));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("not a picture");
        }
        QLabel labels[6];
        QLabel* boxes[6];
        QPixmap old(5, 5);
        old.fill(Qt::red);
        for (int i = 0; i < 6; ++i) {
            boxes[i] = &labels[i];
            boxes[i]->setPixmap(old);
        }
        LoadPictureBoxes(boxes,
                         {"", "D:\\img\\a.png", "\\\\server\\pics\\none.png", "C:\\img\\missing.png", "C:\\img\\bad.jpg",
                          "f.png"},
                         QStringLiteral("FrmProd_sel"));
        QVERIFY(boxes[0]->pixmap().isNull());
        QCOMPARE(boxes[1]->pixmap().size(), QSize(30, 20));
        for (int i : {2, 3, 4, 5}) QCOMPARE(boxes[i]->pixmap().size(), QSize(5, 5));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.contains(QStringLiteral("LoadProdImg of Form FrmProd_sel")));
    }

    // A click on an empty box tells so; on a picture it opens the zoom window with the picture
    // fitted, which Esc closes.
    void zoom() {
        QLabel box;
        ZoomPictureBox(&box, nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("확대할 등록된 이미지가 없습니다.\r\n먼저 이미지를 등록하세요."));
        QPixmap p(400, 100);
        p.fill(Qt::green);
        box.setPixmap(p);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* z = qobject_cast<FrmImageZoom*>(QApplication::activeModalWidget());
            QVERIFY(z);
            seen = true;
            QCOMPARE(z->windowTitle(), QStringLiteral("이미지 확대 (이미지 더블클릭시 창닫힘)"));
            QCOMPARE(z->Image1->geometry(), FitPicture(QSize(400, 100), z->size()));
            QVERIFY(z->Image1->isVisible());
            QTest::keyClick(z, Qt::Key_Escape);
        });
        QTimer::singleShot(10000, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        ZoomPictureBox(&box, nullptr);
        QVERIFY(seen);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void doubleClickCloses() {
        FrmImageZoom z;
        QPixmap p(100, 300);
        p.fill(Qt::green);
        z.SetPicture(p);
        z.show();
        QVERIFY(QTest::qWaitForWindowExposed(&z));
        QCOMPARE(z.Image1->height(), z.height());
        QTest::mouseDClick(z.Image1, Qt::LeftButton);
        QVERIFY(!z.isVisible());
    }

    // The product window shows the pictures of its active row after a search (QP01's stored
    // picture c:\img\qp01.jpg is read from the folder).
    void windowShowsActiveRow() {
        REQUIRE_SERVER();
        WritePicture(QStringLiteral("qp01.jpg"), 64, 48);
        db::giOCode = 1;
        QVERIFY(prodfixture::Connect());
        FrmProd_sel w;
        QCOMPARE(w.FindRecords(QStringLiteral("볼펜")), 1L);
        QCOMPARE(w.imgPic[0]->pixmap().size(), QSize(64, 48));
        QVERIFY(w.imgPic[1]->pixmap().isNull());
    }
};

ORDAVO_TEST_MAIN(TestProdImage)
#include "tst_prodimage.moc"
