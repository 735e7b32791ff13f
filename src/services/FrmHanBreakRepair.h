#pragma once
// The Korean-text repair notice: a small borderless message window that, after its delay, puts
// its own hidden, locked grid into Hangul mode, types a short key sequence into it and resets the
// input method's composition, then closes itself. Nothing reaches a document or an order.
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "grid/SpreadGrid.h"
#include "shell/AppWindows.h"

namespace services {

class FrmHanBreakRepair : public QWidget, public shell::HanBreakRepairForm {
    Q_OBJECT
  public:
    explicit FrmHanBreakRepair(QWidget* parent = nullptr);
    QWidget* Widget() override { return this; }
    // Shows strMsg; a delay above 0 starts the timer, 0 or less leaves it off (the window then
    // closes only on a click). BKColor has no effect. A click closes the window without the
    // repair.
    void InitForm(const QString& strMsg = QString(), short lDelay = 500, int BKColor = 16776960) override;

    QLabel* lblMsg() const { return lblMsg_; }
    QTimer* Timer1() const { return timer_; }
    grid::SpreadGrid* spList() const { return spList_; }

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void Repair();
    QLabel* lblMsg_;
    QTimer* timer_;
    grid::SpreadGrid* spList_;
};

}  // namespace services
