#pragma once
// The client of the operator's SMS web service (module modSMS_SK) with its percent-encoders
// (modURLEncode): sign-in, sending a text in parts of at most 80 CP949 bytes, the one POST with
// its JSON reply and its retries, and the daily maintenance hour. A request runs on a thread of its
// own while the caller waits in a local event loop under the wait cursor, with the program's
// input blocked: the windows keep painting, but nothing can be started or closed meanwhile.
// Boxes go through the platform's message service.
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/Json.h"

namespace services {

// Each byte of the text's CP949 form as "%" and two upper-case hexadecimal digits.
QString URLEncode(const QString& text);
// Each byte of the text's UTF-8 form as "%" and two upper-case hexadecimal digits; "" for "".
QString URLEncodeUTF8(const QString& text);
// A form value: letters, digits and "-._~" as they are, every other UTF-8 byte percent-encoded,
// so that no value can add or change a field of the form.
QString FormValue(const QString& text);

// The signature of a request: sets ctime to the clock's "yyyymmddhhnnss" and returns the
// lower-case hex SHA-1 of ctime followed by the hex SHA-1 of the password (both over CP949 bytes).
QString GetSMSSign(const QString& password, QString& ctime);
QString SmsSignature(const QString& password, const QString& ctime);
// 1 up to 80 bytes, 2 up to 160, 3 above.
int GetSMSPartCount(int byteLength);
// The parts a text is sent in: at most three, each at most 80 CP949 bytes, cut only between
// characters (a double-byte character that does not fit starts the next part). Text beyond the
// third part is not sent.
QStringList SplitSmsParts(const QString& text);

inline constexpr int kSmsPartBytes = 80;
inline constexpr int kSmsMaxParts = 3;
inline constexpr int kSmsMaxRetries = 3;
inline constexpr int kSmsRetryPauseMs = 2000;
inline constexpr int kSmsConnectTimeoutMs = 10000;
inline constexpr int kSmsRequestTimeoutMs = 30000;

class SmsClient {
  public:
    // 0 failure, 1 signed in, 2 signed in during the maintenance hour (after its box).
    int SMS_LogIn(const QString& uid, const QString& password, const QString& appCode);
    // Sends the text to phone (its "-" removed in place); true when every part was accepted.
    bool SMS_Send(QString& phone, const QString& text, const QString& callback, const QString& senddate);
    // One POST of the form data to /api/<page> on the SMS host; on true, reply holds the answer.
    // A request that did not reach the service (connection refused, host not found) is sent
    // again, as the retry count allows; any other failure is reported and not sent again. A
    // service that cannot be reached or gives no usable answer is reported in one box that says
    // in Korean what became of the message, with the technical detail after it.
    bool GetDataFromURL(const QString& page, const QString& data, shell::JsonValue& reply);
    // True, after the maintenance box, when the time lies between 04:00 and 05:00 (both
    // included): the current time with bNow, else the login time (first set to now unless bKeep).
    bool CheckSMSServiceTime(bool bNow, bool bKeep);

    // The points as the service last gave them; PointsKnown is false while no reply of it has
    // carried a figure (signed out, or a reply without one).
    int Points() const { return points_; }
    bool PointsKnown() const { return pointsKnown_; }
    int RetryCount() const { return retryCount_; }
    int LastStatus() const { return lastStatus_; }
    QString UserId() const { return uid_; }
    QString LoginTime() const { return loginTime_; }
    // The time allowed to connect, and for the whole request.
    void SetTimeouts(int connectMs, int requestMs) {
        connectTimeoutMs_ = connectMs;
        requestTimeoutMs_ = requestMs;
    }

  private:
    void SetPoints(std::optional<int> figure);

    QString uid_, password_, appCode_, loginTime_;
    int points_ = 0;
    bool pointsKnown_ = false;
    int lastStatus_ = 0;
    int retryCount_ = 0;
    int connectTimeoutMs_ = kSmsConnectTimeoutMs;
    int requestTimeoutMs_ = kSmsRequestTimeoutMs;
};

// The client of the run (module state lives as long as the program).
SmsClient& SmsModule();
// Starts the run's client afresh (signed out, points and retry count 0).
void ResetSmsModule();
inline bool SMS_Enabled() { return true; }

}  // namespace services
