#include <mysql.h>

#include <QtTest>

#include "platform/AppError.h"
#include "platform/OnDemand.h"
#include "support/TestSupport.h"

using platform::AppError;

// The lookup behind the libraries loaded on first use.
class TestOnDemand : public QObject {
    Q_OBJECT
private slots:
    // A library or function that cannot be found raises error 48 naming the function.
    void missingRaisesError48_data() {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<QByteArray>("function");
        QTest::newRow("no such library") << QByteArray("libordavo-none.so.9") << QByteArray("none_open");
        QTest::newRow("no such function") << QByteArray("libmariadb.so.3") << QByteArray("mysql_none");
    }
    void missingRaisesError48() {
        QFETCH(QByteArray, library);
        QFETCH(QByteArray, function);
        try {
            platform::LibraryFunction(library.constData(), function.constData());
            QFAIL("no error raised");
        } catch (const AppError& e) {
            QCOMPARE(e.Number(), 48L);
            QCOMPARE(e.Source(), QString::fromLatin1(function));
            QVERIFY(!e.Description().isEmpty());
        }
    }

    // A function found is the library's own, not the program's stand-in of the same name.
    void foundIsTheLibrarysOwn() {
        void* fn = platform::LibraryFunction("libmariadb.so.3", "mysql_get_client_info");
        QVERIFY(fn);
        QVERIFY(fn != reinterpret_cast<void*>(&mysql_get_client_info));
        QVERIFY(qstrlen(reinterpret_cast<const char* (*)()>(fn)()) > 0);
    }
};

ORDAVO_TEST_MAIN(TestOnDemand)
#include "tst_ondemand.moc"
