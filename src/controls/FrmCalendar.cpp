#include "controls/FrmCalendar.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPointer>

#include "controls/DateRules.h"
#include "platform/Services.h"

namespace controls {

FrmCalendar::FrmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("날짜 선택"));
    monthView_ = new QCalendarWidget(this);
    monthView_->setObjectName(QStringLiteral("MonthView1"));
    monthView_->setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    monthView_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Korean month and day names, weeks from Sunday.
    monthView_->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    monthView_->setFirstDayOfWeek(Qt::Sunday);
    // The window's inner area is exactly the calendar.
    monthView_->move(0, 0);
    const QSize size = monthView_->sizeHint();
    monthView_->resize(size);
    setFixedSize(size);
    monthView_->setSelectedDate(platform::Today());

    connect(monthView_, &QCalendarWidget::clicked, this, &FrmCalendar::Pick);
    connect(monthView_, &QCalendarWidget::activated, this, &FrmCalendar::Pick);
    // The window sees Esc before the calendar does.
    monthView_->installEventFilter(this);
    if (auto* view = monthView_->findChild<QAbstractItemView*>()) view->installEventFilter(this);
}

void FrmCalendar::setText(const QString& sText) {
    const auto d = ParseDateText(sText);
    if (!d) return;
    result_ = sText;
    // A date before the calendar's first day stays the result; the calendar shows its first day.
    monthView_->setSelectedDate(*d);
}

void FrmCalendar::Pick(const QDate& d) {
    result_ = FormatDate(d);
    accept();
}

bool FrmCalendar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

QString PickDateUnder(QWidget* box, const QString& shown) {
    QPointer<FrmCalendar> f = new FrmCalendar(box ? box->window() : nullptr);
    f->setText(shown);
    if (box) f->move(box->mapToGlobal(QPoint(0, box->height())));
    f->exec();
    // The window the pick came from is active again (a window manager does this on its own;
    // without one the closed calendar would keep the activation).
    if (box && box->window()->isVisible()) box->window()->activateWindow();
    if (!f) return QString();
    const QString result = f->Text();
    delete f.data();
    return result;
}

}  // namespace controls
