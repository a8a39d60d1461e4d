#pragma once

#include <memory>

class CArboCitationLoader;
class CArboDB;
class CArboDNALoader;
class CArboEventLoader;
class CArboNameLoader;
class CArboExtExhibitLoader;
class CArboParentChildLoader;
class CArboPersonLoader;
class CArboPlaceLoader;
class CArboRepositoryLoader;
class CArboStyleFormatter;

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
    std::shared_ptr<CArboCitationLoader> CitationLoader();
    void setCitationLoader(std::shared_ptr<CArboCitationLoader> loader)
    {
        m_citationLoader = std::move(loader);
    }
    std::shared_ptr<CArboDNALoader> DNALoader();
    void setDNALoader(std::shared_ptr<CArboDNALoader> loader) { m_dnaLoader = std::move(loader); }
    std::shared_ptr<CArboEventLoader> EventLoader();
    void setEventLoader(std::shared_ptr<CArboEventLoader> loader) { m_eventLoader = std::move(loader); }
    // A new name loader takes this factory's style formatter.
    std::shared_ptr<CArboNameLoader> NameLoader();
    void setNameLoader(std::shared_ptr<CArboNameLoader> loader) { m_nameLoader = std::move(loader); }
    std::shared_ptr<CArboExtExhibitLoader> ExtExhibitLoader();
    void setExtExhibitLoader(std::shared_ptr<CArboExtExhibitLoader> loader)
    {
        m_extExhibitLoader = std::move(loader);
    }
    std::shared_ptr<CArboParentChildLoader> ParentChildLoader();
    void setParentChildLoader(std::shared_ptr<CArboParentChildLoader> loader)
    {
        m_parentChildLoader = std::move(loader);
    }
    std::shared_ptr<CArboPersonLoader> PersonLoader();
    void setPersonLoader(std::shared_ptr<CArboPersonLoader> loader) { m_personLoader = std::move(loader); }
    // Created with this factory's style formatter and IgnorePlaceCodes set.
    std::shared_ptr<CArboPlaceLoader> PlaceLoader();
    void setPlaceLoader(std::shared_ptr<CArboPlaceLoader> loader) { m_placeLoader = std::move(loader); }
    std::shared_ptr<CArboRepositoryLoader> RepositoryLoader();
    void setRepositoryLoader(std::shared_ptr<CArboRepositoryLoader> loader)
    {
        m_repositoryLoader = std::move(loader);
    }
    std::shared_ptr<CArboStyleFormatter> StyleFormatter();
    void setStyleFormatter(std::shared_ptr<CArboStyleFormatter> formatter)
    {
        m_styleFormatter = std::move(formatter);
    }

  private:
    std::shared_ptr<CArboDB> m_db;
    std::shared_ptr<CArboCitationLoader> m_citationLoader;
    std::shared_ptr<CArboDNALoader> m_dnaLoader;
    std::shared_ptr<CArboEventLoader> m_eventLoader;
    std::shared_ptr<CArboNameLoader> m_nameLoader;
    std::shared_ptr<CArboExtExhibitLoader> m_extExhibitLoader;
    std::shared_ptr<CArboParentChildLoader> m_parentChildLoader;
    std::shared_ptr<CArboPersonLoader> m_personLoader;
    std::shared_ptr<CArboPlaceLoader> m_placeLoader;
    std::shared_ptr<CArboRepositoryLoader> m_repositoryLoader;
    std::shared_ptr<CArboStyleFormatter> m_styleFormatter;
};
