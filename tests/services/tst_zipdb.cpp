// The local post-code search: the statements run over a small province copy, the address texts
// of a record, the input checks, the failure branches (old data and the engine's errors) and the
// split of a chosen address.
#include <QTemporaryDir>

#include "services/ZipDb.h"
#include "support/TestSupport.h"
#include "ZipFixture.h"

using namespace services;
using testing::Env;

// Checks the post-code search from the typed fields to the address texts, with Qt Test running the
// private slots one by one. One SQLite copy built from the sample rows is opened in initTestCase
// and shared by the search and address tests, which only read it. The tests for failures and for
// the record limit build their own files in the same temporary directory. Slots ending in _data
// feed rows to the slot of the same name, and the message boxes recorded by the test environment
// show what a user would have seen.
class TestZipDb : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed first, before the temporary directory deletes its
    // files.
    std::unique_ptr<PostDb> db_;

    // Keeps the result order, so comparing the lists checks sorting and the number of hits as well
    // as the codes.
    static QStringList Posts(const std::vector<PostRecord>& recs) {
        QStringList p;
        for (const auto& r : recs) p << r.post;
        return p;
    }

  private slots:
    void initTestCase() {
        const QString path = dir_.filePath(QStringLiteral("seoul.sqlite"));
        QVERIFY(zipfixture::Build(path, zipfixture::SampleRows()));
        db_ = PostDb::OpenCopyOnly(path);
        // When initTestCase fails, Qt Test skips the other test functions, so those using db_ need
        // no null check of their own.
        QVERIFY(db_);
    }
    // Qt calls this before each test function and again before each data row. The box counts in
    // oldData start from zero because of it.
    void init() { testing::ResetEnvironment(); }

    void provinces() {
        QCOMPARE(Provinces().size(), size_t(17));
        QCOMPARE(TagOfCaption(QStringLiteral("경상남도")), QStringLiteral("dbPost_Gyeongsang2"));
        QCOMPARE(CaptionOfTag(QStringLiteral("dbPost_Sejong")), QStringLiteral("세종시"));
        // The "전체" entry stands for no single province, so it maps to an empty tag.
        QCOMPARE(TagOfCaption(QStringLiteral("전체")), QString());
        QVERIFY(ProvinceFile(QStringLiteral("dbPost_Jeju")).endsWith(QStringLiteral("/DBS/dbPost_Jeju.mdb")));
    }

    void search_data() {
        QTest::addColumn<bool>("roadTab");
        QTest::addColumn<QString>("district");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("building");
        QTest::addColumn<QStringList>("posts");
        const QStringList teheran = {"06236", "06237", "06238"};
        QTest::newRow("road name") << true << "" << "테헤란로" << "" << "" << teheran;
        QTest::newRow("road, all districts") << true << "전체" << "테헤란로" << "" << "" << teheran;
        QTest::newRow("road in a district") << true << "서초구" << "테헤란로" << "" << "" << QStringList{"06238"};
        QTest::newRow("road, building main") << true << "" << "테헤란로" << "152" << "" << QStringList{"06236"};
        QTest::newRow("road, building main-sub") << true << "" << "테헤란로" << "154-2" << "" << QStringList{"06237"};
        // An empty part after the hyphen adds no condition: "154-" still finds the building
        // numbered 154-2, while "154-3" in the next row finds nothing.
        QTest::newRow("road, main and a bare hyphen") << true << "" << "테헤란로" << "154-" << "" << QStringList{"06237"};
        QTest::newRow("road, wrong sub") << true << "" << "테헤란로" << "154-3" << "" << QStringList{};
        QTest::newRow("road digits are a post code") << true << "" << "04524" << "" << "" << QStringList{"04524"};
        QTest::newRow("road with a full stop") << true << "" << "보라매로.5길" << "" << "" << QStringList{"07061"};
        QTest::newRow("road, building name") << true << "" << "테헤란로" << "" << "파이낸스" << QStringList{"06236"};
        // Pasted into the statement, this text would close the literal and add a condition that is
        // true for all rows. As a bound value it is just a road name that no row has.
        QTest::newRow("road with a quote") << true << "" << "양화로' OR '1'='1" << "" << "" << QStringList{};
        // This tab does not sort by post code: 06237 (parcel 736-5) is expected before 06236
        // (parcel 737).
        QTest::newRow("dong prefix") << false << "" << "역삼" << "" << "" << QStringList{"06237", "06236"};
        // "삼동" is the tail of 역삼동, so a match anywhere in the name would wrongly return the two
        // rows found above.
        QTest::newRow("dong is matched from its start") << false << "" << "삼동" << "" << "" << QStringList{};
        QTest::newRow("dong, parcel main") << false << "" << "역삼" << "737" << "" << QStringList{"06236"};
        QTest::newRow("dong, parcel main-sub") << false << "" << "역삼" << "736-5" << "" << QStringList{"06237"};
        QTest::newRow("parcel third part ignored") << false << "" << "역삼" << "736-5-9" << "" << QStringList{"06237"};
        // The number alone does not tell a 산 parcel from an ordinary one, so main number 10
        // returns both.
        QTest::newRow("ri, with and without 산") << false << "" << "양근" << "10" << "" << QStringList{"12552", "12551"};
        QTest::newRow("eup name") << false << "양평군" << "양평" << "" << "" << QStringList{"12552", "12551"};
        QTest::newRow("dong digits are a post code") << false << "" << "12551" << "" << "" << QStringList{"12551"};
        QTest::newRow("building name with a quote") << false << "" << "" << "" << "O'Neil" << QStringList{"04100"};
        // In a LIKE pattern "_" stands for any one character, so without escaping "역_" would match
        // 역삼동 by its start. The "%" row below would match every name in the same way.
        QTest::newRow("typed wildcard is literal") << false << "" << "역_" << "" << "" << QStringList{};
        QTest::newRow("typed percent is literal") << false << "" << "%" << "" << "" << QStringList{};
    }
    void search() {
        QFETCH(bool, roadTab);
        PostSearch s;
        s.roadTab = roadTab;
        QFETCH(QString, district);
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(QString, building);
        s.district = district;
        s.text = text;
        s.number = number;
        s.buildingName = building;
        std::vector<PostRecord> recs;
        PostDbError err;
        // Kept in a variable because its sql is inspected after the run. That last check is
        // skipped for an empty text, since contains() is true for an empty string.
        const PostQuery q = BuildPostQuery(s);
        QVERIFY2(RunPostQuery(db_.get(), q, &recs, &err), qPrintable(err.description));
        QTEST(Posts(recs), "posts");
        // Typed texts never become statement text.
        if (!text.isEmpty()) QVERIFY(!q.sql.contains(text));
    }

    void statementPieces() {
        PostSearch s;
        s.roadTab = true;
        // A text made only of digits switches the condition from the road name to the post code,
        // so the road comparison must be absent from the statement.
        s.text = QStringLiteral("04524");
        PostQuery q = BuildPostQuery(s);
        QVERIFY(q.sql.contains(QStringLiteral("AND 우편번호 = ?")));
        QVERIFY(!q.sql.contains(QStringLiteral("도로명 =")));
        QVERIFY(q.sql.contains(QStringLiteral("ORDER BY 우편번호, 시도, 시군구, 도로명")));
        s.roadTab = false;
        s.text = QStringLiteral("역삼");
        s.number = QStringLiteral("736-5");
        q = BuildPostQuery(s);
        QVERIFY(q.sql.contains(QStringLiteral("ORDER BY 시도, 시군구, 법정동명")));
        // QCOMPARE leaves the function on a mismatch, so this size check also keeps the two index
        // reads below in range. The text "736-5" arrives as two separate numbers, 736 and 5, at
        // the end of the list.
        QCOMPARE(q.binds.size(), 6);
        QCOMPARE(q.binds[4].toLongLong(), 736);
        QCOMPARE(q.binds[5].toLongLong(), 5);
    }

    void addresses_data() {
        // Index into SampleRows(), so reordering the sample rows breaks these expectations.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("parcel");
        QTest::newRow("legal dong and building") << 0 << "서울특별시 강남구 테헤란로 152 (역삼동, 강남파이낸스센터)"
                                                 << "서울특별시 강남구 역삼동 737 강남파이낸스센터";
        QTest::newRow("sub numbers") << 1 << "서울특별시 강남구 테헤란로 154-2 (역삼동)" << "서울특별시 강남구 역삼동 736-5";
        QTest::newRow("underground") << 3 << "서울특별시 중구 명동길 지하 14 (명동2가)" << "서울특별시 중구 명동2가 54";
        // With an eup the road address carries no bracketed part, while the parcel address adds
        // the ri and puts 산 before the number.
        QTest::newRow("eup, ri and 산") << 4 << "경기도 양평군 양평읍 양평로 30" << "경기도 양평군 양평읍 양근리 산 10-3";
        QTest::newRow("building name only") << 7 << "서울특별시 마포구 양화로 45 (서교동, O'Neil 빌딩)"
                                            << "서울특별시 마포구 서교동 400 O'Neil 빌딩";
    }
    void addresses() {
        QFETCH(int, row);
        const zipfixture::Row f = zipfixture::SampleRows()[row];
        PostSearch s;
        s.roadTab = false;
        // Searching by the row's own post code must give exactly one record, so a sample row used
        // here needs a code that no other row shares.
        s.text = f.post;
        std::vector<PostRecord> recs;
        QVERIFY(RunPostQuery(db_.get(), BuildPostQuery(s), &recs, nullptr));
        QCOMPARE(recs.size(), size_t(1));
        QTEST(RoadAddress(recs[0]), "road");
        QTEST(ParcelAddress(recs[0]), "parcel");
    }

    void numberChecks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("building");
        QTest::addColumn<bool>("parcel");
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("main") << "12" << true << true;
        QTest::newRow("main-sub") << "12-3" << true << true;
        QTest::newRow("bare hyphen") << "12-" << true << true;
        // The two checks differ only from the third part on: a building number may have two parts
        // at most, while a parcel number accepts a third part of any text, which the search then
        // ignores.
        QTest::newRow("three numbers") << "1-2-3" << false << true;
        QTest::newRow("third part text") << "1-2-가" << false << true;
        QTest::newRow("letters") << "가12" << false << false;
        QTest::newRow("second part letters") << "12-b" << false << false;
        QTest::newRow("sign") << "-5" << true << true;  // an empty first part passes
    }
    void numberChecks() {
        QFETCH(QString, text);
        QTEST(BuildingNumberValid(text), "building");
        QTEST(ParcelNumberValid(text), "parcel");
    }

    // A statement that fails runs the old-data test: old data is reported without a box,
    // newer data shows the engine's description.
    void oldData_data() {
        QTest::addColumn<QString>("ver");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");
        // The cut-off day itself still counts as old; one day later the same failure is reported
        // as an error.
        QTest::newRow("on the cut-off day") << "2015-08-07" << int(PostQueryResult::OldData) << "";
        QTest::newRow("the day after") << "2015-08-08" << int(PostQueryResult::Failed) << "ERROR";
        QTest::newRow("compact date") << "20150807" << int(PostQueryResult::OldData) << "";
        // A missing or unreadable version is treated like an old one, so the user gets no box.
        QTest::newRow("no version row") << QString() << int(PostQueryResult::OldData) << "";
        QTest::newRow("not a date") << "v2" << int(PostQueryResult::OldData) << "";
    }
    void oldData() {
        QFETCH(QString, ver);
        const QString path = dir_.filePath(QStringLiteral("old.sqlite"));
        QVERIFY(zipfixture::Build(path, {}, ver));
        // An old file lacks columns the statements name.
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        // SQLite refuses to drop a column that an index uses, so the index has to go first. The
        // road search below then names a column that is gone and fails.
        QVERIFY(zipfixture::Exec(raw, QStringLiteral("DROP INDEX \"ix_Post_도로명\"; ALTER TABLE Post DROP COLUMN 도로명")));
        sqlite3_close(raw);
        auto db = PostDb::OpenCopyOnly(path);
        QVERIFY(db);
        PostSearch s;
        s.roadTab = true;
        s.text = QStringLiteral("테헤란로");
        std::vector<PostRecord> recs;
        QFETCH(int, result);
        // Unlike RunPostQuery, this call also classifies the failure and shows the box. The enum
        // is compared as int because the data column holds an int.
        QCOMPARE(int(OpenPostQuery(db.get(), BuildPostQuery(s), &recs)), result);
        QFETCH(QString, title);
        if (title.isEmpty()) {
            QCOMPARE(Env().messages->boxes.size(), 0);
        } else {
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes[0].title, title);
            // The text begins with SQLite's own message, and the failed statement follows on a new
            // line.
            QVERIFY(Env().messages->boxes[0].text.startsWith(QStringLiteral("no such column")));
            QVERIFY(Env().messages->boxes[0].text.contains(QStringLiteral("\r\n SELECT")));
        }
    }

    void engineErrors() {
        std::vector<PostRecord> recs;
        const PostQuery q = BuildPostQuery({});
        QCOMPARE(OpenPostQuery(nullptr, q, &recs), PostQueryResult::Failed);
        QCOMPARE(Env().messages->boxes.last().title, QStringLiteral("MDB 오류"));
        QVERIFY(Env().messages->boxes.last().text.startsWith(QStringLiteral("Data Base MDB가 선언되지 않았습니다.\r")));

        // A file without the Post table.
        const QString path = dir_.filePath(QStringLiteral("empty.sqlite"));
        QFile::remove(path);
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        zipfixture::Exec(raw, QStringLiteral("CREATE TABLE Other (a)"));
        sqlite3_close(raw);
        auto db = PostDb::OpenCopyOnly(path);
        // A missing table is not put down to old data, although this file has no version row
        // either. It gets its own title and an information icon.
        QCOMPARE(OpenPostQuery(db.get(), q, &recs), PostQueryResult::Failed);
        QCOMPARE(Env().messages->boxes.last().title, QStringLiteral("Query"));
        QCOMPARE(Env().messages->boxes.last().icon(), int(platform::vbInformation));

        // A connection that is not open counts as old data.
        PostDb closed(dir_.filePath(QStringLiteral("missing.mdb")));
        // Earlier steps in this function have already shown boxes, so the count is compared with
        // this value and not with zero.
        const int before = Env().messages->boxes.size();
        QCOMPARE(OpenPostQuery(&closed, q, &recs), PostQueryResult::OldData);
        QCOMPARE(Env().messages->boxes.size(), before);
    }

    void recordLimit() {
        QList<zipfixture::Row> many;
        zipfixture::Row r = zipfixture::SampleRows()[0];
        // The rows are identical, so the test also shows that duplicates are not merged. Five rows
        // beyond the limit are cut off, and the query still reports success.
        for (int i = 0; i < kPostRecordLimit + 5; ++i) many << r;
        const QString path = dir_.filePath(QStringLiteral("many.sqlite"));
        QVERIFY(zipfixture::Build(path, many));
        auto db = PostDb::OpenCopyOnly(path);
        PostSearch s;
        s.roadTab = true;
        s.text = r.road;
        std::vector<PostRecord> recs;
        QVERIFY(RunPostQuery(db.get(), BuildPostQuery(s), &recs, nullptr));
        QCOMPARE(int(recs.size()), kPostRecordLimit);
    }

    void chosenAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("roadTab");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("rest");
        QTest::newRow("road") << "서울특별시 강남구 테헤란로 152 (역삼동)" << true << "서울특별시 강남구 테헤란로"
                              << "152 (역삼동)";
        // On the road tab the head is normally three words, but an eup in fourth place joins it,
        // leaving "호국로 10" as the rest. The parcel tab stays at three words even then.
        QTest::newRow("road, fourth word an eup") << "경기도 고양시 덕양구 원당읍 호국로 10" << true
                                                  << "경기도 고양시 덕양구 원당읍" << "호국로 10";
        QTest::newRow("parcel keeps three words") << "경기도 고양시 덕양구 원당읍 주교동 10" << false
                                                  << "경기도 고양시 덕양구" << "원당읍 주교동 10";
        // With fewer than three words everything goes to the head and the rest is empty.
        QTest::newRow("short address") << "세종시 조치원읍" << true << "세종시 조치원읍" << "";
    }
    void chosenAddress() {
        QFETCH(QString, address);
        QFETCH(bool, roadTab);
        const ChosenAddress c = SplitChosenAddress(address, roadTab);
        QTEST(c.head, "head");
        QTEST(c.rest, "rest");
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
ORDAVO_TEST_MAIN(TestZipDb)
#include "tst_zipdb.moc"
