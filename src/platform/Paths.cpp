#include "platform/Paths.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <mutex>

namespace platform {
namespace {

QString dataFolderPath() {
    QString dir = qEnvironmentVariable("ORDAVO_DATA_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/ordavo");
    return QDir::cleanPath(dir);
}

// Drops the group and other bits of a folder or file that is not a symbolic link; folders get
// all of the owner's bits, files at least read and write.
void narrow(const QByteArray& path) {
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) return;
    mode_t want;
    if (S_ISDIR(st.st_mode))
        want = 0700;
    else if (S_ISREG(st.st_mode))
        want = (st.st_mode & S_IXUSR) | 0600;
    else
        return;
    if ((st.st_mode & 07777) != want) ::chmod(path.constData(), want);
}

}  // namespace

QString DataFolder() {
    // The folder is worked out and looked at once per setting of what names it (the variable,
    // else the program's name): every setting read comes through here, several times in one
    // user action, and a file-status call, then the decoding and cleaning of the path each time
    // showed in the line entry.
    static std::mutex m;
    static QString made;
    static QByteArray madeFor;
    QByteArray key = qgetenv("ORDAVO_DATA_DIR");
    if (key.isEmpty())
        key = '\0' + QCoreApplication::organizationName().toUtf8() + '/' + QCoreApplication::applicationName().toUtf8();
    {
        std::lock_guard<std::mutex> lock(m);
        if (!made.isEmpty() && key == madeFor) return made;
    }
    const QString dir = dataFolderPath();
    if (!QFileInfo(dir).isDir()) MakePrivateFolder(dir);
    if (QFileInfo(dir).isDir()) {
        std::lock_guard<std::mutex> lock(m);
        made = dir;
        madeFor = key;
    }
    return dir;
}

QString ProgramFolder() {
    QString dir = qEnvironmentVariable("ORDAVO_PROGRAM_DIR");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(dir);
}

QString DataPath(const QString& relative) { return DataFolder() + QLatin1Char('/') + relative; }

QString DataSubfolder(const QString& relative) {
    const QString path = QDir::cleanPath(DataPath(relative));
    return MakePrivateFolder(path) ? path : QString();
}

QString ExecutableName(const QString& windowsName) {
    if (windowsName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) return windowsName.chopped(4);
    return windowsName;
}

bool MakePrivateFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Parents first: every folder made here is owner-only, folders that were there stay as
    // they are (except the one asked for).
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = clean.indexOf(QLatin1Char('/'), from);
        const QString part = slash < 0 ? clean : clean.left(slash);
        const QByteArray native = QFile::encodeName(part);
        if (::mkdir(native.constData(), 0700) == 0)
            ::chmod(native.constData(), 0700);  // whatever the umask
        else if (errno != EEXIST)
            return false;
        if (slash < 0) break;
        from = slash + 1;
    }
    narrow(QFile::encodeName(clean));
    return QFileInfo(clean).isDir();
}

bool MakePrivateFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
        return true;
    }
    if (errno != EEXIST) return false;
    narrow(native);
    return true;
}

void TightenDataFolder() {
    TightenDataFolder(DataFolder());
}

void TightenDataFolder(const QString& root) {
    narrow(QFile::encodeName(root));
    QDirIterator it(root,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot |
                        QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) narrow(QFile::encodeName(it.next()));
}

bool DataFolderWritable() {
    const QString dir = DataFolder();
    if (!QFileInfo(dir).isDir()) return false;
    return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

}  // namespace platform
