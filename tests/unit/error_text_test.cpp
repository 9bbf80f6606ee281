/*
 * Checks which messages ErrorBoxText ends with a full stop: letters and digits get one, while '!',
 * ')' and ',', which sort below '.', stay last.
 */
#include "platform/core/ErrorText.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    const std::pair<const char *, const char *> rows[] = {
        {"Out of memory", "Out of memory."},
        {"Code 5", "Code 5."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(x)", "(x)"},
        {"a,", "a,"},
        {"", ""},
    };
    for (const auto &[message, shown] : rows) {
        EXPECT_EQ(ErrorBoxText(message), shown) << message;
    }
}

} // namespace
