/*
 * Checks that a factory hands out the same loader each time it is asked for one kind, that
 * renewing makes a new current factory with a new event loader on the same database, and that a
 * loader set by the caller replaces the factory's own.
 */
#include "loaders/CFactory.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboParentChildLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CArboRepositoryLoader.h"
#include "projectdb/CArboDB.h"

#include <gtest/gtest.h>

TEST(CFactoryTest, MembersAreSharedWithinOneRunAndNewAfterRenewal)
{
    auto db = std::make_shared<CArboDB>();
    auto first = CFactory::Renew(db);
    EXPECT_EQ(CFactory::Current(), first);
    EXPECT_EQ(first->DB(), db);

    auto events = first->EventLoader();
    EXPECT_EQ(first->EventLoader(), events);
    EXPECT_EQ(first->PersonLoader(), first->PersonLoader());
    EXPECT_EQ(first->ParentChildLoader(), first->ParentChildLoader());
    EXPECT_EQ(first->RepositoryLoader(), first->RepositoryLoader());
    // Handed out unopened.
    EXPECT_EQ(events->Database(), nullptr);

    auto second = CFactory::Renew(db);
    EXPECT_EQ(CFactory::Current(), second);
    EXPECT_NE(second->EventLoader(), events);
    EXPECT_EQ(second->DB(), db);

    // Setting replaces; a factory without a database makes an unopened one.
    auto replacement = std::make_shared<CArboPersonLoader>();
    second->setPersonLoader(replacement);
    EXPECT_EQ(second->PersonLoader(), replacement);
    CFactory empty;
    EXPECT_NE(empty.DB(), nullptr);
    EXPECT_FALSE(empty.DB()->IsOpen);

    // The current factory is reached through static calls and would outlast this test, so it is
    // released for the tests that follow.
    CFactory::Release();
    EXPECT_EQ(CFactory::Current(), nullptr);
}
