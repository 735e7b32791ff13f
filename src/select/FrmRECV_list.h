#pragma once
// "최근 배송 내역": the delivery receivers the session customer used on earlier orders, one row per
// receiver name with the data of its newest order, listed newest first. Picking a row hands that
// order's number to the order window, which copies the receiver into its delivery fields; the
// list then hides. The window is modeless, filled once when it is opened.
#include <QDialog>
#include <functional>

class QPushButton;

namespace grid {
class SpreadGrid;
}

namespace selection {

// Columns of the list.
enum RecvListCol : int {
    COL_ORDNO = 1,
    COL_RECV_NAME = 2,
    COL_RECV_PHONE1 = 3,
    COL_RECV_PHONE2 = 4,
    COL_RECV_ZIPCODE = 5,
    COL_RECV_ADDRESS = 6,
    COL_RECV_MEMO = 7,
    COL_ORDDATE = 8,
};

// Each receiver name's newest order of the customer (orders with at least one line and a receiver
// name), newest first: ordno, the receiver's name, phones, post code, address, memo and orddate.
// The newest order of a name is the one with the latest date, and of those the highest order
// number; a GROUP BY over an ordered derived table gives no such guarantee (MariaDB drops the
// inner ORDER BY), so a correlated NOT EXISTS picks it, which MySQL 5.0 runs.
QString RecvListSql(const QString& custCode);

class FrmRECV_list : public QDialog {
    Q_OBJECT
  public:
    explicit FrmRECV_list(QWidget* parent = nullptr);

    // Runs the query and fills the list.
    void Refresh_Sheet();
    // The order number of the picked row; "" until a row was picked.
    QString result() const { return result_; }
    // Called with the picked order number; false when the pick could not be applied, and the list
    // stays open.
    void setOnPick(std::function<bool(const QString& ordNo)> f) { onPick_ = std::move(f); }

    QPushButton* btnSel;
    QPushButton* btnClose;
    grid::SpreadGrid* spList;

    void Pick();

  protected:
    void changeEvent(QEvent* e) override;

  private:
    QString result_;
    bool dblClicked_ = false;
    std::function<bool(const QString&)> onPick_;
};

// Closes a loaded list, opens it afresh over owner and brings it to the front.
void OpenRecvListWindow(QWidget* owner, std::function<bool(const QString& ordNo)> onPick);
// The list currently loaded, if any.
FrmRECV_list* LoadedRecvList();

}  // namespace selection
