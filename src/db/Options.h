#pragma once
// The subscriber's business switches, kept in the table options (one row per name with a text
// value). GetOption is the one way they are read; a missing option is created with the default
// its reader passes, so the table fills itself with every option the client knows of.
#include <QHash>
#include <QString>
#include <initializer_list>

namespace db {

// The stored value of the option; "" when the row holds an empty or null value. When no row
// exists, one is inserted with the default and the default is returned. A failed read shows the
// error box "프로그램 수행도중 오류가 발생했습니다." and gives the default without inserting.
QString GetOption(const QString& optName, const QString& defaultValue);

// An option name with the default every reader passes for it.
struct OptionDef {
    const char16_t* name;
    const char16_t* def;
    QString Name() const { return QString::fromUtf16(name); }
    QString Default() const { return QString::fromUtf16(def); }
};
inline QString GetOption(const OptionDef& o) {
    return GetOption(o.Name(), o.Default());
}

// ---- values kept for a session's work ----
// Some values a window reads every time it opens answer the same on every line of a session: the
// product window's options and the product classes. They are read once and kept while the
// session's connection and its generation of kept values stay the same; RereadSessionValues (the
// order window's 조회, F5) starts a new generation, so the next reader reads them again, as does
// a new sign-in or a connection made again.

// What kept values belong to: the session's connection (its object and server thread) and the
// generation of kept values; none without a connection (then nothing is kept).
struct SessionValues {
    quintptr connection = 0;  // 0: no connection
    long thread = 0;
    long generation = 0;
    bool none() const { return connection == 0; }
    bool operator==(const SessionValues&) const = default;
};
SessionValues CurrentSessionValues();
// The same as text; "" without a connection.
QString SessionValuesKey();
// Starts a new generation: every kept value is read again when it is next asked for.
void RereadSessionValues();

// Values kept for the session's work by name (an option's name, a list's statement).
template <class T>
class SessionKept {
  public:
    // The value kept under `name` for the session as it is now, or nullptr. Starts the reader's
    // session: what was kept for another session is dropped.
    const T* Find(const QString& name) {
        const SessionValues now = CurrentSessionValues();
        if (!(now == key_)) {
            values_.clear();
            key_ = now;
        }
        const auto it = values_.constFind(name);
        return it == values_.constEnd() ? nullptr : &*it;
    }
    // Keeps what was read after Find, unless there is no connection or the read connected anew
    // meanwhile (the value then belongs to no session kept here).
    void Keep(const QString& name, const T& value) {
        if (!key_.none() && CurrentSessionValues() == key_) values_.insert(name, value);
    }

  private:
    SessionValues key_;
    QHash<QString, T> values_;
};

// The option as GetOption reads it, kept for the session (see above). A read that failed is not
// kept: the default it gave stands in this time, and the next reader asks the server again.
QString SessionOption(const OptionDef& o);

// Reads the options of one reader that are not kept yet in one statement and keeps those that
// exist, so that SessionOption answers them without a statement each. A missing option is left to
// SessionOption (which inserts its default), and so is every one when the statement fails: the
// reads one by one then tell the failure as they always do.
void KeepSessionOptions(std::initializer_list<OptionDef> options);

// The options the client knows of. Readers take numbers from the value by the leading-number
// rule (platform::Val): an empty or non-numeric value counts as 0.
namespace opt {

// Read at sign-in into the session.
inline constexpr OptionDef PrepayOrdMode{u"선수금주문방식", u"0"};           // giPrepayOrdMode
inline constexpr OptionDef SetProdMode{u"세트상품처리방식", u"0"};           // giSetProdMode
inline constexpr OptionDef OnSpecialPrice{u"ON특별단가적용", u"0"};          // giOnSpecialPrice
inline constexpr OptionDef SpecialPriceCustDc{u"특별단가거래처할인", u"0"};  // allows giOnCustDc
inline constexpr OptionDef OnCustDc{u"ON거래처별할인적용", u"0"};            // giOnCustDc
inline constexpr OptionDef OnClassDc{u"ON소분류별할인적용", u"0"};           // giOnClassDc
// "특별단가적용방식" + office code, default "0": not 0 switches special prices off for the office.
QString SpecialPriceModeName(int officeCode);
inline QString SpecialPriceModeDefault() {
    return QStringLiteral("0");
}

// Read by the order entry window.
inline constexpr OptionDef QtyDec{u"수량소수점수", u"0"};              // giQtyDec
inline constexpr OptionDef PriceDec{u"단가소수점수", u"0"};            // giPriceDec
inline constexpr OptionDef AmtDec{u"금액소수점수", u"0"};              // giAmtDec
inline constexpr OptionDef WonMode{u"원단위처리", u"0"};               // giWonMode
inline constexpr OptionDef WonDigits{u"원단위자리수", u"0"};           // giWonDigits
inline constexpr OptionDef MultyPriceBase{u"다중단가계산기준", u"0"};  // giMultyPriceBase
inline constexpr OptionDef OnMultyPrice0{u"온주다중단가0", u"0"};      // gbOnMultyPrice0
inline constexpr OptionDef SmsUse{u"온주SMS_USE", u"0"};
inline constexpr OptionDef SmsId{u"온주SMS_ID", u""};
inline constexpr OptionDef SmsPwd{u"온주SMS_PWD", u""};
inline constexpr OptionDef SmsHp{u"온주SMS_HP", u""};
inline constexpr OptionDef SmsSendHp{u"온주SMS_SEND_HP", u""};
inline constexpr OptionDef OnAmtHide{u"ON주문시금액숨김", u"0"};
inline constexpr OptionDef OnNoticeAlert{u"ON주문시공지알림", u"1"};
inline constexpr OptionDef OnBoxMode{u"ON주문시박스관리", u"0"};
inline constexpr OptionDef StampOrdTime{u"작성일시변경", u"0"};
inline constexpr OptionDef OnDeliveryInfo{u"온주배송정보사용", u"0"};
inline constexpr OptionDef OrdLimitHide{u"주문한도숨김", u"0"};
inline constexpr OptionDef SlipQtyLimit{u"전표수량한도", u"999999"};
inline constexpr OptionDef OnSetProdQuery{u"온주세트상품조회", u"0"};
inline constexpr OptionDef BuyProdSearchFilter{u"매입상품검색필터", u"7"};
inline constexpr OptionDef SaleProdSearchFilter{u"매출상품검색필터", u"7"};
inline constexpr OptionDef On1BoxProc{u"온주1박스처리", u"1"};
inline constexpr OptionDef OnNoMinusQty{u"온주마이너스수량입력불가", u"0"};
inline constexpr OptionDef OnDefaultQty0{u"온주기본수량0", u"0"};
inline constexpr OptionDef LedgerMenuHide{u"주문서_거래처원장숨김", u"0"};
inline constexpr OptionDef BoxDirectInput{u"박스직접입력", u"0"};
inline constexpr OptionDef ShownProdCode{u"온주_표시상품코드", u"2"};
inline constexpr OptionDef SlipRemarkLength{u"전표비고길이", u"100"};
inline constexpr OptionDef OnlineNewCustomer{u"ON라인신규고객등록", u"0"};
inline constexpr OptionDef UseSpecialPrice{u"특별단가사용", u"1"};
inline constexpr OptionDef NoEarlierDateEdit{u"ON이전날짜주문수정불가", u"0"};
inline constexpr OptionDef ClosingTime{u"온주마감시간", u""};
// "원재료검색숨김_" + office code, default "0".
QString RawMatHideName(int officeCode);
inline QString RawMatHideDefault() {
    return QStringLiteral("0");
}
// "기초단가변경_수발주" + order type (0 or 1), default "0".
QString BasePriceChangeName(int ordType);
inline QString BasePriceChangeDefault() {
    return QStringLiteral("0");
}

// Product image download. The defaults of the own server's address, account, password and
// remote folder belong to the order entry window, which passes them itself.
inline constexpr OptionDef PdFtpStop{u"PDFTP_STOP", u"1"};
inline constexpr OptionDef PdFtpType{u"PDFTP_TYPE", u"0"};
inline constexpr OptionDef PdFtpTqid{u"PDFTP_TQID", u""};
inline constexpr OptionDef PdFtpPort{u"PDFTP_PORT", u"21"};
inline constexpr OptionDef PdFtpPassive{u"PDFTP_PSVMODE", u"0"};
inline constexpr const char16_t* PdFtpIpName = u"PDFTP_IP";
inline constexpr const char16_t* PdFtpIdName = u"PDFTP_ID";
inline constexpr const char16_t* PdFtpPwdName = u"PDFTP_PWD";
inline constexpr const char16_t* PdFtpRemotePathName = u"PDFTP_RPATH";

// Notice window.
inline constexpr OptionDef FtpIp{u"FTP_IP", u""};
inline constexpr OptionDef FtpId{u"FTP_ID", u""};
inline constexpr OptionDef FtpPwd{u"FTP_PWD", u""};
inline constexpr OptionDef FtpPort{u"FTP_PORT", u"21"};

// Product selection window.
inline constexpr OptionDef ShowCurrentStock{u"온주현재고표시", u"0"};
inline constexpr OptionDef StorehouseType{u"온주창고TYPE", u"1"};
inline constexpr OptionDef OrderTimeLimitBase{u"수발주제한시간_적용기준", u"0"};
inline constexpr OptionDef SalePriceHide{u"상품매출가숨김", u"0"};
inline constexpr OptionDef ProdRemarkHide{u"온주상품비고숨김", u"0"};
inline constexpr OptionDef OnAssignedProd{u"ON지정상품", u"0"};
inline constexpr OptionDef OnAssignedProdClass{u"ON지정상품분류", u"0"};

// Customer ledger report.
inline constexpr OptionDef LedgerReceiptRemark{u"온주원장입금비고", u"0"};
inline constexpr OptionDef LedgerSlipRemark{u"온주원장매출전표비고", u"0"};

// Remaining-orders-by-product report.
inline constexpr OptionDef PrintOrderByClass{u"소분류별인쇄ORDERBY_2", u"0"};
inline constexpr OptionDef PrintOrderByCharge{u"담당자별인쇄ORDERBY_2", u"0"};

// Buy price change window.
inline constexpr OptionDef PriceOShare{u"PriceOShare", u"0"};

}  // namespace opt
}  // namespace db
