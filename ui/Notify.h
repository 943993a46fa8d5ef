#pragma once

#include "framework/FrameDemand.h"

#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

// A widget's public list of listeners (onClick, onChanged, ...), filled by
// its owner and called in the order it was filled.
template <typename... Params>
using Listeners = std::vector<std::function<void(Params...)>>;

// One "<Error> " line for a listener of listName that threw (what is the
// exception's text, or null when it was no standard exception).
void ReportListenerError(const char* listName, const char* what);

// Calls every listener of the list in order with the arguments, so that a
// widget can report an event without fear of its listeners:
// - the list is copied first, so a listener may add to it, clear it or remove
//   the widget that owns it (see framework/Graveyard.h) without disturbing
//   this walk;
// - empty entries are skipped;
// - the arguments are copied once before the first call and each listener
//   gets its own copy of those (a text listener that changes its text, or
//   the owner's, changes what no other listener sees);
// - an exception never leaves this call: a throwing listener gives one
//   "<Error> " line naming listName and the next listener still runs.
// Example: NotifyListeners("GLButton::onClick", onClick, this);
template <typename... Params, typename... Args>
void NotifyListeners(const char* listName, const Listeners<Params...>& listeners,
                     const Args&... args) {
    static_assert(sizeof...(Params) == sizeof...(Args), "one argument per listener parameter");
    // What a widget reports changed it, and its listeners may change more.
    Redraws().Request();
    // Both taken before the first call: a listener may change the list or
    // the values the arguments refer to.
    const Listeners<Params...> snapshot = listeners;
    const std::tuple<std::decay_t<Params>...> values(args...);
    for (const std::function<void(Params...)>& listener : snapshot) {
        if (!listener) {
            continue;
        }
        try {
            std::apply([&listener](const auto&... v) { listener(std::decay_t<decltype(v)>(v)...); },
                       values);
        } catch (const std::exception& e) {
            ReportListenerError(listName, e.what());
        } catch (...) {
            ReportListenerError(listName, nullptr);
        }
    }
}
