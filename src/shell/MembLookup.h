#pragma once
// The member lookup of the sign-in window: asks the directory database where the subscriber's
// database lives, connects the session to it and reads the options the session needs from the
// start; and decides whether staff login is offered for a member id.
#include <QString>

namespace shell {

class MembLookup {
  public:
    // The subscriber database is connected (set by a lookup that connected it).
    bool bMembOK = false;
    // Directory server address of the last lookup.
    QString sMasterHost;
    // Staff login is offered for the member id.
    bool bStaffOffered = false;
    // The member id (without surrounding blanks) whose database the last lookup found and
    // connected; "" after a lookup that did not. A failed lookup may leave the session connected
    // to an earlier subscriber's database, so sign-in goes ahead only for this member id.
    QString sConnectedMembID;
    // The last lookup failed because a server could not be connected (the directory, or the
    // subscriber database) or the directory's read failed, not because of what the member id is:
    // the same lookup can succeed once the server is back.
    bool bConnectFailed = false;

    // The subscriber's name, or "" when the lookup failed. Replaces the session connection.
    // Blanks around the member id are ignored.
    QString GetMembInfo(const QString& membId);
    // Sets bStaffOffered, gbStaffLoginAllowed and gbStaffSpecial for the member id.
    void CheckStaffLogin(const QString& membId);

  private:
    // The login-time options, the photo folder and the box-only column of the connected
    // subscriber database. Raises when a read fails.
    void ReadSessionSettings();
};

// Installation settings of the lookup, read from config.ini.
QString DirectoryPassword();
QString DefaultDirectoryHost();
QString SubscriberPassword();
QString SupportTelephone();

}  // namespace shell
