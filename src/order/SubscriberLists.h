#pragma once
// Rules that hold only for some subscribers: named lists of subscriber ids in config.ini, section
// [subscribers], comma-separated, empty as installed. Lists of database accounts hold the member
// id followed by "_ord" (gsDBUser); lists of members hold the member id (gsMembID). Letter case
// and blanks around an id do not count.
#include <QString>
#include <QStringList>

namespace order {

// The lists of the order entry window, by their key in config.ini.
namespace lists {
inline constexpr const char* kDovra = "dovra_accounts";                 // m_isDovraList
inline constexpr const char* kSkipZeroSpecial = "skip_zero_special_accounts";  // gbSkipZeroSpecial
inline constexpr const char* kFlagA = "flag_a_accounts";                 // gbSubscriberFlagA
inline constexpr const char* kFlagB = "flag_b_accounts";                 // gbSubscriberFlagB
inline constexpr const char* kColumnLock = "column_lock_members";        // quantity columns locked
inline constexpr const char* kLensOrder = "lens_order_members";          // gbLensOrder
inline constexpr const char* kIndustry17 = "special_industry_17_members";  // giSpecialIndustry 17
inline constexpr const char* kIndustry29 = "special_industry_29_members";  // giSpecialIndustry 29
inline constexpr const char* kSubmitLock = "submit_lock_accounts";       // submitted orders locked
inline constexpr const char* kOneId = "one_id_accounts";                 // the one-id list
inline constexpr const char* kNextDayDelivery = "next_day_delivery_members";  // delivery date of a new order
}  // namespace lists

QStringList SubscriberList(const char* key);
bool InSubscriberList(const char* key, const QString& id);

}  // namespace order
