#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/WaitCursor.h"
#include "support/TestSupport.h"

using namespace platform;
using testing::Env;

namespace {

// What a desktop box showed while it was up.
struct Shown {
    QStringList buttons;  // sorted, without the keyboard mnemonic
    bool waitCursor = true;
    QString text, details;
    bool onScreen = false;  // the whole box, its details opened, lies on the screen
    bool markup = true;     // its text is read as markup (rich text)
    int lines = 0;          // the lines its text takes
};

// Shows a box through the desktop's message service and answers it with its default button.
Shown ShowDesktopBox(int style, const QString& text = QStringLiteral("안내")) {
    SetMessageService(nullptr);
    Shown shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        for (QAbstractButton* b : box->buttons())
            shown.buttons << b->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        shown.buttons.sort();
        const QCursor* c = QGuiApplication::overrideCursor();
        shown.waitCursor = c && c->shape() == Qt::WaitCursor;
        shown.text = box->text();
        shown.details = box->detailedText();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown.markup = label->textFormat() == Qt::RichText ||
                           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            const QFontMetrics fm(label->font());
            shown.lines = label->heightForWidth(label->width()) / fm.lineSpacing();
        }
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole) b->click();  // "Show Details..."
        box->adjustSize();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        shown.onScreen = box->frameGeometry().height() <= screen.height() &&
                         box->frameGeometry().width() <= screen.width();
        QAbstractButton* answer = box->defaultButton();
        (answer ? answer : box->buttons().first())->click();
    });
    poll.start();
    MsgBox(text, style);
    testing::ResetEnvironment();
    return shown;
}

}  // namespace

class TestMessages : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        Env().messages->boxes.clear();
        Env().messages->answers.clear();
    }

    void boxes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("enterAnswer");
        QTest::newRow("info, empty title")
            << 0 << QString() << QStringLiteral("Ordavo") << 64 << int(vbOK);
        QTest::newRow("warn, own title")
            << 1 << QStringLiteral("필수입력") << QStringLiteral("필수입력") << 48 << int(vbOK);
        QTest::newRow("yes/no, No default")
            << 2 << QString() << QStringLiteral("Ordavo") << 292 << int(vbNo);
        QTest::newRow("yes/no, Yes default")
            << 3 << QStringLiteral("확인") << QStringLiteral("확인") << 36 << int(vbYes);
    }
    void boxes() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QFETCH(int, style);
        QFETCH(int, enterAnswer);
        int answer = vbOK;
        switch (kind) {
            case 0:
                MsgInfo(QStringLiteral("안내"), title);
                break;
            case 1:
                MsgWarn(QStringLiteral("안내"), title);
                break;
            case 2:
                answer = MsgYesNo(QStringLiteral("안내"), title, false);
                break;
            case 3:
                answer = MsgYesNo(QStringLiteral("안내"), title, true);
                break;
        }
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].title, shownTitle);
        QCOMPARE(Env().messages->boxes[0].style, style);
        QCOMPARE(answer, enterAnswer);  // the stand-in presses the default button
    }

    void errorBox() {
        MsgError(QStringLiteral("저장 실패"));
        const AppError e(1062, QStringLiteral("cMysql::query"), QStringLiteral("Duplicate entry"));
        {
            ErrScope scope(e);
            MsgError(QStringLiteral("저장 실패"));
        }
        QCOMPARE(Env().messages->boxes.size(), 2);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("저장 실패\r\n오류번호 : 0\r\n오류내용 : "));
        QCOMPARE(Env().messages->boxes[1].text,
                 QStringLiteral("저장 실패\r\n오류번호 : 1062\r\n오류내용 : Duplicate entry"));
        QCOMPARE(Env().messages->boxes[1].title, QStringLiteral("오류"));
        QCOMPARE(Env().messages->boxes[1].style, 48);
        ErrBox(e, QStringLiteral("GetOption of Module modMain"));
        QCOMPARE(Env().messages->boxes[2].text,
                 QStringLiteral(
                     "Error 1062 (Duplicate entry) in procedure GetOption of Module modMain"));
    }

    // The focus goes back to the control that had it, also when the box's own window took it.
    void focusReturns() {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* a = new QLineEdit(&w);
        auto* b = new QLineEdit(&w);
        layout->addWidget(a);
        layout->addWidget(b);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        b->setFocus();
        QTRY_VERIFY(b->hasFocus());
        class Stealer : public testing::ScriptedMessages {
          public:
            QLineEdit* target;
            int Show(const QString& t, const QString& ti, int s) override {
                target->setFocus();
                return ScriptedMessages::Show(t, ti, s);
            }
        };
        auto stealer = std::make_unique<Stealer>();
        stealer->target = a;
        SetMessageService(std::move(stealer));
        MsgInfo(QStringLiteral("x"));
        QVERIFY(b->hasFocus());
        testing::ResetEnvironment();
    }

    // Qt's own button texts come in Korean whatever the machine's locale (this program runs
    // under LANG=C).
    void desktopButtonsInKorean_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("OK") << int(vbInformation) << QStringList{"확인"};
        QTest::newRow("yes, no") << int(vbQuestion | vbYesNo) << QStringList{"아니요", "예"};
        QTest::newRow("OK, cancel") << int(vbOKCancel) << QStringList{"취소", "확인"};
        QTest::newRow("yes, no, cancel")
            << int(vbYesNoCancel) << QStringList{"아니요", "예", "취소"};
    }
    void desktopButtonsInKorean() {
        QFETCH(int, style);
        QFETCH(QStringList, buttons);
        QStringList expected = buttons;
        expected.sort();
        QCOMPARE(ShowDesktopBox(style).buttons, expected);
    }

    // A box never outgrows the screen: a long statement is cut in the box and given whole in its
    // scrollable details; a short text stays as it is. The scripted service records the full text.
    void longTextFitsTheScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QString statement = QStringLiteral("저장 실패\r\n오류번호 : 1064\r\n오류내용 : INSERT INTO ordbook_d VALUES ");
        for (int i = 0; i < 400; ++i) statement += QStringLiteral("(%1, 'P%1', '상품 %1', 3, 1200),\r\n").arg(i);
        QTest::newRow("long statement") << statement << true;
        QTest::newRow("one long word") << QStringLiteral("파일: ") + QString(3000, QLatin1Char('x')) << true;
        QTest::newRow("short") << QStringLiteral("저장 실패\r\n오류번호 : 0") << false;
    }
    void longTextFitsTheScreen() {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        const Shown shown = ShowDesktopBox(vbExclamation, text);
        QVERIFY(shown.onScreen);
        QVERIFY(shown.buttons.contains(QStringLiteral("확인")));
        const QString plain = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (cut) {
            QCOMPARE(shown.details, plain);
            QVERIFY(shown.text.size() < plain.size());
            QVERIFY(plain.startsWith(shown.text.section(QLatin1Char('\n'), 0, 0).remove(QStringLiteral("…"))));
        } else {
            QCOMPARE(shown.text, plain);
            QVERIFY(shown.details.isEmpty());
        }
        MsgBox(text);
        QCOMPARE(Env().messages->boxes.last().text, text);
    }

    // A box shows its text as written: signs of markup in a name are shown, not read as markup,
    // and each line break starts a line.
    void desktopBoxShowsPlainText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("struck-through name") << QStringLiteral("같은 현장명이 있습니다.\r\n현장명 : <s>가나</s>\r\n"
                                                                "계속하시겠습니까?") << 3;
        QTest::newRow("bold and a break") << QStringLiteral("<b>굵게</b><br>다음") << 1;
        QTest::newRow("ampersand entity") << QStringLiteral("A&amp;B 상사\r\n주소") << 2;
    }
    void desktopBoxShowsPlainText() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        const Shown shown = ShowDesktopBox(vbQuestion | vbYesNo, text);
        QCOMPARE(shown.text, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(!shown.markup);
        QCOMPARE(shown.lines, lines);
    }

    // The wait cursor of a running step is off while a box asks the user, and back afterwards.
    void noWaitCursorOverABox() {
        WaitCursor wait;
        QVERIFY(!ShowDesktopBox(vbInformation).waitCursor);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor nested;
            QVERIFY(!ShowDesktopBox(vbQuestion | vbYesNo).waitCursor);
        }
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    void floatingMessage() {
        Env().messages->showFloats = true;
        ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 5000, 0);
        QPointer<FrmFloatMsg> first = FrmFloatMsg::Current();
        QVERIFY(first);
        QVERIFY(first->Timer1()->isActive());
        QCOMPARE(first->lblMsg()->text(), QStringLiteral("자료가 저장되었습니다."));
        // A second message closes the first before it shows.
        ShowFloatMsg(QStringLiteral("자료가 삭제되었습니다."), 5000, 0);
        QVERIFY(!first);
        QPointer<FrmFloatMsg> second = FrmFloatMsg::Current();
        QVERIFY(second && second->isVisible());
        // A click while the timer runs closes it early.
        QTest::mouseClick(second->lblMsg(), Qt::LeftButton);
        QTRY_VERIFY(!second);

        // Without a delay nothing closes it: the click is ignored while the timer is off.
        ShowFloatMsg(QStringLiteral("x"), 0, 0);
        QPointer<FrmFloatMsg> third = FrmFloatMsg::Current();
        QTest::mouseClick(third, Qt::LeftButton);
        QVERIFY(third && third->isVisible());
        third->close();

        // Modal: returns only after the timer closed the window.
        ShowFloatMsg(QStringLiteral("암호가 변경되었습니다."), 50, 1);
        QVERIFY(!FrmFloatMsg::Current() || !FrmFloatMsg::Current()->isVisible());
        Env().messages->showFloats = false;
        ShowFloatMsg(QStringLiteral("자료를 저장하였습니다."));
        QCOMPARE(Env().messages->floats.last(), QStringLiteral("자료를 저장하였습니다."));
    }
};

int main(int argc, char** argv) {
    // A machine without a Korean locale.
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    testing::Setup();
    LoadKoreanTranslation();
    TestMessages tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_messages.moc"
