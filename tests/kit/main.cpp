// The kit's tests run inside the kit's own application object on Qt's offscreen platform.
#include "kit/application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pelvanox::KitApplication app(argc, argv);
    pelvanox::KitApplication::setApplicationDisplayName(QStringLiteral("Pelvanox 2.8"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
