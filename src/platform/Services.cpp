/*
 * Holds the replaceable desktop services: message boxes, sleeping, time, starting programs, beeps
 * and input mode. Callers reach one through an accessor such as Messages(), which asks its Slot
 * for the current object; the Slot builds the default one on first use. The Set functions put
 * another object in that slot, so later accessor calls go to it. A message style packs button set,
 * icon and default button into separate bits, which Show and DefaultAnswer both unpack.
 */
#include "platform/Services.h"

#include <QApplication>
#include <algorithm>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QThread>
#include <QUrl>
#include <QWidget>

namespace platform {

// Style bits 0-2 pick the row and bits 8-9 the column: 0x104 gives row 4, column 1, which is vbNo.
// Rows 6 and 7 count as row 0, and column 3 as column 0.
int DefaultAnswer(int style) {
    // Rows with fewer than three buttons repeat their last answer, so a default past the end still
    // names an offered button.
    static const int answers[6][3] = {
        {vbOK, vbOK, vbOK},         {vbOK, vbCancel, vbCancel},  {vbAbort, vbRetry, vbIgnore},
        {vbYes, vbNo, vbCancel},    {vbYes, vbNo, vbNo},         {vbRetry, vbCancel, vbCancel},
    };
    int buttons = style & 7;
    if (buttons > 5) buttons = 0;
    int def = (style & 0x300) >> 8;
    return answers[buttons][def > 2 ? 0 : def];
}

QString MessageService::InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel gives a null string. isEmpty() is also true for OK on an empty field, so that test
    // does not tell the two apart.
    return ok ? answer : QString();
}

namespace {

// A box never outgrows the screen: a text that, wrapped, would make it taller than half the
// screen, or that holds a word wider than two thirds of it, is shown cut to that room (a line
// with such a word ends in "…", a cut end is marked by a line "…") and given whole in the box's
// details part, which scrolls.
void FitTextToScreen(QMessageBox& box, const QString& text) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    const int maxWidth = avail.width() * 2 / 3, maxHeight = avail.height() / 2;
    const QFontMetrics fm(box.font());
    const auto wrappedHeight = [&](const QString& t) {
        return fm.boundingRect(QRect(0, 0, maxWidth, 1 << 24), Qt::TextWordWrap, t).height();
    };
    const auto tooWide = [&](const QString& line) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > maxWidth) return true;
        return false;
    };
    const QString plain = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = plain.split(QLatin1Char('\n'));
    // Both tests are needed: wrapping breaks only between words, so a short text with one very
    // long word would still widen the box.
    if (wrappedHeight(plain) <= maxHeight && std::none_of(lines.begin(), lines.end(), tooWide)) return;
    QStringList shown;
    int height = 0;
    for (const QString& l : lines) {
        const QString line = tooWide(l) ? fm.elidedText(l, Qt::ElideRight, maxWidth) : l;
        // The minimum makes an empty line count as a full line of height.
        const int h = std::max(wrappedHeight(line), fm.lineSpacing());
        // One line is held back for the closing "…". With maxHeight 540 and a line spacing of 20,
        // 26 single lines fill the 520 allowed and the mark takes the place of the 27th.
        if (height + h > maxHeight - fm.lineSpacing()) {
            shown << QStringLiteral("…");
            break;
        }
        shown << line;
        height += h;
    }
    box.setText(shown.join(QLatin1Char('\n')));
    box.setDetailedText(plain);
}

class DesktopMessages : public MessageService {
public:
    int Show(const QString& text, const QString& title, int style) override {
        QMessageBox box;
        box.setWindowTitle(title);
        // The text is shown as written, never read as markup (a name such as "<s>가나</s>"
        // shows its signs), with its line breaks.
        box.setTextFormat(Qt::PlainText);
        box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Must follow setText: it leaves the box alone when the text fits or there is no screen,
        // and otherwise replaces the text just set.
        FitTextToScreen(box, text);
        switch (style & 0x70) {
            case vbCritical: box.setIcon(QMessageBox::Critical); break;
            case vbQuestion: box.setIcon(QMessageBox::Question); break;
            case vbExclamation: box.setIcon(QMessageBox::Warning); break;
            case vbInformation: box.setIcon(QMessageBox::Information); break;
            default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct B {
            QMessageBox::StandardButton button;
            int answer;
        };
        // Indexed by the same button number as the table in DefaultAnswer, so both must keep the
        // same row order.
        static const QList<B> sets[6] = {
            {{QMessageBox::Ok, vbOK}},
            {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}},
            {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}},
            {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}},
            {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}},
            {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}},
        };
        int buttons = style & 7;
        if (buttons > 5) buttons = 0;
        const QList<B>& set = sets[buttons];
        QMessageBox::StandardButtons all;
        for (const B& b : set) all |= b.button;
        box.setStandardButtons(all);
        int def = (style & 0x300) >> 8;
        if (def < set.size()) box.setDefaultButton(set[def].button);
        const QMessageBox::StandardButton pressed = QMessageBox::StandardButton(box.exec());
        for (const B& b : set)
            if (b.button == pressed) return b.answer;
        return DefaultAnswer(style);
    }
};

class RealSleeper : public Sleeper {
public:
    void Sleep(int ms) override {
        // A negative value cast to ulong would become an enormous wait, so it returns at once, as
        // 0 does.
        if (ms > 0) QThread::msleep(ulong(ms));
    }
};

class RealClock : public Clock {
public:
    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

class RealProcesses : public ProcessService {
public:
    bool Start(const QString& program, const QStringList& args, bool, bool wait) override {
        if (wait) {
            QProcess p;
            p.start(program, args);
            if (!p.waitForStarted()) return false;
            // -1 means no time limit: the calling thread blocks until the program ends. The true
            // returned afterwards says only that it started; its exit code is not looked at.
            p.waitForFinished(-1);
            return true;
        }
        return QProcess::startDetached(program, args);
    }
    bool ShellOpen(const QString& target) override {
        const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
        return QDesktopServices::openUrl(url);
    }
};

class RealBeeper : public Beeper {
public:
    void Beep() override { QApplication::beep(); }
};

// Ignores the mode it is given, so IsHanMode stays false even after SetHanMode is called with
// true.
class NoIme : public ImeService {
public:
    void SetHanMode(QWidget*, bool) override {}
    bool IsHanMode(QWidget*) override { return false; }
};

// Owns one service. set() destroys the object it replaces, so a reference from get() must not be
// kept across it; after set(nullptr) the next get() builds a new Real.
template <class Base, class Real>
struct Slot {
    std::unique_ptr<Base> current;
    Base& get() {
        if (!current) current = std::make_unique<Real>();
        return *current;
    }
    void set(std::unique_ptr<Base> s) { current = std::move(s); }
};

Slot<MessageService, DesktopMessages> g_messages;
Slot<Sleeper, RealSleeper> g_sleeper;
Slot<Clock, RealClock> g_clock;
Slot<ProcessService, RealProcesses> g_processes;
Slot<Beeper, RealBeeper> g_beeper;
Slot<ImeService, NoIme> g_ime;

}  // namespace

MessageService& Messages() { return g_messages.get(); }
Sleeper& Sleeps() { return g_sleeper.get(); }
Clock& Clocks() { return g_clock.get(); }
ProcessService& Processes() { return g_processes.get(); }
Beeper& Beeps() { return g_beeper.get(); }
ImeService& Ime() { return g_ime.get(); }

void SetMessageService(std::unique_ptr<MessageService> s) { g_messages.set(std::move(s)); }
void SetSleeper(std::unique_ptr<Sleeper> s) { g_sleeper.set(std::move(s)); }
void SetClock(std::unique_ptr<Clock> s) { g_clock.set(std::move(s)); }
void SetProcessService(std::unique_ptr<ProcessService> s) { g_processes.set(std::move(s)); }
void SetBeeper(std::unique_ptr<Beeper> s) { g_beeper.set(std::move(s)); }
void SetImeService(std::unique_ptr<ImeService> s) { g_ime.set(std::move(s)); }

}  // namespace platform
