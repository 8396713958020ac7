// The window tests run inside the program's application object, drawing offscreen
// unless a platform is named.

#include <gtest/gtest.h>

#include "desktop/TfrmAppException.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kumba::KumbaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
