/*
 * Keeps one process-wide factory and creates the objects it hands out on first request. The
 * getters pass their own member to held, which fills an empty slot and then returns the same
 * shared object until a setter replaces it. Current, Renew and Release work on the single pointer
 * inside currentFactory.
 */
#include "loaders/CFactory.h"

#include "loaders/CArboEventLoader.h"
#include "loaders/CArboParentChildLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CArboRepositoryLoader.h"
#include "projectdb/CArboDB.h"

namespace
{

std::shared_ptr<CFactory>& currentFactory()
{
    static std::shared_ptr<CFactory> factory;
    return factory;
}

template <class T> std::shared_ptr<T> held(std::shared_ptr<T>& slot)
{
    if (!slot)
        slot = std::make_shared<T>();
    return slot;
}

} // namespace

std::shared_ptr<CFactory> CFactory::Current()
{
    return currentFactory();
}

std::shared_ptr<CFactory> CFactory::Renew(std::shared_ptr<CArboDB> db)
{
    auto factory = std::make_shared<CFactory>();
    // Set before the factory becomes current; with a null db, the first call of DB() creates one.
    factory->setDB(std::move(db));
    currentFactory() = factory;
    return factory;
}

void CFactory::Release()
{
    currentFactory().reset();
}

std::shared_ptr<CArboDB> CFactory::DB()
{
    return held(m_db);
}

std::shared_ptr<CArboEventLoader> CFactory::EventLoader()
{
    return held(m_eventLoader);
}

std::shared_ptr<CArboParentChildLoader> CFactory::ParentChildLoader()
{
    return held(m_parentChildLoader);
}

std::shared_ptr<CArboPersonLoader> CFactory::PersonLoader()
{
    return held(m_personLoader);
}

std::shared_ptr<CArboRepositoryLoader> CFactory::RepositoryLoader()
{
    return held(m_repositoryLoader);
}
