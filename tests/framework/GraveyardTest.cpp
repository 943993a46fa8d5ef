/*
 * Checks that buried objects stay alive until a flush, which deletes them in the order they were
 * buried, including those buried by destructors during that flush. The graveyard and the list of
 * deleted names are shared by the tests, so each test clears the list first and leaves the
 * graveyard empty.
 */
#include "framework/Graveyard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Deleted() {
    static std::vector<std::string> deleted;
    return deleted;
}

// Records its deletion; may bury another object from its destructor.
struct Tracked {
    explicit Tracked(std::string n, std::unique_ptr<Tracked> h = nullptr)
        : name(std::move(n)), heir(std::move(h)) {}
    ~Tracked() {
        Deleted().push_back(name);
        // With no heir this buries a null pointer, which adds nothing; otherwise every deletion
        // would leave a new entry behind.
        Graveyard::Bury(std::move(heir));
    }
    std::string name;
    std::unique_ptr<Tracked> heir;
};

} // namespace

TEST(Graveyard, KeepsObjectsAliveUntilTheFlushAndDeletesOldestFirst) {
    Deleted().clear();
    auto first = std::make_unique<Tracked>("first");
    Tracked* alive = first.get();
    Graveyard::Bury(std::move(first));
    Graveyard::Bury(std::make_unique<Tracked>("second"));
    Graveyard::Bury(std::unique_ptr<Tracked>()); // nothing for null
    EXPECT_EQ(Graveyard::Size(), 2u);
    EXPECT_EQ(alive->name, "first"); // still a live object (ASan would say)
    EXPECT_TRUE(Deleted().empty());
    Graveyard::Flush();
    EXPECT_EQ(Deleted(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Graveyard::Size(), 0u);
}

TEST(Graveyard, WhatADestructorBuriesGoesInTheSameFlush) {
    Deleted().clear();
    Graveyard::Bury(std::make_unique<Tracked>(
        "parent", std::make_unique<Tracked>("child", std::make_unique<Tracked>("grandchild"))));
    // The parent's destructor buries the child and the child's buries the grandchild, so one flush
    // has to go on until nothing is left.
    Graveyard::Flush();
    EXPECT_EQ(Deleted(), (std::vector<std::string>{"parent", "child", "grandchild"}));
    EXPECT_EQ(Graveyard::Size(), 0u);
    Graveyard::Flush(); // an empty flush does nothing
    EXPECT_EQ(Deleted().size(), 3u);
}
