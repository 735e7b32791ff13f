#pragma once
// What the order entry window reads at start-up: the subscriber's options (through GetOption,
// which creates a missing option with its default), the subscriber switches of config.ini, and
// the rules derived from them that several parts of the window share.
#include <QString>

namespace order {

// The options the window keeps for itself; the rest go into the session state.
struct WindowOptions {
    bool smsUse = false;
    QString smsID, smsPwd, smsHP, smsSendHP;
    bool stampOrdTime = false;
    double slipQtyLimit = 0;  // 0 or less: no limit
};

// Reads the start-up options in their order and sets the session values they carry
// (giQtyDec ... gbOnMultyPrice0, giOrdLimitHide, the search filters and box switches).
WindowOptions ReadStartupOptions();

// The subscriber switches fixed for the session: lens ordering, set-product management, the
// special-industry layout, and the lists behind gbSkipZeroSpecial and the two subscriber flags.
// Returns whether the subscriber is on the list whose lines carry a quantity mode.
bool ReadSubscriberSwitches();

// The remaining credit is hidden: subscribers of the staff-login list hide it from customer
// logins and follow the option for staff; the others hide it with prices hidden or by the option.
int OrdLimitHide(bool staffLoginAllowed, bool staffLogin, int onAmtHide, int optionValue);
// Prices and amounts are hidden: always from customer logins of staff-login subscribers; from
// every login of the others when the option says so.
bool PricesHidden(bool staffLoginAllowed, bool staffLogin, int onAmtHide);

// The first edition whose order lines carry lastmodify.
int LastModifyMinVersion(bool otherEditionDB, bool autoSeqDB);

}  // namespace order
