#pragma once
// Helpers for the date box tests: a window with a date control between other controls, and a
// way to answer the calendar window that a date box opens modally.
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "controls/FrmCalendar.h"
#include "controls/Validation.h"
#include "support/TestSupport.h"

namespace datekit {

// A window: before, the control, a line edit that asks for validation, one that does not, and a
// button "&Go" counting its clicks.
struct Window {
    QWidget w;
    QLineEdit* before;
    QLineEdit* other;
    QLineEdit* noValidate;
    QPushButton* go;
    int goClicks = 0;

    explicit Window(QWidget* control) {
        auto* l = new QVBoxLayout(&w);
        before = new QLineEdit(&w);
        l->addWidget(before);
        control->setParent(&w);
        l->addWidget(control);
        other = new QLineEdit(&w);
        noValidate = new QLineEdit(&w);
        controls::SetCausesValidation(noValidate, false);
        go = new QPushButton(QStringLiteral("&Go"), &w);
        l->addWidget(other);
        l->addWidget(noValidate);
        l->addWidget(go);
        QObject::connect(go, &QPushButton::clicked, [this] { ++goClicks; });
        w.resize(400, 300);
    }
    bool Show() {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }
};

// Runs act on a modal window of type T as soon as it is open (the code under test waits in its
// exec()). A window that act leaves open is closed after two seconds so a failing test ends.
// The watch ends with the first such window; delete the returned timer to end it earlier.
template <typename T>
QPointer<QTimer> OnModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<T*>(top);
            if (f && f->isVisible()) {
                timer->stop();
                timer->deleteLater();
                QPointer<T> guard(f);
                act(f);
                QTimer::singleShot(2000, [guard] {
                    if (guard && guard->isVisible()) guard->reject();
                });
                return;
            }
        }
    });
    timer->start();
    return QPointer<QTimer>(timer);
}

inline QPointer<QTimer> OnCalendar(std::function<void(controls::FrmCalendar*)> act) {
    return OnModal<controls::FrmCalendar>(std::move(act));
}

// Presses Enter on the calendar's day table.
inline void PressEnter(controls::FrmCalendar* f) {
    QWidget* view = f->MonthView1()->findChild<QAbstractItemView*>();
    QTest::keyClick(view ? view : f->MonthView1(), Qt::Key_Return);
}

inline QDate D(const char* s) {
    return QDate::fromString(QString::fromLatin1(s), Qt::ISODate);
}

}  // namespace datekit
