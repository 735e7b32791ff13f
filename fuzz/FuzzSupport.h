#pragma once
// Message boxes answered silently, so that a fault report of the code under test does not wait
// for a window.
#include <memory>

#include "platform/Services.h"

namespace fuzzing {

class SilentMessages : public platform::MessageService {
  public:
    int Show(const QString&, const QString&, int style) override {
        ++shown;
        return platform::DefaultAnswer(style);
    }
    int shown = 0;
};

inline SilentMessages& Silence() {
    static SilentMessages* messages = [] {
        auto m = std::make_unique<SilentMessages>();
        SilentMessages* raw = m.get();
        platform::SetMessageService(std::move(m));
        return raw;
    }();
    return *messages;
}

}  // namespace fuzzing
