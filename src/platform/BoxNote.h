#pragma once
// A note that heads the message boxes shown while it lives.
#include <QString>

namespace platform {

// While it lives, every box shown begins with its note and an empty line: a routine whose failure
// a lower layer reports in its own box adds what failed, in its own terms, to that same box.
// Notes nest, the outer one first.
class BoxNote {
  public:
    explicit BoxNote(const QString& note);
    ~BoxNote();
    BoxNote(const BoxNote&) = delete;
    BoxNote& operator=(const BoxNote&) = delete;
};

}  // namespace platform
