#pragma once
// The web post-code window in a run of the program of its own. The embedded browser can draw only
// when the application shares its OpenGL contexts from before it starts, and asking for that
// makes a GL context at every start-up (on an X display most of the sign-in window's memory and
// time). So the program is started a second time just for the window:
//
//   ordavo --zip-web --host HOST [--owner WINDOW-ID]
//
// That run shares its GL contexts, loads the window from its plugin, shows it modal (over the
// calling program's window WINDOW-ID, on an X display) and, once it has closed, writes one line
// of JSON on standard output and ends:
//   {"zipCode": "...", "address": "..."}    both empty when closed without a choice
//   {"error": N, "source": "...", "description": "..."}    the window could not be loaded
// Until then it writes {"running": true} every second while it answers. The window shows its own
// message boxes in that run. The calling program waits meanwhile with its windows taking no
// input, as under a modal window, and still repainting; a run that has written nothing for
// ZipWindowWaitSeconds() is ended, and the calling program says so.
#include <QString>
#include <QStringList>

#include "shell/AppWindows.h"

namespace services {

// Seconds the calling program waits for a word from the window's run: config.ini [postcode]
// window_wait_seconds, 30 when not set.
int ZipWindowWaitSeconds();
// The box shown when the run has been ended for saying nothing that long; nothing is filled in.
extern const QString kZipWindowNotAnswering;

// True when the program was started to show the web post-code window (its first argument).
bool IsZipWebRun(int argc, char** argv);
// Such a run, once the application exists: shows the window and writes its result; the exit code.
int RunZipWebWindow(const QStringList& arguments);

// The window as the calling program sees it: ShowModal starts `program` for the window and waits
// for it to end. A program that cannot be started, ends without a result or ends abnormally
// raises AppError, as does a window that could not be loaded. A run that stops answering is
// ended with the box kZipWindowNotAnswering, and there is no result.
class ZipWebProcessForm : public shell::ZipCodeForm {
  public:
    explicit ZipWebProcessForm(QString program);
    QWidget* Widget() override { return nullptr; }
    void ShowModal() override;
    QString ResultZipCode() const override { return zipCode_; }
    QString ResultAddress() const override { return address_; }

  private:
    QString program_;
    QString zipCode_, address_;
};

}  // namespace services
