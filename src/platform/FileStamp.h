#pragma once
// A file as one stat sees it: which file the name leads to, its size and its time of change. Two
// looks that give the same stamp are taken to have seen the same contents, so that a parsed copy
// can stand for the file without reading it again. A change that keeps the file, its size and its
// time (written twice within the file system's tick) is seen at the file's next change.
#include <QString>

#include <sys/types.h>
#include <time.h>

namespace platform {

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp StampOf(const QString& file);

}  // namespace platform
