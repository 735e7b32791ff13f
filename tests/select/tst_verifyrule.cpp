// The telephone hyphenation and the two registration number checks, as tables of numbers.
#include "grid/modDBMS_comn.h"
#include "select/CustConstWindows.h"
#include "select/modVerifyRule.h"
#include "support/TestSupport.h"

using namespace selection;

// Runs HyphenTelNo, IDNo_Check and BizNo_Check over tables of inputs and expected results. Qt Test
// calls a _data slot first and then the slot of the same name once for each row, where QFETCH
// finds the columns by name, so names and types must agree in both. The exceptions BizNo_Check
// accepts are shared state, which its slot sets up anew for each row.
class TestVerifyRule : public QObject {
    Q_OBJECT
  private slots:
    void hyphenTelNo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("seoul 10") << "0212345678"
                                  << "02-1234-5678";
        QTest::newRow("seoul 9") << "021234567"
                                 << "02-123-4567";
        QTest::newRow("area 031") << "0311234567"
                                  << "031-123-4567";
        QTest::newRow("mobile") << "01012345678"
                                << "010-1234-5678";
        QTest::newRow("mobile typed with hyphens") << "010-1234-5678"
                                                   << "010-1234-5678";
        // The asterisks hold their places like digits. Dropped as letters are, they would leave
        // 0105678, which has only seven.
        QTest::newRow("masked") << "010****5678"
                                << "010-****-5678";
        QTest::newRow("eight from 0") << "01012345"
                                      << "0101-2345";
        QTest::newRow("seven") << "1234567"
                               << "123-4567";
        QTest::newRow("five stay") << "12345"
                                   << "12345";
        QTest::newRow("letters dropped") << "tel:0212345678"
                                         << "02-1234-5678";
        QTest::newRow("reduced to four") << "ab1234"
                                         << "1234";
        QTest::newRow("seoul 6, one hyphen") << "021234"
                                             << "02-1234";
        QTest::newRow("seoul 5 after reduction") << "(02)123"
                                                 << "02123";
    }
    void hyphenTelNo() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(HyphenTelNo(text), expected);
    }

    // The search-field chooser hyphenates through the hook the registration installs.
    void chooserHookInstalled() {
        // Must come before the hook is called, since this is what puts the hyphenation behind it.
        InstallCustomerRules();
        QCOMPARE(grid::HyphenTelNoHook(QStringLiteral("0212345678")),
                 QStringLiteral("02-1234-5678"));
    }

    void idNo_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("ok");
        // Weights 2 to 9 and then 2 to 5 over the first twelve digits give 122. 122 mod 11 is 1,
        // and 11 - 1 = 10 leaves 0 as the last digit.
        QTest::newRow("resident") << "8001011234560" << true;
        QTest::newRow("resident with hyphen") << "800101-1234560" << true;
        QTest::newRow("resident wrong check") << "8001011234561" << false;
        QTest::newRow("second resident") << " 900215-2345674 " << true;
        // Accepted although the weighted sum, 522, would ask for a last digit of 6.
        QTest::newRow("thirteen nines") << "9999999999999" << true;
        QTest::newRow("twelve digits") << "800101123456" << false;
        QTest::newRow("not numeric") << "80010112345a0" << false;
        QTest::newRow("decimal point") << "800101.234560" << false;
        // The first four digits are year and month, here October 2020. The sum would ask for 8, so
        // the 9 passes only because no check is made; the September rows below are still checked
        // and need 1.
        QTest::newRow("2010 on, seventh 3: no check digit") << "2010013123459" << true;
        QTest::newRow("2009, seventh 3: checked, right") << "2009013123451" << true;
        QTest::newRow("2009, seventh 3: checked, wrong") << "2009013123459" << false;
        // The foreigner's digit is the resident's plus 2, mod 10: the sum 113 leaves 3, 11 - 3 =
        // 8, and 8 + 2 gives 0.
        QTest::newRow("foreigner") << "8501015000060" << true;
        QTest::newRow("foreigner wrong check") << "8501015000061" << false;
        QTest::newRow("foreigner odd 8-9") << "8501015130060" << false;
        QTest::newRow("foreigner twelfth below 6") << "8501015000050" << false;
        QTest::newRow("foreigner twelfth 6 ok") << "8501015000166" << true;
    }
    void idNo() {
        QFETCH(QString, number);
        QFETCH(bool, ok);
        QCOMPARE(IDNo_Check(number), ok);
    }

    void bizNo_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("exception");
        // Weights 1 3 7 1 3 7 1 3 5 give 165. The tens of the last product, 9 * 5 = 45, add 4, and
        // 169 needs 1 to reach a multiple of ten.
        QTest::newRow("valid") << "1234567891" << true << "";
        QTest::newRow("valid with two hyphens") << "123-45-67891" << true << "";
        QTest::newRow("hyphens anywhere") << "22-0816-25-17" << true << "";
        QTest::newRow("wrong check") << "1234567890" << false << "";
        // The check digit 2 is right here, so only the leading 01 can cause the refusal.
        QTest::newRow("begins with 01") << "0145678902" << false << "";
        QTest::newRow("eleven digits") << "12345678912" << false << "";
        QTest::newRow("nine digits") << "123456789" << false << "";
        QTest::newRow("wrong check, listed") << "123-45-67890" << true << "1234567890";
        QTest::newRow("resident number without hyphen") << "8001011234560" << false << "";
    }
    void bizNo() {
        QFETCH(QString, number);
        QFETCH(bool, ok);
        QFETCH(QString, exception);
        // Cleared here as well as at the end, because a failing QCOMPARE returns at once and would
        // leave its exception to the next row.
        BizNoExceptions().clear();
        if (!exception.isEmpty()) BizNoExceptions() << exception;
        QCOMPARE(BizNo_Check(number), ok);
        BizNoExceptions().clear();
    }
};

ORDAVO_TEST_MAIN(TestVerifyRule)
#include "tst_verifyrule.moc"
