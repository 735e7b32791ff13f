/*
 * Reduces one stat of a path to a comparable stamp.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

FileStamp StampOf(const QString& file) {
    FileStamp f;
    struct stat st;
    // On any failure the defaults stay, so two failed looks compare equal.
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
        f.exists = true;
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.size = st.st_size;
        f.mtime = st.st_mtim;
    }
    return f;
}

}  // namespace platform
