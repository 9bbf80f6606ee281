// The windows over a widget set without any toolkit: each hands what it
// does to the one set of services it received, on every platform.
#include "tests/support/MainWindowFixture.h"
#include "tests/support/RecordingWidgetSet.h"
#include "ui/Unit1.h"
#include "ui/info/Unit3.h"
#include "ui/info/Unit4.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Drives the main, about and contribution windows over a recording widget set and checks that what
// they do reaches the services they were given. A table test runs each row's clicks in a fresh
// MainWindowFixture and compares the shell calls, error messages and exit code. A second test
// lends another set of services to the global Application and checks that its own set serves again
// afterwards. The fixture class only keeps that application alive around each test.
class Windows : public testing::Test {
private:
    TApplication application_{std::make_unique<RecordingWidgetSet>()};
};

struct Case {
    const char *name;
    std::function<void(MainWindowFixture &)> act;
    std::vector<const char *> opened = {}; // the beginnings of the addresses handed to the shell
    std::vector<std::string> errors = {};
    // Empty means the application must not have been ended; 0 is a real exit code and could not
    // say that.
    std::optional<int> endedWith = std::nullopt;
};

TEST_F(Windows, WhatEachWindowDoesGoesToTheServicesItReceived) {
    // A field a row leaves out is still checked: it expects no address, no error and no end.
    const Case cases[] = {
        {.name = "Exit", .act = [](MainWindowFixture &f) { f.window->Exit1->Click(); }, .endedWith = 0},
        {.name = "the about window's links",
         .act =
             [](MainWindowFixture &f) {
                 f.window->AboutUs1->Click();
                 Form3->Label6->Click();
                 Form3->Label7->Click();
             },
         .opened = {"mailto:", "https://"}},
        {.name = "the contribution window's picture",
         .act =
             [](MainWindowFixture &f) {
                 f.window->MakeaContribution1->Click();
                 Form4->Image1->Click();
             },
         .opened = {"https://"}},
        {.name = "a refresh without figures",
         .act =
             [](MainWindowFixture &f) {
                 // Set before the tick, because the tick is what asks for the figures.
                 f.memory.failing = true;
                 f.window->Timer1->Tick();
             },
         .errors = {"No figures"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        c.act(f);
        // Stops on a wrong count, since the loop indexes the calls by the expected entries.
        ASSERT_EQ(f.shell.calls.size(), c.opened.size());
        for (std::size_t i = 0; i < c.opened.size(); ++i) {
            EXPECT_TRUE(f.shell.calls[i].address.starts_with(c.opened[i])) << f.shell.calls[i].address;
            EXPECT_NE(f.shell.calls[i].parent, nullptr); // the window it was opened from
        }
        EXPECT_EQ(f.errors.messages, c.errors);
        EXPECT_EQ(f.endedWith, c.endedWith);
    }
}

// The application's own services come back once a lent set is given back.
TEST_F(Windows, ALentSetServesOnlyWhileItIsLent) {
    TServices &own = Application->Services();
    {
        FakeServices lent;
        // Declared after lent, so the lending ends before the lent services are destroyed.
        const ServicesInUse inUse(lent);
        EXPECT_EQ(&Application->Services(), &lent);
        TCustomApplication::RunHandler([] { throw std::runtime_error("Lent"); });
        EXPECT_EQ(lent.errors.messages, std::vector<std::string>{"Lent"});
    }
    EXPECT_EQ(&Application->Services(), &own);
    TCustomApplication::RunHandler([] { throw std::runtime_error("Own"); });
    // Exactly one message: "Lent" must not have reached this set as well.
    EXPECT_EQ(static_cast<FakeServices &>(own).errors.messages, std::vector<std::string>{"Own"});
}

} // namespace
