// The application object the window tests' forms are made in; or, started by
// the shell for the test's URL scheme, the recorder of the address opened.
#include "tests/win32/Win32Testing.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (argc == 4 && argv[1] == kRecordAddressSwitch) {
        return RecordAddress(argv[2], argv[3]);
    }
    testing::InitGoogleTest(&argc, argv);
    const auto application = CreateApplication(argc, argv);
    application->SetTitle(kTestTitle);
    return RUN_ALL_TESTS();
}
