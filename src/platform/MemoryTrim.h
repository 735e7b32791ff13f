#pragma once
// Hands the memory of closed windows back to the system. A window's controls, grids and pages
// are many small blocks on the heap; when the window is deleted the allocator keeps the freed
// blocks for later use, and the pages they lie on stay resident, so a run that has opened the
// report windows and the print preview once kept their memory for the rest of the day. Once a
// window has been hidden (closed; its owner deletes it right after) and the program is idle
// again, the free pages of the heap are given back (malloc_trim); a burst of closing windows gives
// them back once.
#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

class ClosedWindowTrim : public QObject {
    Q_OBJECT
  public:
    // Watches the application's windows (install it with installEventFilter on the application).
    // release gives the free memory back; by default the allocator's trim. delayMs: how long after
    // the last window closed it does so.
    explicit ClosedWindowTrim(QObject* parent = nullptr, std::function<void()> release = {}, int delayMs = kDelayMs);
    bool eventFilter(QObject* o, QEvent* e) override;
    // How often the memory has been given back.
    int Releases() const { return releases_; }

    // How long after the last window closed the memory is given back, in milliseconds: long enough
    // that a window closed and another opened in the same moment cost one release.
    static constexpr int kDelayMs = 250;

  private:
    QTimer timer_;
    std::function<void()> release_;
    int releases_ = 0;
};

// Lets go of the screen buffers of windows that are hidden but kept, and drops the caches the
// windows drew with: the style's cached drawings (QPixmapCache: button faces,
// frames, boxes of every size met so far, most of them the closed windows') and the loaded fonts
// with their glyphs (each size and weight a window used keeps its font file mapped and its glyphs
// rendered). A window still shown loads what it needs again when it next paints: the order
// window's first full repaint afterwards takes some 10 ms more, once. Then gives the heap's free
// pages back to the system (glibc's malloc_trim; nothing elsewhere).
void ReleaseFreeHeap();

}  // namespace platform
