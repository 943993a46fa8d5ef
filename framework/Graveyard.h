#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Objects taken out of their owner while one of their own handlers may still
// be running (a listener that removes its widget, a key handler that replaces
// its window, a click that creates a child over itself). The owner detaches
// the object at once, so no walk over the owner finds it again, and buries it
// here; it stays alive until the next Flush, which runs where no handler is
// on the stack: at the end of the shell's mouse pass, of each key and text
// dispatch, once per frame in the main loop and when the shell destroys its
// windows. Main thread only.
class Graveyard {
public:
    Graveyard() = delete;

    // Keeps the object alive until the next Flush; nothing for null.
    template <typename T>
    static void Bury(std::unique_ptr<T> object) {
        if (object) {
            Add(std::make_unique<Holder<T>>(std::move(object)));
        }
    }
    // Deletes everything buried, oldest first; what those destructors bury
    // goes in the same call.
    static void Flush();
    // Objects waiting for the next Flush.
    static size_t Size();

private:
    struct Grave {
        virtual ~Grave() = default;
    };
    template <typename T>
    struct Holder : Grave {
        explicit Holder(std::unique_ptr<T> o) : object(std::move(o)) {}
        std::unique_ptr<T> object;
    };
    static void Add(std::unique_ptr<Grave> grave);
    static std::vector<std::unique_ptr<Grave>>& Graves();
};
