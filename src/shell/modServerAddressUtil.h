#pragma once
// The server address list: the operator's address web service names the servers, the last good
// answer is cached in server_address_setting.json in the data folder, and addresses are looked
// up by label.
#include <QString>

namespace shell {

// Asks the address service for the list (sending the cached version and the user, when there are
// any) and caches the "data" object of a successful answer. Fails silently.
void RefreshServerAddrList(const QString& user);
// Loads the cached list, when the cache file exists.
void LoadServerAddrList();
// The host of the first entry of the loaded list with that name, or "".
QString GetServerHost(const QString& label);

// True when a host from the list may go into config.ini: a host name or IPv4 address (ASCII
// letters, digits, "-" and ".", starting with a letter or digit, at most 253 characters),
// optionally followed by ":" and a port from 1 to 65535. Anything else (line breaks, blanks,
// brackets, "=") could add sections or keys to the file.
bool IsServerHostText(const QString& host);

// The cache file's path.
QString ServerAddrCachePath();
// The address service's base address, "http://" and the host of config.ini [addressservice] host.
QString ServerAddrServiceUrl(const QString& version, const QString& user);

bool FileExists(const QString& path);
// The text of a UTF-8 file (a leading byte-order mark skipped); "" with a box on failure.
QString ReadUtf8File(const QString& path);
// Replaces the file with the text in UTF-8, starting with a byte-order mark, readable by the user
// alone; a box on failure.
void WriteUtf8File(const QString& path, const QString& text);

}  // namespace shell
