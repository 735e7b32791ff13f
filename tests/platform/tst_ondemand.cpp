#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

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
        QTest::newRow("no such function") << QByteArray("libcurl.so.4") << QByteArray("curl_none");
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
        void* fn = platform::LibraryFunction("libcurl.so.4", "curl_easy_strerror");
        QVERIFY(fn);
        QVERIFY(fn != reinterpret_cast<void*>(&curl_easy_strerror));
        QVERIFY(qstrlen(reinterpret_cast<const char* (*)(CURLcode)>(fn)(CURLE_OK)) > 0);
    }
};

ORDAVO_TEST_MAIN(TestOnDemand)
#include "tst_ondemand.moc"
