#pragma once
// Services the program takes from the desktop: message boxes, pauses, the clock, starting other
// programs, opening documents and web addresses, the beep and the input method's Hangul mode.
// Each one can be replaced, so that tests run with a scripted stand-in and never wait on a real
// modal window, a real pause or the real clock.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace platform {

// Box styles and answers, numbered as the program's callers compare them.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgAnswer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The answer a box gives when the user just presses Enter (its default button).
int DefaultAnswer(int style);

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows a modal box and returns the button pressed (MsgAnswer).
    virtual int Show(const QString& text, const QString& title, int style) = 0;
    // Offered every floating message first; answering true means it was taken care of and no
    // window is shown (a test stand-in records it instead of waiting for it).
    virtual bool FloatMsg(const QString& msg) {
        (void)msg;
        return false;
    }
    // The input box: a prompt, a title and a default answer. Returns the answer, "" when the user
    // cancelled.
    virtual QString InputBox(const QString& prompt, const QString& title, const QString& defaultText);
};

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void Sleep(int ms) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() = 0;
};

// Starting the operator's helper programs and handing documents and addresses to the desktop.
class ProcessService {
public:
    virtual ~ProcessService() = default;
    // Starts program with its arguments, without a shell. With wait, returns after it ended.
    // Returns false when the program could not be started.
    virtual bool Start(const QString& program, const QStringList& args, bool hidden, bool wait) = 0;
    // Opens a file or a web address with the desktop's handler.
    virtual bool ShellOpen(const QString& target) = 0;
};

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

// The input method's Hangul/English conversion mode of a window. Linux has no portable
// interface for it, so the desktop implementation does nothing and reports English.
class ImeService {
public:
    virtual ~ImeService() = default;
    virtual void SetHanMode(QWidget* w, bool han) = 0;
    virtual bool IsHanMode(QWidget* w) = 0;
};

MessageService& Messages();
Sleeper& Sleeps();
Clock& Clocks();
ProcessService& Processes();
Beeper& Beeps();
ImeService& Ime();

// Replace a service; passing nullptr restores the desktop implementation.
void SetMessageService(std::unique_ptr<MessageService> s);
void SetSleeper(std::unique_ptr<Sleeper> s);
void SetClock(std::unique_ptr<Clock> s);
void SetProcessService(std::unique_ptr<ProcessService> s);
void SetBeeper(std::unique_ptr<Beeper> s);
void SetImeService(std::unique_ptr<ImeService> s);

// Shorthands.
inline QDateTime Now() { return Clocks().Now(); }
inline QDate Today() { return Clocks().Now().date(); }
inline void Pause(int ms) { Sleeps().Sleep(ms); }

}  // namespace platform
