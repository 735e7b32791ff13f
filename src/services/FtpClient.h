#pragma once
// A small FTP client (module modFTP): one session at a time for the whole process, finding a
// remote file's name, size and time, and downloading one file in binary mode into a local
// folder while driving an optional progress bar. Blocking calls with time-outs; boxes go through
// the platform's message service.
#include <QString>

class QProgressBar;

namespace services {

// Opens the session and connects (passive 1: passive mode, anything else active mode). True when
// connected; otherwise after the box "인터넷 세션 열기 실패!" or "서버 접속 실패!" with the error
// number, and with nothing left open.
bool FTP_Open(const QString& serverName, const QString& userName, const QString& password,
              int serverPort, int passive);
// Closes the connection and the session, each when it is open. Safe at any time.
void FTP_Close();
// The remote file's entry: with nameOnly -1 its name alone, otherwise "name;size;yyyymmddhhnn"
// (the size as a signed 32-bit number, the time as the server reports it). "" when the file is
// not there or no connection is open. Only exact paths are looked up, not patterns.
QString FTP_FindFile(const QString& searchFile, int nameOnly);
// Copies remoteFile into localDir/localName (localName "" takes the remote name after its last
// "/"). True when the whole file was written; the file of that name is replaced only then, so a
// failed download leaves an earlier copy as it was. silent other than 0 leaves out the box for a
// missing remote file. A local name that is not a plain file name is refused.
bool FTP_DownLoad(const QString& remoteFile, const QString& localDir, const QString& localName,
                  QProgressBar* progressBar, int silent);

// True while a session is open (for tests).
bool FTP_IsOpen();
// A plain file name: not empty, not "." or "..", no folder separator, no control character.
bool IsPlainFileName(const QString& name);

inline constexpr int kFtpBlockSize = 1024;
inline constexpr int kFtpMaxProgress = 32767;

}  // namespace services
