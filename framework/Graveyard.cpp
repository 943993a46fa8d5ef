#include "framework/Graveyard.h"

std::vector<std::unique_ptr<Graveyard::Grave>>& Graveyard::Graves() {
    static std::vector<std::unique_ptr<Grave>> graves;
    return graves;
}

void Graveyard::Add(std::unique_ptr<Grave> grave) {
    Graves().push_back(std::move(grave));
}

void Graveyard::Flush() {
    // A destructor may bury more (a window deleting children it detached), so
    // the list is taken out before anything is deleted.
    while (!Graves().empty()) {
        std::vector<std::unique_ptr<Grave>> dead = std::move(Graves());
        Graves().clear();
        for (std::unique_ptr<Grave>& grave : dead) {
            grave.reset();
        }
    }
}

size_t Graveyard::Size() {
    return Graves().size();
}
