#pragma once
// The order state workflow without a window: which state buttons a shown order offers, what a
// click on a state button leads to, when an order counts as received (closed for changes), and
// the quantity check of a submission.
#include <QString>
#include <QStringList>
#include <array>

namespace order {

// The states of ordbook_m.ordstate, the index of the state buttons.
enum OrdState : int { kStateDraft = 0, kStateSubmitted = 1, kStateReceived = 2, kStateShipping = 3, kStateArrived = 4 };

// The state buttons a shown order enables: a new order offers 작성 and 신청; a stored order the
// buttons from its state up, the buyer view (ordPart 1) without 접수 and 배송 and with 도착 only
// from 배송 on, the supplier view (ordPart 0) without 신청 and 도착.
std::array<bool, 5> EnabledStates(int storedState, int ordPart, bool newOrder);

// Received by the wholesaler: from 접수 on the order can no longer be changed.
inline bool IsReceivedState(int state) { return state >= kStateReceived; }
// A selected state button above 신청 answers "received" without asking the database.
inline bool ReceivedBySelection(int selectedIndex) { return selectedIndex > kStateSubmitted; }

// What a click on a state button does once the closing-time gate and the submit-lock question
// have let it through.
enum class StateClick {
    RefuseReceived,  // 작성 or 신청 of a received order: refused, the stored state shown again
    NothingToWrite,  // a new order (no number yet): nothing is written
    CheckThenWrite,  // 신청: the lines' quantities are checked, then the state is written
    Write,           // the state is written
};
StateClick StateClickAction(int storedState, bool newOrder, int click);

// The first line row (1-based) whose quantity is 0, among the quantity texts of rows 1 .. n (the
// blank input row left out); 0 when every line has a quantity.
int FirstZeroQuantityRow(const QStringList& quantities);

}  // namespace order
