// Reading Access files into the searchable SQLite copy, on the Jet 3 and Jet 4 test files kept in
// the shared fixtures folder beside the work tree (ORDAVO_ACCESS_FIXTURES names another folder).
// The files may not be copied into the repository; where they are not there the test is skipped.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "services/ZipAccessImport.h"
#include "services/ZipDb.h"
#include "support/TestSupport.h"
#include "ZipFixture.h"

using namespace services;
using testing::Env;

namespace {

// The rows of a query as texts "a|b|..." with each value's storage class where asked.
QStringList Rows(const QString& path, const QString& sql) {
    QStringList out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList vals;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                vals << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL"));
            }
            out << vals.join(QLatin1Char('|'));
        }
    } else {
        out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

class TestZipAccess : public QObject {
    Q_OBJECT
    QString fixtures_;
    QTemporaryDir dir_;

  private slots:
    void initTestCase() {
        fixtures_ = zipfixture::AccessFixtureFolder();
        if (fixtures_.isEmpty()) QSKIP("the Access test files (shared/fixtures/access) are not beside the work tree");
    }
    void init() { testing::ResetEnvironment(); }

    void copiesTables_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("Jet 3") << "jet3-test.mdb";
        QTest::newRow("Jet 4") << "jet4-test.mdb";
    }
    void copiesTables() {
        QFETCH(QString, file);
        const QString mdb = fixtures_ + QLatin1Char('/') + file;
        const QString copy = dir_.filePath(file + QStringLiteral(".sqlite"));
        QString why;
        QVERIFY2(CopyAccessTables(mdb, copy, {{QStringLiteral("table1"), {QStringLiteral("B")}},
                                              {QStringLiteral("Post"), {}}},
                                  &why),
                 qPrintable(why));
        QCOMPARE(Rows(copy, QStringLiteral("SELECT A, B, C, D, E, F, G, H, I FROM Table1 ORDER BY A")),
                 (QStringList{QStringLiteral("a|b|0|0|0|0.0|1981-12-12 00:00:00|0.0|0"),
                              QStringLiteral("abcdefg|hijklmnop|2|222|333333333|444.555|1974-09-21 00:00:00|3.5|1")}));
        QCOMPARE(Rows(copy, QStringLiteral("SELECT typeof(C), typeof(F), typeof(I) FROM Table1 WHERE A = 'a'")),
                 QStringList{QStringLiteral("integer|real|integer")});
        // Texts compare without case, as in the Access file; the named column has its index.
        QCOMPARE(Rows(copy, QStringLiteral("SELECT count(*) FROM Table1 WHERE A = 'ABCDEFG'")), QStringList{"1"});
        QCOMPARE(Rows(copy, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")),
                 QStringList{QStringLiteral("ix_Table1_B")});
        // A table the file does not have is not in the copy.
        QCOMPARE(Rows(copy, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Post'")), QStringList{"0"});
        QVERIFY(AccessCopyCurrent(mdb, copy));
    }

    // The copy follows its Access file: it is made at the first opening, kept while the file is
    // unchanged and made again when the file was replaced. A file that cannot be read keeps the
    // old copy and fails the opening.
    void copyFollowsItsFile() {
        const QString mdb = dir_.filePath(QStringLiteral("dbPost_Test.mdb"));
        QFile::remove(mdb);
        QVERIFY(QFile::copy(fixtures_ + QStringLiteral("/jet4-test.mdb"), mdb));
        PostDb db(mdb);
        QCOMPARE(db.CopyPath(), dir_.filePath(QStringLiteral("dbPost_Test.sqlite")));
        PostDbError err;
        QVERIFY2(db.Open(&err), qPrintable(err.description));
        QVERIFY(AccessCopyCurrent(mdb, db.CopyPath()));
        // The test file has no Post table: the search reports the missing object.
        std::vector<PostRecord> recs;
        QCOMPARE(OpenPostQuery(&db, BuildPostQuery({}), &recs), PostQueryResult::Failed);
        QCOMPARE(Env().messages->boxes.last().title, QStringLiteral("Query"));
        db.Close();
        QFile copyFile(db.CopyPath());
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        const QByteArray before = copyFile.readAll();
        copyFile.close();

        // A replaced file that is no Access file.
        QFile f(mdb);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
        f.close();
        QVERIFY(!AccessCopyCurrent(mdb, db.CopyPath()));
        QVERIFY(!db.Open(&err));
        QCOMPARE(err.number, SQLITE_CANTOPEN);
        QVERIFY(!err.description.isEmpty());
        QVERIFY(!db.IsOpen());
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        QCOMPARE(copyFile.readAll(), before);
        QVERIFY(!QFile::exists(db.CopyPath() + QStringLiteral(".part")));
    }
};

ORDAVO_TEST_MAIN(TestZipAccess)
#include "tst_zipaccess.moc"
