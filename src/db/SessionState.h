#pragma once
// The state of one signed-in session, shared by every window: the connection's subscriber, the
// session customer or staff user, the office, and the option values read at sign-in and by the
// order entry window. Written by start-up, the member lookup, the sign-in and the order entry
// window; read everywhere.
#include <QString>

#include "platform/Messages.h"

namespace db {

using platform::gsAppTitle;

// ---- start-up ----
inline bool gbInIDE = false;      // development environment (only with the ORDAVO_DEV_ENV build)
inline bool gbStarted = false;    // start-up has run
inline int OSTypeCode = 0;        // platform version code (0 on Linux)

// ---- subscriber connection (member lookup) ----
inline QString gsMembID;          // member id as typed
inline QString gsDBHost;          // subscriber database server
inline QString gsDBUser;          // subscriber account: member id + "_ord"
inline QString gsDBName;          // subscriber database
inline bool gbAutoSeqDB = false;
inline bool gbOtherEditionDB = false;
inline int giDBVersion = 0;
inline bool gbBoxOnlyOrdCol = false;  // product_m has is_box_only_ord
inline bool gbProdPhotoShare = false;
inline QString gsProdImageDir;
inline bool gbStaffLoginAllowed = false;
inline bool gbStaffSpecial = false;
inline bool gbSubscriberFlagA = false;
inline bool gbSubscriberFlagB = false;

// ---- login-time options ----
inline int giPrepayOrdMode = 0;
inline int giSetProdMode = 0;
inline int giOnSpecialPrice = 0;
inline int giOnCustDc = 0;
inline int giOnClassDc = 0;

// ---- the session customer, or the staff user ----
inline bool gbStaffLogin = false;
inline QString gsUCode;           // staff code of a staff login
inline QString gsCustCode;
inline QString gsCustName;
inline QString gsCustAlias;
inline int giCustPart = 0;
inline int giCustPriceNo = 0;
inline double gdCustSaleDc = 0;
inline double gdCustBalnSale = 0;
inline double gdCustBalnBuy = 0;
inline double gdCustLimitBaln = 0;
inline int giCustSaleStop = 0;
inline QString gsCustCharge;      // person in charge
inline int giDefSCode = 0;        // staff user's default storehouse

// ---- office ----
inline int giOCode = 0;
inline QString gsOfficeName;
inline QString gsOfficeTel;
inline QString gsOfficeFax;

// ---- options read at sign-in and by the order entry window ----
inline int giQtyDec = 0;
inline int giPriceDec = 0;
inline int giAmtDec = 0;
inline int giWonMode = 0;
inline int giWonDigits = 0;
inline bool gbSkipZeroSpecial = false;
inline bool gbOnMultyPrice = false;
inline bool gbOnMultyPrice0 = false;  // a price-list price of 0 stays the unit price
inline int giMultyPriceBase = 0;
inline bool gbBuyPriceHide = false;
inline bool gbOtherOfficeBuyPriceHide = false;

// ---- reports ----
// 1 while the customer ledger's box "한 건일 경우도 소계 표시" is ticked: subtotal rows then follow
// runs of a single row too, in every list. 0 from start-up until that box is clicked.
inline int giLedgerOneRowSubTot = 0;

// ---- set by the order entry window at its start-up, read by the selection and report windows ----
inline int giOnAmtHide = 0;          // 1: prices and amounts hidden
inline int giOnNoticeAlert = 1;      // 1: new notices pop up
inline int giOnBoxMode = 0;          // 1: quantities also in boxes and pieces
inline int giOnDeliveryInfo = 0;     // 1: the delivery information of purchase orders is kept
inline int giOrdLimitHide = 0;       // 1: the remaining credit is not shown
inline bool gbOnSetProdQuery = false;
inline int giProdSearchFilter[2] = {7, 7};  // product-type bits offered, by order kind
inline int giHideRawMat = 0;
inline bool gbOn1BoxProc = true;
inline bool gbOnNoMinusQty = false;
inline bool gbOnDefaultQty0 = false;
inline bool gbLensOrder = false;     // lens ordering
inline bool gbSetManage = false;     // set-product management
inline int giSpecialIndustry = 0;    // 0, or the special-industry layout 17 or 29
inline QString gsUserOfficeName;     // office name of a staff user
inline int giBoxDirectInput = 0;

}  // namespace db
