#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace com::quorbel::ad {

// Runs a caller's callback so that nothing it throws gets back into an SDK or a tap handler.
template <class F, class... Args>
void callGuarded(std::string_view what, const F& f, Args&&... args) {
    if (!f) return;
    try {
        f(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        plat::Log::error(std::string(what) + "で例外が発生しました: " + e.what());
    } catch (...) {
        plat::Log::error(std::string(what) + "で例外が発生しました");
    }
}

}  // namespace com::quorbel::ad
