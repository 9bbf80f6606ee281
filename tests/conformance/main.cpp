// The application object the conformance suite's windows are made in.
#include "ui/DesignedLooks.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    const auto application = CreateApplication(argc, argv);
    AskDesignedLook(*application); // as the program does
    return RUN_ALL_TESTS();
}
