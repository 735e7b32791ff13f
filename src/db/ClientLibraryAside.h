#pragma once
// The client library's loading and one-time set-up, started aside at the program's start.
#include <functional>
#include <thread>

namespace db {

// Loads the client library and runs its one-time set-up (the TLS library's included) on a thread
// of its own while the program goes on with its start-up, whose first connection (the version
// check) then finds them done or under way. A library that cannot be loaded is left for that
// first call to report, as without this. The thread is waited for when the object goes, so that
// the program never ends while the library is still being set up: keep it in main().
class ClientLibraryAside {
public:
    ClientLibraryAside();
    // Runs work on the thread instead (for tests).
    explicit ClientLibraryAside(std::function<void()> work);
    ~ClientLibraryAside();
    ClientLibraryAside(const ClientLibraryAside&) = delete;
    ClientLibraryAside& operator=(const ClientLibraryAside&) = delete;

private:
    std::thread thread_;
};

}  // namespace db
