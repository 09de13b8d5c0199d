#include "support/TestEnv.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Guards the isolation every other test relies on: nothing may resolve to the
// real user's folders.
TEST(TestEnv, StandardFoldersLiveInsideThePrivateRoot)
{
    const QString root = zumbly::testing::testRoot();
    ASSERT_FALSE(root.isEmpty());
    for (auto location : {QStandardPaths::HomeLocation, QStandardPaths::GenericDataLocation,
                          QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation,
                          QStandardPaths::TempLocation}) {
        EXPECT_TRUE(QStandardPaths::writableLocation(location).startsWith(root))
            << QStandardPaths::writableLocation(location).toStdString();
    }
    EXPECT_TRUE(QDir::homePath().startsWith(root));
}
