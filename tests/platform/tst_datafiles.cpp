// The data folder and the files the program keeps in it: owner-only modes for what is created and
// for what an older run left wider, INI entries that stay one entry, and config.ini read once.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// The permission bits of a path, not following a symbolic link; -1 when it is not there.
int Mode(const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

void Write(const QString& path, const QByteArray& bytes, int mode) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
    f.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

void MakeDir(const QString& path, int mode) {
    QVERIFY(QDir().mkpath(path));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#define QCOMPARE_MODE(path, mode)                                                           \
    QVERIFY2(Mode(path) == (mode), qPrintable(QStringLiteral("%1: %2, expected %3")         \
                                                  .arg(path)                                 \
                                                  .arg(Mode(path), 4, 8, QLatin1Char('0'))   \
                                                  .arg((mode), 4, 8, QLatin1Char('0'))))

}  // namespace

class TestDataFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    QString data_;  // the data folder of the test, not created yet

  private slots:
    void initTestCase() {
        // A common umask, under which files and folders made without care are readable by all.
        ::umask(022);
    }
    void init() {
        testing::ResetEnvironment();
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(::chmod(QFile::encodeName(root_->path()).constData(), 0755) == 0);
        data_ = root_->path() + QStringLiteral("/home/.local/share/ordavo");
        qputenv("ORDAVO_DATA_DIR", QFile::encodeName(data_));
    }
    void cleanup() { testing::ResetEnvironment(); }

    // A first run: the folder, its subfolders and every file the program writes are owner-only.
    void newFilesAreOwnerOnly() {
        QCOMPARE(DataFolder(), data_);
        QCOMPARE_MODE(data_, 0700);
        QCOMPARE_MODE(root_->path() + QStringLiteral("/home/.local"), 0700);  // made here too

        SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("MembID"),
                    QStringLiteral("hanbit"));
        QCOMPARE_MODE(DataPath(QStringLiteral("settings.ini")), 0600);
        QCOMPARE(GetSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"),
                            QStringLiteral("MembID")),
                 QStringLiteral("hanbit"));

        QVERIFY(SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"),
                               QStringLiteral("db.example.kr")));
        QCOMPARE_MODE(ConfigPath(), 0600);
        // Seeded from the installed file, whose entries are there.
        QCOMPARE(ConfigValue(QStringLiteral("subscriber"), QStringLiteral("password")).isEmpty(),
                 false);

        const QString limits = DataPath(QStringLiteral("LimitRec.INI"));
        QVERIFY(WriteIniString(limits, QStringLiteral("RecentCheckVal"),
                               QStringLiteral("FrmProd_sel"), QStringLiteral("1")));
        QCOMPARE_MODE(limits, 0600);

        const QString log = DataSubfolder(QStringLiteral("log"));
        QCOMPARE(log, DataPath(QStringLiteral("log")));
        QCOMPARE_MODE(log, 0700);
        QCOMPARE_MODE(DataSubfolder(QStringLiteral("FormIni/sub")), 0700);
        QCOMPARE_MODE(DataPath(QStringLiteral("FormIni")), 0700);
    }

    // settings.ini has the form the README gives (scripts/demo writes and reads it too): Qt's INI
    // form in UTF-8, a section per program name, "section\key" keys, letters outside ASCII in
    // section and key names as %U escapes of their UTF-16 code (a blank as %20), values as UTF-8
    // text, quoted where they hold a comma, "=" or ";". A file of that form written by another
    // program is read as such.
    void settingsFileForm() {
        SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("userid"), QStringLiteral("STAFF1"));
        SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("주문서"), QStringLiteral("폭 1"), QStringLiteral("가나, 다"));
        SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("plain"), QStringLiteral("a=b;c"));
        QFile f(DataPath(QStringLiteral("settings.ini")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("[Ordavo]\n"
                                                                "Config\\plain=\"a=b;c\"\n"
                                                                "Config\\userid=STAFF1\n"
                                                                "%UC8FC%UBB38%UC11C\\%UD3ED%201=\"가나, 다\"\n"));
        f.close();
        QFile other(DataPath(QStringLiteral("settings.ini")));
        QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write(QStringLiteral("[Ordavo]\nConfig\\MembID=hanbit\n%UC8FC%UBB38%UC11C\\%UD3ED%201=\"라, 마\"\n").toUtf8());
        other.close();
        QCOMPARE(GetSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("MembID")), QStringLiteral("hanbit"));
        QCOMPARE(GetSetting(QStringLiteral("Ordavo"), QStringLiteral("주문서"), QStringLiteral("폭 1")), QStringLiteral("라, 마"));
    }

    // Reads see the program's own writes at once, and a change another program made to the file
    // at the next read; within a batch of reads, that change waits for the batch's end.
    void readsSeeChanges() {
        const auto read = [] { return GetSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("k")); };
        // Another program rewrites the whole file (a new file, as QSettings writes it). Qt's settings
        // take a file for unchanged while its size and time stamp (to the millisecond) are: each
        // value here has a length of its own, so that no two writes in one millisecond look alike.
        const auto elsewhere = [this](const char* value) {
            const QString file = data_ + QStringLiteral("/settings.ini"), next = file + QStringLiteral(".new");
            Write(next, QByteArray("[Ordavo]\nConfig\\k=") + value + "\n", 0600);
            QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()) == 0);
        };
        SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("k"), QStringLiteral("1"));
        QCOMPARE(read(), QStringLiteral("1"));
        elsewhere("22");
        QCOMPARE(read(), QStringLiteral("22"));
        {
            const SettingsReadBatch batch;
            QCOMPARE(read(), QStringLiteral("22"));
            elsewhere("333");
            QCOMPARE(read(), QStringLiteral("22"));
            SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("k"), QStringLiteral("4444"));
            QCOMPARE(read(), QStringLiteral("4444"));
        }
        elsewhere("55555");
        QCOMPARE(read(), QStringLiteral("55555"));
    }

    // What an older run left readable by others: narrowed at start, and by each write.
    void existingWiderModesAreNarrowed() {
        MakeDir(data_, 0755);
        MakeDir(data_ + QStringLiteral("/log"), 0755);
        MakeDir(data_ + QStringLiteral("/reinstall/Halvern"), 0775);
        Write(data_ + QStringLiteral("/settings.ini"), "[Ordavo]\n", 0644);
        Write(data_ + QStringLiteral("/config.ini"), "[server]\nip=a\n", 0666);
        Write(data_ + QStringLiteral("/log/SQLLog_1214.dat"), "x\r\n", 0644);
        Write(data_ + QStringLiteral("/reinstall/Halvern/Fixmora"), "#!/bin/sh\n", 0755);
        Write(data_ + QStringLiteral("/.hidden"), "", 0444);
        // Links are left alone, and so is what they point at.
        const QString outside = root_->path() + QStringLiteral("/outside");
        MakeDir(outside, 0755);
        Write(outside + QStringLiteral("/shared.txt"), "", 0644);
        QVERIFY(QFile::link(outside + QStringLiteral("/shared.txt"),
                            data_ + QStringLiteral("/link.txt")));
        QVERIFY(QFile::link(outside, data_ + QStringLiteral("/linkdir")));

        TightenDataFolder();
        QCOMPARE_MODE(data_, 0700);
        QCOMPARE_MODE(data_ + QStringLiteral("/log"), 0700);
        QCOMPARE_MODE(data_ + QStringLiteral("/reinstall"), 0700);
        QCOMPARE_MODE(data_ + QStringLiteral("/reinstall/Halvern"), 0700);
        QCOMPARE_MODE(data_ + QStringLiteral("/settings.ini"), 0600);
        QCOMPARE_MODE(data_ + QStringLiteral("/config.ini"), 0600);
        QCOMPARE_MODE(data_ + QStringLiteral("/log/SQLLog_1214.dat"), 0600);
        QCOMPARE_MODE(data_ + QStringLiteral("/reinstall/Halvern/Fixmora"), 0700);  // runnable
        QCOMPARE_MODE(data_ + QStringLiteral("/.hidden"), 0600);
        QCOMPARE_MODE(outside, 0755);
        QCOMPARE_MODE(outside + QStringLiteral("/shared.txt"), 0644);
    }

    // Without the start-up pass: each way of writing narrows the file or folder it touches.
    void writesNarrowWhatTheyTouch() {
        MakeDir(data_, 0700);
        MakeDir(data_ + QStringLiteral("/log"), 0755);
        Write(data_ + QStringLiteral("/settings.ini"), "", 0644);
        Write(data_ + QStringLiteral("/LimitRec.INI"), "", 0644);
        Write(data_ + QStringLiteral("/config.ini"), "", 0644);
        SaveSetting(QStringLiteral("Ordavo"), QStringLiteral("Config"), QStringLiteral("a"),
                    QStringLiteral("1"));
        QVERIFY(WriteIniString(data_ + QStringLiteral("/LimitRec.INI"), QStringLiteral("s"),
                               QStringLiteral("k"), QStringLiteral("1")));
        QVERIFY(SetConfigValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1")));
        QCOMPARE(DataSubfolder(QStringLiteral("log")), data_ + QStringLiteral("/log"));
        QCOMPARE_MODE(data_ + QStringLiteral("/settings.ini"), 0600);
        QCOMPARE_MODE(data_ + QStringLiteral("/LimitRec.INI"), 0600);
        QCOMPARE_MODE(data_ + QStringLiteral("/config.ini"), 0600);
        QCOMPARE_MODE(data_ + QStringLiteral("/log"), 0700);
    }

    void folderThatCannotBeMade() {
        Write(root_->path() + QStringLiteral("/plain"), "", 0600);
        qputenv("ORDAVO_DATA_DIR", QFile::encodeName(root_->path() + QStringLiteral("/plain/d")));
        QVERIFY(!DataFolderWritable());
        QCOMPARE(DataSubfolder(QStringLiteral("log")), QString());
        qputenv("ORDAVO_DATA_DIR", QFile::encodeName(data_));
        QVERIFY(DataFolderWritable());
    }

    // config.ini is parsed once; a change made behind the program's back is not seen until the
    // program writes the file itself.
    void configIsReadOnce() {
        QVERIFY(SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"),
                               QStringLiteral("db1.example.kr")));
        QCOMPARE(ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 QStringLiteral("db1.example.kr"));
        const QByteArray before = Read(ConfigPath());
        QByteArray changed = before;
        changed.replace("db1.example.kr", "db2.example.kr");
        Write(ConfigPath(), changed + "[late]\nkey=v\n", 0600);
        QCOMPARE(ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 QStringLiteral("db1.example.kr"));
        QCOMPARE(ConfigValue(QStringLiteral("late"), QStringLiteral("key"), QStringLiteral("-")),
                 QStringLiteral("-"));
        // The program's own write is seen at once, with the file as it now is.
        QVERIFY(SetConfigValue(QStringLiteral("server"), QStringLiteral("port"),
                               QStringLiteral("3307")));
        QCOMPARE(ConfigValue(QStringLiteral("server"), QStringLiteral("port")),
                 QStringLiteral("3307"));
        QCOMPARE(ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 QStringLiteral("db2.example.kr"));
        QCOMPARE(ConfigValue(QStringLiteral("late"), QStringLiteral("key")), QStringLiteral("v"));
        // Another data folder is another file.
        testing::ResetEnvironment();
        QCOMPARE(ConfigValue(QStringLiteral("late"), QStringLiteral("key"), QStringLiteral("-")),
                 QStringLiteral("-"));
    }

    // A config.ini that cannot be read as settings is moved aside, owner-only and unchanged, a
    // fresh copy comes from the installed file, and one box names the file; a sound file, in
    // either encoding, is read as it stands.
    void unreadableConfigIsReplaced_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("password");  // [subscriber] password read afterwards
        QByteArray random;
        quint32 x = 2463534242u;
        for (int i = 0; i < 512; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            random += char(x & 0xFF);
        }
        const QByteArray sound = "[directory]\r\npassword=d1\r\n[subscriber]\r\npassword=s1\r\n";
        const QString installed = QStringLiteral("zk391648");
        QTest::newRow("random bytes") << random << installed;
        QTest::newRow("NUL byte") << QByteArray(sound).insert(5, '\0') << installed;
        QTest::newRow("other control byte") << sound + "\x01\x02" << installed;
        const QString soundText = QString::fromLatin1(sound);
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") +
                                       QByteArray(reinterpret_cast<const char*>(soundText.utf16()),
                                                  soundText.size() * 2)
                                << installed;
        QTest::newRow("not CP949") << sound + "memo=\x80\xFF\xB0\r\n" << installed;
        QTest::newRow("no subscriber section") << QByteArray("[directory]\npassword=d1\n") << installed;
        QTest::newRow("empty") << QByteArray() << installed;
        QTest::newRow("sound CP949") << sound + "[\xC7\xD1\xB1\xDB]\r\n\xC5\xB0=\xB0\xAA\x81\x41\r\n"
                                     << "s1";
        QTest::newRow("sound UTF-8, other case")
            << QByteArray("\xEF\xBB\xBF[DIRECTORY]\n\tpassword=d1\n[ Subscriber ]\npassword=s1\n"
                          "memo=\xED\x95\x9C\xEA\xB8\x80\n")
            << "s1";
    }
    void unreadableConfigIsReplaced() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        MakeDir(data_, 0700);
        const QString path = data_ + QStringLiteral("/config.ini");
        Write(path, bytes, 0644);
        const bool broken = password != QLatin1String("s1");
        QCOMPARE(ConfigTextReadable(bytes), !broken);

        QCOMPARE(ConfigValue(QStringLiteral("subscriber"), QStringLiteral("password")), password);
        const QString aside = path + QStringLiteral(".broken-20261214-093000");
        const auto& boxes = testing::Env().messages->boxes;
        if (!broken) {
            QVERIFY(boxes.isEmpty());
            QVERIFY(!QFile::exists(aside));
            QCOMPARE(Read(path), bytes);
            return;
        }
        QCOMPARE(Read(aside), bytes);
        QCOMPARE_MODE(aside, 0600);
        QCOMPARE(Read(path), Read(ProgramFolder() + QStringLiteral("/config.ini")));
        QCOMPARE_MODE(path, 0600);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon(), int(vbExclamation));
        QCOMPARE(boxes[0].text,
                 QStringLiteral("설정 파일을 읽을 수 없습니다.\r\n\r\n") + path +
                     QStringLiteral("\r\n\r\n읽을 수 없는 파일은 다음 이름으로 옮겨 두었습니다.\r\n"
                                    "config.ini.broken-20261214-093000\r\n\r\n설치된 기본 설정으로 "
                                    "새 설정 파일을 만들었습니다."));
        // Once per run: reads and writes go on with the fresh file and no further box.
        QVERIFY(SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"),
                               QStringLiteral("db.example.kr")));
        QCOMPARE(ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 QStringLiteral("db.example.kr"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(Read(aside), bytes);
    }

    // A second damaged file found the same second keeps the first one set aside.
    void setAsideNeverOverwrites() {
        MakeDir(data_, 0700);
        const QString path = data_ + QStringLiteral("/config.ini");
        const QString first = path + QStringLiteral(".broken-20261214-093000");
        Write(first, "older", 0600);
        Write(path, "\x01", 0600);
        QVERIFY(SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"),
                               QStringLiteral("db.example.kr")));
        QCOMPARE(Read(first), QByteArray("older"));
        QCOMPARE(Read(first + QStringLiteral("-2")), QByteArray("\x01"));
        QCOMPARE(ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 QStringLiteral("db.example.kr"));
        QVERIFY(!ConfigValue(QStringLiteral("directory"), QStringLiteral("password")).isEmpty());
    }

    // How entries read back: the first section and the first key of a name count, names compare
    // without case, quotes around a value go, comments and lines outside a section do not count.
    void iniReading_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "server"
                               << "ip"
                               << "10.0.0.1";
        QTest::newRow("case") << "SERVER"
                              << "IP"
                              << "10.0.0.1";
        QTest::newRow("first key") << "server"
                                   << "port"
                                   << "1";
        QTest::newRow("first section") << "monitor"
                                       << "password"
                                       << "m1";
        QTest::newRow("repeated section ignored") << "monitor"
                                                  << "extra"
                                                  << "(none)";
        QTest::newRow("quoted") << "server"
                                << "name"
                                << "a b";
        QTest::newRow("comment") << "server"
                                 << ";note"
                                 << "(none)";
        QTest::newRow("before any section") << ""
                                            << "loose"
                                            << "(none)";
        QTest::newRow("blanks around") << "blank"
                                       << "k"
                                       << "v = w";
        QTest::newRow("korean") << "한글"
                                << "키"
                                << "값";
    }
    void iniReading() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = root_->path() + QStringLiteral("/read.ini");
        Write(file,
              "\xEF\xBB\xBF"
              "loose=1\r\n[server]\r\nip=10.0.0.1\r\nport=1\r\nPORT=2\r\nname=\"a b\"\r\n;note=x\r\n"
              "[monitor]\r\npassword=m1\r\n[ blank ]\r\n  k  =  v = w  \r\n[MONITOR]\r\n"
              "password=m2\r\nextra=e\r\n[한글]\r\n키=값\r\n",
              0600);
        QCOMPARE(GetIniString(file, section, key, QStringLiteral("(none)")), value);
        QCOMPARE(IniDocument::Read(file).Value(section, key, QStringLiteral("(none)")), value);
    }

    // A profile file read again is parsed again only when it changed: every write of the program
    // is seen by the next read, however fast they follow one another with values of one size, and
    // so is a change another program makes, in place, by putting another file there or by making
    // a missing file.
    void iniReadsSeeChanges() {
        const QString file = root_->path() + QStringLiteral("/limits.ini");
        const auto read = [&file] { return IniDocument::Read(file).Value(QStringLiteral("s"), QStringLiteral("k")); };
        for (int i = 0; i < 200; ++i) {
            const QString v = QString::number(i % 2);
            QVERIFY(WriteIniString(file, QStringLiteral("s"), QStringLiteral("k"), v));
            QCOMPARE(read(), v);
        }
        Write(file, "[s]\r\nk=in place\r\n", 0600);
        QCOMPARE(read(), QStringLiteral("in place"));
        const QString next = file + QStringLiteral(".new");
        Write(next, "[s]\r\nk=replaced\r\n", 0600);
        QVERIFY(::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()) == 0);
        QCOMPARE(read(), QStringLiteral("replaced"));
        QVERIFY(QFile::remove(file));
        QCOMPARE(read(), QString());
        QCOMPARE(read(), QString());
        Write(file, "[s]\r\nk=made again\r\n", 0600);
        QCOMPARE(read(), QStringLiteral("made again"));
    }

    // Profile files are CP949 on disk: a file another program wrote reads with its Hangul
    // names and values (갂 is a syllable only the extended code page has), and what the
    // program writes goes out in CP949 too.
    void iniIsCp949() {
        const QString file = root_->path() + QStringLiteral("/cp949.ini");
        Write(file, "[\xC7\xD1\xB1\xDB]\r\n\xC5\xB0=\xB0\xAA\x81\x41\r\n", 0600);
        QCOMPARE(GetIniString(file, QStringLiteral("한글"), QStringLiteral("키")),
                 QStringLiteral("값갂"));
        QVERIFY(WriteIniString(file, QStringLiteral("한글"), QStringLiteral("둘"), QStringLiteral("값")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[\xC7\xD1\xB1\xDB]\r\n\xC5\xB0=\xB0\xAA\x81\x41\r\n"
                                         "\xB5\xD1=\xB0\xAA\r\n"));
    }

    // An entry that would not read back as that one entry of that section is refused and the
    // file stays as it was: a value with a line break would add sections and keys.
    void iniRefusesWhatBreaksTheEntry_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("CR LF and a section")
            << "server"
            << "ip"
            << "evil.example\r\n[operator]\r\nhomepage=http://evil.example";
        QTest::newRow("LF and a key") << "server"
                                      << "ip"
                                      << "x\n[monitor]\npassword=1";
        QTest::newRow("CR") << "server"
                            << "ip"
                            << "x\r[monitor]";
        QTest::newRow("NUL") << "server"
                             << "ip" << QStringLiteral("x") + QChar(0) + QStringLiteral("y");
        QTest::newRow("line separator") << "server"
                                        << "ip" << QStringLiteral("x") + QChar(0x2028) + "y";
        QTest::newRow("section with bracket") << "a][b"
                                              << "k"
                                              << "v";
        QTest::newRow("section with LF") << "a\n[b"
                                         << "k"
                                         << "v";
        QTest::newRow("key with =") << "server"
                                    << "ip=1\nx"
                                    << "v";
        QTest::newRow("key with = only") << "server"
                                         << "a=b"
                                         << "v";
        QTest::newRow("key as section") << "server"
                                        << "[x]"
                                        << "v";
        QTest::newRow("key as comment") << "server"
                                        << ";x"
                                        << "v";
        QTest::newRow("empty key") << "server"
                                   << " "
                                   << "v";
    }
    void iniRefusesWhatBreaksTheEntry() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = root_->path() + QStringLiteral("/w.ini");
        const QByteArray before = "[server]\r\nip=10.0.0.1\r\n[monitor]\r\npassword=m1\r\n";
        Write(file, before, 0600);
        QVERIFY(!WriteIniString(file, section, key, value));
        QCOMPARE(Read(file), before);
        // Through config.ini as well, which keeps reading what it had.
        QVERIFY(SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"),
                               QStringLiteral("10.0.0.1")));
        const QByteArray config = Read(ConfigPath());
        QVERIFY(!SetConfigValue(section, key, value));
        QCOMPARE(Read(ConfigPath()), config);
        QCOMPARE(ConfigValue(QStringLiteral("server"), QStringLiteral("ip")),
                 QStringLiteral("10.0.0.1"));
    }

    // Without XDG_RUNTIME_DIR the runtime folder Qt falls back to is made the user's own with
    // mode 0700 (or narrowed to it) and named; a named one is kept; a symbolic link in its place
    // is not taken.
    void runtimeFolder() {
        const QByteArray keptRuntime = qgetenv("XDG_RUNTIME_DIR"), keptTmp = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] {
            for (const auto& [name, value] : {std::pair{"XDG_RUNTIME_DIR", keptRuntime}, std::pair{"TMPDIR", keptTmp}})
                value.isNull() ? void(qunsetenv(name)) : void(qputenv(name, value));
        });
        qputenv("TMPDIR", QFile::encodeName(root_->path()));
        const struct passwd* pw = ::getpwuid(::geteuid());
        QVERIFY(pw);
        const QString expected = root_->path() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(pw->pw_name);
        auto mode = [&] {
            struct stat st;
            return ::lstat(QFile::encodeName(expected).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(SetUpRuntimeFolder(), expected);
        QCOMPARE(mode(), 0700);
        QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), expected);
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), expected);

        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(::chmod(QFile::encodeName(expected).constData(), 0755) == 0);
        QCOMPARE(SetUpRuntimeFolder(), expected);
        QCOMPARE(mode(), 0700);

        QCOMPARE(SetUpRuntimeFolder(), expected);  // named now: kept as it is
        qputenv("XDG_RUNTIME_DIR", "/run/user/elsewhere");
        QCOMPARE(SetUpRuntimeFolder(), QStringLiteral("/run/user/elsewhere"));

        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(QDir(expected).removeRecursively());
        QVERIFY(QDir().mkpath(root_->path() + QStringLiteral("/other")));
        QVERIFY(QFile::link(root_->path() + QStringLiteral("/other"), expected));
        QCOMPARE(SetUpRuntimeFolder(), QString());
        QVERIFY(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
    }

    // Text that only looks like INI syntax inside a value is a value like any other.
    void iniKeepsOddValues() {
        const QString file = root_->path() + QStringLiteral("/odd.ini");
        const QString value = QStringLiteral("a=b; [c] \t=d");
        QVERIFY(WriteIniString(file, QStringLiteral("s"), QStringLiteral("k"), value));
        QCOMPARE(GetIniString(file, QStringLiteral("s"), QStringLiteral("k")), value);
        QCOMPARE(GetIniKeys(file, QStringLiteral("s")), QStringList{QStringLiteral("k")});
    }
};

ORDAVO_TEST_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
