// The local address search window: remembered tab and province, the input checks, the list a
// search fills, the choice of a row, the questions about missing and old province files, and the
// update panel's runs (against an address where no server answers).
#include <QTabWidget>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

#include "grid/SpreadGrid.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "services/FrmZipcode_Local.h"
#include "services/ZipDownload.h"
#include "support/TestSupport.h"
#include "ZipFixture.h"

using namespace services;
using testing::Env;

namespace {

const QString kSeoul = QStringLiteral("dbPost_Seoul");

QString Setting(const QString& key) {
    return platform::GetSetting(platform::gsAppTitle, QStringLiteral("우편번호"), key, QStringLiteral("<none>"));
}
void SetSetting(const QString& key, const QString& v) {
    platform::SaveSetting(platform::gsAppTitle, QStringLiteral("우편번호"), key, v);
}
QString Cell(FrmZipcode_Local& w, int col, int row) { return w.spList->Model()->Text(col, row); }
QStringList BoxTexts() {
    QStringList t;
    for (const auto& b : Env().messages->boxes) t << b.text;
    return t;
}

}  // namespace

class TestZipWindow : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        testing::ResetEnvironment();
        QVERIFY(zipfixture::Install(kSeoul, zipfixture::SampleRows()));
    }

    void firstOpening() {
        FrmZipcode_Local w;
        QVERIFY(w.SlotOpen(0));  // the installed province is opened at load
        QVERIFY(w.SlotEmpty(1));
        w.FormActivate();
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.cmbSiDo->currentText(), QStringLiteral("전체"));
        QCOMPARE(w.cmbSiDo->count(), 18);
        QCOMPARE(w.cmbSiGunGu->currentText(), QStringLiteral("전체"));
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.txtDong));
        QCOMPARE(w.windowTitle(), QStringLiteral("주소검색"));
        QVERIFY(w.sspRoadDBUpdate->isHidden());
        QCOMPARE(w.spList->MaxRows(), 0);
    }

    // The order window's icon (taken at activation, not the program's), the lists in 11.25 pt and
    // the search boxes in 9.75 pt.
    void iconAndFonts() {
        QPixmap red(16, 16), blue(16, 16);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        const QIcon before = QApplication::windowIcon();
        auto restore = qScopeGuard([&] { QApplication::setWindowIcon(before); });
        QApplication::setWindowIcon(QIcon(blue));
        QWidget main;
        main.setObjectName(QStringLiteral("FrmMain"));
        main.setWindowIcon(QIcon(red));
        FrmZipcode_Local w;
        w.FormActivate();
        QCOMPARE(w.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
        for (QComboBox* c : {w.cmbSiDo, w.cmbSiGunGu}) QCOMPARE(c->font().pointSizeF(), 11.25);
        for (QLineEdit* t : {w.txtDong, w.txtJibunNo, w.txtRoad, w.txtBildingNo}) QCOMPARE(t->font().pointSizeF(), 9.75);
    }

    void districtsFollowProvince() {
        FrmZipcode_Local w;
        w.FormActivate();
        w.cmbSiDo->setCurrentIndex(1);  // 서울특별시
        QCOMPARE(Setting(QStringLiteral("시도선택")), QStringLiteral("1"));
        QStringList items;
        for (int i = 0; i < w.cmbSiGunGu->count(); ++i) items << w.cmbSiGunGu->itemText(i);
        QCOMPARE(items, (QStringList{"전체", "강남구", "동작구", "마포구", "서초구", "양평군", "중구"}));
        w.cmbSiGunGu->setCurrentIndex(2);
        // A later activation refills the lists: the district is "전체" again, the province stays.
        w.FormActivate();
        QCOMPARE(w.cmbSiDo->currentIndex(), 1);
        QCOMPARE(w.cmbSiGunGu->currentText(), QStringLiteral("전체"));
    }

    // InitForm on the remembered road tab and province: the search runs and fills two rows per
    // record; choosing a row hands back its post code and address and closes the window.
    void initFormSearchAndChoose() {
        SetSetting(QStringLiteral("TAB"), QStringLiteral("1"));
        SetSetting(QStringLiteral("시도선택"), QStringLiteral("1"));
        FrmZipcode_Local w;
        QCOMPARE(int(w.InitForm(QStringLiteral("테헤란로"))), 2);
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QCOMPARE(w.txtRoad->text(), QStringLiteral("테헤란로"));
        QCOMPARE(w.cmbSiDo->currentText(), QStringLiteral("서울특별시"));
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(w.spList->MaxRows(), 6);
        const QStringList row1 = {Cell(w, 1, 1), Cell(w, 2, 1), Cell(w, 3, 1), Cell(w, 4, 1), Cell(w, 5, 1)};
        QCOMPARE(row1, (QStringList{"0", "06236", "도로명", "서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)", ""}));
        const QStringList row2 = {Cell(w, 1, 2), Cell(w, 2, 2), Cell(w, 3, 2), Cell(w, 4, 2), Cell(w, 5, 2)};
        QCOMPARE(row2, (QStringList{"0", "06236", "지  번", "서울특별시 강남구 역삼동 737 강남파이낸스센터", "행정동: 역삼1동"}));
        QCOMPARE(Cell(w, 1, 3), QStringLiteral("1"));
        QCOMPARE(Cell(w, 1, 5), QStringLiteral("0"));
        QCOMPARE(w.lblRoadCount->text(), QStringLiteral("조회 건수: 6 건"));

        w.spList->SetActiveCell(4, 3);
        QTest::keyClick(w.spList, Qt::Key_Return);
        QCOMPARE(w.Post(), QStringLiteral("06237"));
        QCOMPARE(w.Addr_s(), QStringLiteral("154-2 (역삼동)"));
        QCOMPARE(w.Addr(), QStringLiteral("서울특별시 강남구 테헤란로 154-2 (역삼동)"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(w.SlotEmpty(0));  // the window's unload closed every connection
    }

    void parcelOnlyAndNumberChecks() {
        SetSetting(QStringLiteral("시도선택"), QStringLiteral("1"));
        FrmZipcode_Local w;
        w.FormActivate();
        w.txtDong->setText(QStringLiteral("역"));
        w.SearchClick();
        QCOMPARE(BoxTexts(), QStringList{"[읍/면/동]을 2자 이상 검색어를 입력하세요."});
        QCOMPARE(w.spList->MaxRows(), 0);
        // With a building name the short text is searched.
        w.txtBuildingName[0]->setText(QStringLiteral("파이낸스"));
        QTest::keyClick(w.txtBuildingName[0], Qt::Key_Return);
        QCOMPARE(w.spList->MaxRows(), 2);
        w.txtBuildingName[0]->clear();

        w.txtDong->setText(QStringLiteral("양근"));
        w.txtJibunNo->setText(QStringLiteral("10-x"));
        w.SearchClick();
        QCOMPARE(BoxTexts().last(), QStringLiteral("지번주소는 숫자 형식만 입력 해야 합니다. 확인 해주세요!"));
        w.txtJibunNo->setText(QStringLiteral("10"));
        w.chkOnly->setChecked(true);
        w.SearchClick();
        QCOMPARE(w.spList->MaxRows(), 2);
        QCOMPARE(Cell(w, 3, 1), QStringLiteral("지  번"));
        QCOMPARE(Cell(w, 3, 2), QStringLiteral("지  번"));
        QCOMPARE(Cell(w, 4, 2), QStringLiteral("경기도 양평군 양평읍 양근리 산 10-3"));

        // Nothing found in a single province names the search.
        w.txtJibunNo->setText(QStringLiteral("999"));
        w.SearchClick();
        QCOMPARE(BoxTexts().last(), QStringLiteral("해당 주소를 찾을 수 없습니다.\r\n\r\n검색어 : 양근\r\n\r\n지번 : 999"));
        QCOMPARE(w.lblRoadCount->text(), QStringLiteral("조회 건수: 0 건"));

        // On the road tab, three hyphen-joined numbers are refused.
        w.SSTab1->setCurrentIndex(1);
        w.txtRoad->setText(QStringLiteral("테헤란로"));
        w.txtBildingNo->setText(QStringLiteral("1-2-3"));
        w.SearchClick();
        QCOMPARE(BoxTexts().last(), QStringLiteral("건물번호는 숫자 형식만 입력 해야 합니다. 확인 해주세요!"));
    }

    void chooseWithoutRow() {
        FrmZipcode_Local w;
        w.FormActivate();
        QVERIFY(!w.SelectRow());
        QCOMPARE(BoxTexts(), QStringList{"리스트에서 선택하세요."});
        QCOMPARE(w.Post(), QString());
        emit w.spList->DblClick(2, 0);  // the heading row
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // A province that is not installed: the question, and on Yes the panel with it ticked.
    void missingProvince() {
        SetSetting(QStringLiteral("시도선택"), QStringLiteral("4"));  // 부산광역시
        FrmZipcode_Local w;
        w.FormActivate();
        w.txtDong->setText(QStringLiteral("해운대"));
        w.SearchClick();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("조회 하려는 시/도 도로명 DB가 존재하지 않습니다. ")));
        QCOMPARE(Env().messages->boxes[0].defaultButton(), 1);
        QVERIFY(w.sspRoadDBUpdate->isHidden());

        Env().messages->answers.push_back(platform::vbYes);
        w.SearchClick();
        QVERIFY(!w.sspRoadDBUpdate->isHidden());
        QVERIFY(w.chkAreaDB[3]->isChecked());
        QVERIFY(w.ProvinceMarkedInstalled(0));
        QVERIFY(!w.ProvinceMarkedInstalled(3));
        // Changing to the parcel tab hides the panel; it was on the parcel tab already, so go over the road tab.
        w.SSTab1->setCurrentIndex(1);
        QVERIFY(!w.sspRoadDBUpdate->isHidden());
        w.SSTab1->setCurrentIndex(0);
        QVERIFY(w.sspRoadDBUpdate->isHidden());
    }

    // All provinces while some are missing: on No the installed ones are searched, and an empty
    // result names the search text.
    void allProvincesSomeMissing() {
        FrmZipcode_Local w;
        w.FormActivate();
        w.SSTab1->setCurrentIndex(1);
        w.txtRoad->setText(QStringLiteral("없는로"));
        w.SearchClick();
        QCOMPARE(BoxTexts(), (QStringList{"아직 다운로드 되지 않은 도로명 주소 DB가 존재합니다.  \r\n\r\n다운로드를 진행 하시겠습니까?"
                                          "\r\n\r\n[아니요]를 누르시면 조회가 됩니다. ",
                                          "'없는로' (을)를 찾을 수 없습니다."}));
        Env().messages->boxes.clear();
        w.txtRoad->setText(QStringLiteral("명동길"));
        w.SearchClick();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(w.spList->MaxRows(), 2);
    }

    void tabChangeSearches() {
        FrmZipcode_Local w;
        w.FormActivate();
        w.txtRoad->setText(QStringLiteral("명동길"));
        w.SSTab1->setCurrentIndex(1);
        QCOMPARE(Env().messages->boxes.size(), 1);  // the question about the missing provinces
        QCOMPARE(w.spList->MaxRows(), 2);
        QVERIFY(w.spList->geometry().top() > w.SSTab1->geometry().bottom());
    }

    void oldProvinceFile() {
        QVERIFY(zipfixture::Install(kSeoul, zipfixture::SampleRows(), QStringLiteral("2015-08-07")));
        sqlite3* db = nullptr;
        sqlite3_open(ProvinceCopy(kSeoul).toUtf8().constData(), &db);
        QVERIFY(zipfixture::Exec(db, QStringLiteral("DROP INDEX \"ix_Post_도로명\"; ALTER TABLE Post DROP COLUMN 도로명")));
        sqlite3_close(db);
        SetSetting(QStringLiteral("시도선택"), QStringLiteral("1"));
        FrmZipcode_Local w;
        w.FormActivate();
        w.txtDong->setText(QStringLiteral("역삼"));
        w.SearchClick();
        QCOMPARE(BoxTexts(), QStringList{"※구버전의 우편DB파일이 있습니다.\r\n\r\n좌측 하단 [최신 우편번호 업데이트] 버튼을 눌러"
                                         "\r\n우편번호를 업데이트 하시기 바랍니다."});
        QVERIFY(w.SlotEmpty(0));
    }

    void rememberedTab() {
        SetSetting(QStringLiteral("TAB"), QStringLiteral("0"));
        {
            // Closed while another window is active: the stored tab stays.
            FrmZipcode_Local w;
            w.FormActivate();
            w.SSTab1->setCurrentIndex(1);
            w.close();
        }
        QCOMPARE(Setting(QStringLiteral("TAB")), QStringLiteral("0"));
        FrmZipcode_Local w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SSTab1->setCurrentIndex(1);
        w.close();
        QCOMPARE(Setting(QStringLiteral("TAB")), QStringLiteral("1"));
    }

    void panelChecks() {
        FrmZipcode_Local w;
        w.FormActivate();
        Env().messages->answers.push_back(platform::vbYes);
        w.DBUpdateClick();
        QVERIFY(!w.sspRoadDBUpdate->isHidden());
        w.DownloadStart();
        QCOMPARE(BoxTexts().last(), QStringLiteral("다운로드 할 항목에 체크를 해주세요!"));
        w.chkAreaDBAll->setChecked(true);
        for (QCheckBox* c : w.chkAreaDB) QVERIFY(c->isChecked() && !c->isEnabled());
        w.chkAreaDBAll->setChecked(false);
        for (QCheckBox* c : w.chkAreaDB) QVERIFY(!c->isChecked() && c->isEnabled());
    }

    // No server answers: a run of all provinces goes through and says that nothing came; a run of
    // chosen provinces ends at the first one with its box and keeps the panel and its ticks.
    void runsWithoutServer() {
        SetZipArchiveBaseUrl(QStringLiteral("http://127.0.0.1:1/download/zipcode2/db/"));
        const auto restore = qScopeGuard([] { SetZipArchiveBaseUrl(QString()); });
        FrmZipcode_Local w;
        w.FormActivate();
        w.ShowUpdatePanel();
        w.chkAreaDBAll->setChecked(true);
        Env().messages->answers.push_back(platform::vbYes);
        w.DownloadStart();
        QCOMPARE(Env().messages->boxes.size(), 2);
        QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("정말 [전체] 도로명 우편번호로 업데이트 하시겠습니까?")));
        QVERIFY(Env().messages->boxes[1].text.startsWith(QStringLiteral("우편번호 업데이트를 마쳤습니다.\r\n\r\n받은 지역: 없음\r\n받지 못한 지역: 서울특별시, 경기도")));
        QVERIFY(w.sspRoadDBUpdate->isHidden());
        QVERIFY(w.SlotOpen(0));  // the installed province is open again

        Env().messages->boxes.clear();
        w.ShowUpdatePanel();
        w.chkAreaDB[0]->setChecked(true);
        w.chkAreaDB[2]->setChecked(true);
        Env().messages->answers.push_back(platform::vbYes);
        w.DownloadStart();
        QCOMPARE(BoxTexts(), (QStringList{"정말 [서울특별시, 인천광역시] 도로명 우편번호로 업데이트 하시겠습니까?\r\n\r\n"
                                          "컴퓨터환경에 따라 수분의 시간이 소요될수 있으며,\r\n업데이트 도중 다른작업은 할 수 없습니다.",
                                          "dbPost_Seoul.zip 파일이 존재하지 않습니다.\r\n\r\nHalvern에 연락을 주세요!"}));
        QVERIFY(!w.sspRoadDBUpdate->isHidden());
        QVERIFY(w.sspDownloadMessage->isHidden());
        QVERIFY(w.chkAreaDB[0]->isChecked() && w.chkAreaDB[2]->isChecked());
        QVERIFY(ProvinceInstalled(kSeoul));  // the old file stays
    }
};

ORDAVO_TEST_MAIN(TestZipWindow)
#include "tst_zipwindow.moc"
