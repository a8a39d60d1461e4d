#pragma once

#include <memory>

class CArboDB;
class CArboEventLoader;
class CArboParentChildLoader;
class CArboPersonLoader;
class CArboRepositoryLoader;

// The holder of the open project's database and of loaders shared by the
// helpers of one tool run. Reading a member gives the held object, creating
// it (unopened) when none is held; every caller opens a shared loader with
// its own database (OpenTable) at the start of its run. Setting a member
// replaces the held object.
//
// One process-wide factory: the main window renews it after a project opens
// or closes and after each tool run, so shared loaders live for one run.
// Objects a caller still holds outlive the factory that made them.
class CFactory
{
  public:
    // The factory current now; null before the first renewal.
    static std::shared_ptr<CFactory> Current();
    // Replaces the current factory with a new one holding db.
    static std::shared_ptr<CFactory> Renew(std::shared_ptr<CArboDB> db);
    // Lets go of the current factory. The main window calls it when it
    // unloads: the objects held must go while the program's other
    // process-wide objects still exist.
    static void Release();

    std::shared_ptr<CArboDB> DB();
    void setDB(std::shared_ptr<CArboDB> db) { m_db = std::move(db); }
    std::shared_ptr<CArboEventLoader> EventLoader();
    void setEventLoader(std::shared_ptr<CArboEventLoader> loader) { m_eventLoader = std::move(loader); }
    std::shared_ptr<CArboParentChildLoader> ParentChildLoader();
    void setParentChildLoader(std::shared_ptr<CArboParentChildLoader> loader)
    {
        m_parentChildLoader = std::move(loader);
    }
    std::shared_ptr<CArboPersonLoader> PersonLoader();
    void setPersonLoader(std::shared_ptr<CArboPersonLoader> loader) { m_personLoader = std::move(loader); }
    std::shared_ptr<CArboRepositoryLoader> RepositoryLoader();
    void setRepositoryLoader(std::shared_ptr<CArboRepositoryLoader> loader)
    {
        m_repositoryLoader = std::move(loader);
    }
    // The citation, DNA, exhibit-for-web, name and place loaders and the
    // style formatter join here as their classes arrive, each a Get that
    // creates and a Set that replaces (the place loader's Get sets
    // IgnorePlaceCodes on the loader it creates).

  private:
    std::shared_ptr<CArboDB> m_db;
    std::shared_ptr<CArboEventLoader> m_eventLoader;
    std::shared_ptr<CArboParentChildLoader> m_parentChildLoader;
    std::shared_ptr<CArboPersonLoader> m_personLoader;
    std::shared_ptr<CArboRepositoryLoader> m_repositoryLoader;
};
