/*
 * Describes an event, parent-child link or name record as one line of text. GetTagContext picks a
 * helper by the kind letter; the helper positions a loader of the current CFactory on the record,
 * joins its fields with type and person names, and returns "" if the record is not found.
 * OpenSharedLoaders has to run first, since the helpers use the loaders without opening a table.
 * The loaders are shared, so a call here can move them off the record another user had loaded.
 */
#include "tools/sources/TagContext.h"

#include "core/Module1.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboParentChildLoader.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboTagTypes.h"
#include "tools/common/IMainWindowServices.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

namespace TagContext
{

namespace
{
// The date as shown, after one blank; nothing for an empty date.
QString datePart(const QString& stored)
{
    static const CArboDate dates;
    const QString shown = dates.FormatDate(stored);
    return shown.isEmpty() ? QString() : QStringLiteral(" ") + shown;
}

QString eventContext(IMainWindowServices& window, CFactory& factory, qint32 recNo, qint32 subject)
{
    std::shared_ptr<CArboEventLoader> events = factory.EventLoader();
    events->GoToTopByEvent(recNo);
    if (!events->GetNextEventRecord())
        return QString();
    // Lookups below move the loader; keep what the text needs.
    const qint32 eventNumber = recNo;
    const qint32 per1 = events->Per1;
    const qint32 per2 = events->Per2;
    QString text =
        QStringLiteral("Event: ") + window.ProjectTagTypes().TagName(events->EType) + datePart(events->EDate);
    // Subject 0 means none was given, and P1 and P2 are then both listed below if set. With
    // subject 12, Per1 12 and Per2 15 the text gets "Subject(P1)" and then only P2=, so the
    // subject is not named twice. A subject matching neither is marked (W).
    if (subject != 0) {
        text += QStringLiteral(", Subject");
        text += subject == per1   ? QStringLiteral("(P1)")
                : subject == per2 ? QStringLiteral("(P2)")
                                  : QStringLiteral("(W)");
        text += QStringLiteral(" Name=") + PersonNameText(window, subject);
        text += QStringLiteral(", Subject Role=") + events->GetRole(eventNumber, subject);
    }
    if (per1 != 0 && per1 != subject)
        text += QStringLiteral(", P1=") + PersonNameText(window, per1);
    if (per2 != 0 && per2 != subject)
        text += QStringLiteral(", P2=") + PersonNameText(window, per2);
    return text;
}

QString relationshipContext(IMainWindowServices& window, CFactory& factory, qint32 recNo)
{
    std::shared_ptr<CArboParentChildLoader> links = factory.ParentChildLoader();
    links->GoToTop(recNo);
    if (!links->GetNextParentChild())
        return QString();
    const qint32 parent = links->Parent;
    const qint32 child = links->Child;
    QString text = QStringLiteral("Relationship: ") + window.ProjectTagTypes().TagName(links->PType);
    if (parent != 0)
        text += QStringLiteral(", Parent=") + PersonNameText(window, parent);
    if (child != 0)
        text += QStringLiteral(", Child=") + PersonNameText(window, child);
    return text;
}

QString nameContext(IMainWindowServices& window, CFactory& factory, qint32 recNo)
{
    std::shared_ptr<CArboNameLoader> names = factory.NameLoader();
    if (!names->LoadName(recNo))
        return QString();
    // PersonNameText loads another record into this same name loader, so the person number is kept
    // and the name's own text is finished before that call.
    const qint32 person = names->NPer;
    QString text = QStringLiteral("Name: ") + window.ProjectTagTypes().TagName(names->ALType) +
                   datePart(names->NDate) + QStringLiteral(" ") + names->FormatName(0);
    if (!names->Primary && person != 0)
        text += QStringLiteral(", Primary=") + PersonNameText(window, person);
    return text + QStringLiteral(" (") + window.PersonID(person) + QStringLiteral(")");
}
} // namespace

void OpenSharedLoaders(CArboDB& db)
{
    std::shared_ptr<CFactory> factory = CFactory::Current();
    factory->EventLoader()->OpenTable(db);
    factory->StyleFormatter()->LoadStyles(db);
    factory->NameLoader()->OpenTable(db, false);
    std::shared_ptr<CArboParentChildLoader> links = factory->ParentChildLoader();
    links->OpenTable(db);
    // relationshipContext passes a record number to GoToTop, so it relies on this index being
    // selected.
    links->setIndexTag(QStringLiteral("ByRecNo"));
}

// Leaves the shared name loader on the person's primary name; a caller using that loader must take
// what it needs first.
QString PersonNameText(IMainWindowServices& window, qint32 perNo)
{
    std::shared_ptr<CArboNameLoader> names = CFactory::Current()->NameLoader();
    names->LoadPrimaryName(perNo);
    return names->FormatName(0) + QStringLiteral(" (") + window.PersonID(perNo) + QStringLiteral(")");
}

QString GetTagContext(IMainWindowServices& window, const QString& kind, qint32 recNo, qint32 subjectPerNo)
{
    // Held for the whole call because the helpers take the factory by reference.
    std::shared_ptr<CFactory> factory = CFactory::Current();
    // Upper-casing lets "e" work like "E"; a kind other than E, F or N gives "". Only events use
    // subjectPerNo.
    const QString letter = kind.toUpper();
    if (letter == QLatin1String("E"))
        return eventContext(window, *factory, recNo, subjectPerNo);
    if (letter == QLatin1String("F"))
        return relationshipContext(window, *factory, recNo);
    if (letter == QLatin1String("N"))
        return nameContext(window, *factory, recNo);
    return QString();
}

} // namespace TagContext
