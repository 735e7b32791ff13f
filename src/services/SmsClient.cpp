#include "services/SmsClient.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/InputDiscard.h"
#include "platform/Messages.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "services/ServiceHosts.h"
#include "shell/cSHAAlgorithm.h"

namespace services {

namespace {

QString PercentBytes(const QByteArray& bytes) {
    static const char* hex = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += QLatin1Char('%');
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 15]);
    }
    return out;
}

QString Stamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

size_t CollectBody(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Keeps the reason phrase of the last status line ("Internal Server Error").
size_t CollectStatusText(char* data, size_t size, size_t count, void* target) {
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        *static_cast<QString*>(target) =
            parts.size() > 2 ? QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2))
                             : QString();
    }
    return size * count;
}

struct CurlHandle {
    CURL* h = curl_easy_init();
    ~CurlHandle() {
        if (h) curl_easy_cleanup(h);
    }
};

// What one POST came to: the transfer library's result and, when it is CURLE_OK, the status,
// its text and the body.
struct PostResult {
    CURLcode rc = CURLE_OK;
    long status = 0;
    QByteArray body;
    QString statusText;
};

// One blocking POST; runs on any thread (everything it touches is its own).
PostResult HttpPost(const QByteArray& address, const QByteArray& body, long connectMs,
                    long requestMs) {
    PostResult r;
    CurlHandle curl;
    if (!curl.h) {
        r.rc = CURLE_FAILED_INIT;
        return r;
    }
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type: Application/x-www-form-urlencoded");
    curl_easy_setopt(curl.h, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl.h, CURLOPT_POST, 1L);
    curl_easy_setopt(curl.h, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl.h, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl.h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.h, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl.h, CURLOPT_TIMEOUT_MS, requestMs);
    curl_easy_setopt(curl.h, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl.h, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(curl.h, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl.h, CURLOPT_HEADERFUNCTION, &CollectStatusText);
    curl_easy_setopt(curl.h, CURLOPT_HEADERDATA, &r.statusText);
    r.rc = curl_easy_perform(curl.h);
    curl_slist_free_all(headers);
    if (r.rc == CURLE_OK) curl_easy_getinfo(curl.h, CURLINFO_RESPONSE_CODE, &r.status);
    return r;
}

// True when the request provably never reached the service (no connection was made), so that
// sending it again cannot make the service carry it out twice. A time-out or a failure after
// the connection was made may come after the service has already taken the request.
bool NotSent(CURLcode rc) {
    return rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST ||
           rc == CURLE_COULDNT_RESOLVE_PROXY;
}

// While a request is under way the program keeps painting and running its timers, but takes no
// input: clicks, keys and the window manager's close requests are dropped, so that nothing the
// user does can start a second action or close a window under the one that waits.
class InputBlocker : public QObject {
  public:
    InputBlocker() {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    ~InputBlocker() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::ShortcutOverride:
                // Taken as the focus widget's own key, so no shortcut fires; the key itself is
                // dropped below.
                e->accept();
                return true;
            case QEvent::Close:
                if (!e->spontaneous()) return false;  // the program's own closes go on
                e->ignore();
                return true;
            default:
                return platform::IsUserInput(e->type());
        }
    }
};

// Runs work on a thread of its own and waits for it in a local event loop, under the wait
// cursor and with the program's input blocked. Without an application object (no event loop to
// keep going) the work runs here.
void RunWhileResponsive(const std::function<void()>& work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    platform::WaitCursor wait;
    InputBlocker blocker;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    // A quit queued before exec() is delivered inside it, so a quick finish is not missed.
    loop.exec();
    thread->wait();
}

// The points figure of a reply, rounded to a whole number (halves to even): a number, or a text
// that is a number and nothing else. Nothing when the reply carries no such figure.
std::optional<int> PointsFigure(const shell::JsonValue& v) {
    if (v.kind() == shell::JsonValue::Kind::Number)
        return int(std::nearbyint(v.AsDecimal().ToDouble()));
    if (v.kind() != shell::JsonValue::Kind::String) return std::nullopt;
    bool ok = false;
    const double d = v.ToText().trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return int(std::nearbyint(d));
}

const QString kSendPage = QStringLiteral("sms_send.php");

// The one box of a request that got no usable answer (the service could not be reached, or
// answered with something that is no reply of it): what that means for the message, in the
// user's words, then the technical detail. A message part that may have reached the service
// before the answer failed may have gone out; anything else, a sign-in included, sent nothing.
void NoAnswerBox(bool mayHaveGoneOut, const QString& detail) {
    QString text =
        mayHaveGoneOut
            ? QStringLiteral("SMS 서비스가 응답하지 않아 문자 알림이 전송되었는지 알 수 없습니다.")
            : QStringLiteral("SMS 서비스가 응답하지 않아 문자 알림을 보내지 못했습니다.");
    if (!detail.isEmpty()) text += QStringLiteral("\r\n\r\n") + detail;
    platform::MsgBox(text, platform::vbExclamation);
}

std::unique_ptr<SmsClient> g_module;

}  // namespace

QString URLEncode(const QString& text) {
    if (text.isEmpty()) return QString("");
    return PercentBytes(platform::ToAnsi(text));
}

QString URLEncodeUTF8(const QString& text) {
    if (text.isEmpty()) return QString("");
    return PercentBytes(text.toUtf8());
}

QString FormValue(const QString& text) {
    return QString::fromLatin1(QByteArray(text.toUtf8()).toPercentEncoding());
}

QString SmsSignature(const QString& password, const QString& ctime) {
    shell::cSHAAlgorithm sha;
    const QString inner = sha.SHA1FromString(password);
    return sha.SHA1FromString(ctime + inner);
}

QString GetSMSSign(const QString& password, QString& ctime) {
    ctime = Stamp(platform::Now());
    return SmsSignature(password, ctime);
}

int GetSMSPartCount(int byteLength) {
    if (byteLength <= kSmsPartBytes) return 1;
    if (byteLength <= 2 * kSmsPartBytes) return 2;
    return 3;
}

QStringList SplitSmsParts(const QString& text) {
    QStringList parts;
    QString part;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // One character: a surrogate pair stays together.
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int w = int(platform::AnsiLength(ch));
        if (bytes + w > kSmsPartBytes) {
            parts << part;
            if (parts.size() == kSmsMaxParts) return parts;
            part.clear();
            bytes = 0;
        }
        part += ch;
        bytes += w;
        i += len;
    }
    if (!part.isEmpty() || parts.isEmpty()) parts << part;
    return parts;
}

bool SmsClient::GetDataFromURL(const QString& page, const QString& data, shell::JsonValue& reply) {
    reply = shell::JsonValue();
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw platform::AppError(CURLE_FAILED_INIT, QStringLiteral("GetDataFromURL"),
                                 QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT)));
    const QByteArray address = (QStringLiteral("http://") + ServiceHost(kSmsHostName) +
                                QStringLiteral("/api/") + page)
                                   .toUtf8();
    const QByteArray body = data.toLatin1();
    const bool isSend = page == kSendPage;
    int pauseMs = 0;
    for (;;) {
        PostResult r;
        // The request (and the pause before a repeated one) runs off the user-interface thread,
        // so the windows keep painting while the service takes its time.
        RunWhileResponsive([&, pauseMs] {
            if (pauseMs > 0) platform::Pause(pauseMs);
            r = HttpPost(address, body, connectTimeoutMs_, requestTimeoutMs_);
        });
        if (r.rc == CURLE_FAILED_INIT)
            throw platform::AppError(r.rc, QStringLiteral("GetDataFromURL"),
                                     QString::fromLatin1(curl_easy_strerror(r.rc)));
        if (r.rc != CURLE_OK) {
            // A request that never left is sent again after a pause, up to three times in a row
            // for the whole run. One that may have reached the service (a time-out, a connection
            // that broke after sending) is only reported: sent again it could go out twice.
            if (NotSent(r.rc) && retryCount_ < kSmsMaxRetries) {
                ++retryCount_;
                pauseMs = kSmsRetryPauseMs;
                continue;
            }
            NoAnswerBox(isSend && !NotSent(r.rc),
                        QStringLiteral("Error %1 (%2)")
                            .arg(int(r.rc))
                            .arg(QString::fromLatin1(curl_easy_strerror(r.rc))));
            return false;
        }
        lastStatus_ = int(r.status);
        if (r.status != 200) {
            NoAnswerBox(isSend, QStringLiteral("HTTP ") + QString::number(r.status) +
                                    QLatin1Char(' ') + r.statusText +
                                    QStringLiteral("\r\nURL: ./") + page);
            return false;
        }
        const QString text = QString::fromUtf8(r.body);
        shell::JsonValue parsed = shell::ParseJSON(text);
        if (!parsed.IsObject() || parsed.Count() < 2) {
            NoAnswerBox(isSend, text);
            return false;
        }
        const QString cd = parsed.Item(QStringLiteral("cd")).ToText();
        if (cd != QLatin1String("0")) {
            platform::MsgBox(QStringLiteral("Error (") + cd + QStringLiteral("): ") +
                                 parsed.Item(QStringLiteral("msg")).ToText(),
                             platform::vbInformation);
            return false;
        }
        retryCount_ = 0;
        reply = parsed;
        return true;
    }
}

int SmsClient::SMS_LogIn(const QString& uid, const QString& password, const QString& appCode) {
    try {
        QString ctime;
        const QString usign = GetSMSSign(password, ctime);
        const QString body = QStringLiteral("&uid=") + URLEncodeUTF8(uid) +
                             QStringLiteral("&usign=") + FormValue(usign) +
                             QStringLiteral("&ctime=") + FormValue(ctime);
        shell::JsonValue reply;
        if (!GetDataFromURL(QStringLiteral("login.php"), body, reply)) return 0;
        SetPoints(PointsFigure(reply.Item(QStringLiteral("pt"))));
        uid_ = uid;
        password_ = password;
        appCode_ = appCode;
        loginTime_ = Stamp(platform::Now());
        return CheckSMSServiceTime(false, true) ? 2 : 1;
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("SMS_LogIn of Module modSMS_SK"));
        return 0;
    }
}

bool SmsClient::SMS_Send(QString& phone, const QString& text, const QString& callback,
                         const QString& senddate) {
    try {
        const QStringList parts = SplitSmsParts(text);
        // Only a figure the service gave can say the points are too few; without one the
        // service itself decides.
        if (pointsKnown_ && parts.size() > points_) {
            platform::MsgInfo(QStringLiteral("문자전송 포인트가 부족합니다.\r\n유저 ID : ") + uid_ +
                              QStringLiteral("\r\n잔여 포인트 : ") + QString::number(points_));
            return false;
        }
        phone.remove(QLatin1Char('-'));
        QString ctime;
        const QString usign = GetSMSSign(password_, ctime);
        shell::JsonValue reply;
        for (const QString& part : parts) {
            // Every value is form-encoded: a callback number or send date with "&" or "=" in
            // it must not add fields of its own.
            const QString body = QStringLiteral("&uid=") + FormValue(uid_) +
                                 QStringLiteral("&usign=") + FormValue(usign) +
                                 QStringLiteral("&ctime=") + FormValue(ctime) +
                                 QStringLiteral("&senddate=") + FormValue(senddate) +
                                 QStringLiteral("&phone=") + FormValue(phone) +
                                 QStringLiteral("&callback=") + FormValue(callback) +
                                 QStringLiteral("&msg=") + URLEncodeUTF8(part) +
                                 QStringLiteral("&appcode=") + FormValue(appCode_);
            if (!GetDataFromURL(kSendPage, body, reply)) return false;
        }
        SetPoints(PointsFigure(reply.Item(QStringLiteral("pt"))));
        return true;
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("SMS_Send of Module modSMS_SK"));
        return false;
    }
}

void SmsClient::SetPoints(std::optional<int> figure) {
    pointsKnown_ = figure.has_value();
    points_ = figure.value_or(0);
}

bool SmsClient::CheckSMSServiceTime(bool bNow, bool bKeep) {
    QString stamp;
    if (bNow) {
        stamp = Stamp(platform::Now());
    } else {
        if (!bKeep) loginTime_ = Stamp(platform::Now());
        stamp = loginTime_;
    }
    const QString digits = stamp.mid(8, 4);
    const QString t = digits.left(2) + QLatin1Char(':') + digits.mid(2, 2);
    if (t >= QLatin1String("04:00") && t <= QLatin1String("05:00")) {
        platform::MsgBox(QStringLiteral("죄송합니다. 지금은 서버점검 시간입니다.\r\n\r\n"
                                        "매일 오전 04시 ~ 05시(1시간)은\r\n\r\n"
                                        "문자전송 서비스의 정기점검 시간입니다.\r\n\r\n"
                                        "잠시후 이용 바랍니다."),
                         platform::vbExclamation, QStringLiteral("서버점검시간"));
        return true;
    }
    return false;
}

SmsClient& SmsModule() {
    if (!g_module) g_module = std::make_unique<SmsClient>();
    return *g_module;
}

void ResetSmsModule() {
    g_module = std::make_unique<SmsClient>();
}

}  // namespace services
