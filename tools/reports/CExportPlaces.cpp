#include "tools/reports/CExportPlaces.h"

#include "core/CFloatNoLocale.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CFactory.h"
#include "platform/xml/XML_Utilities.h"
#include "projectdb/Arbo_Utilities.h"
#include "projectdb/CArboDB.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/reports/CExportDocument.h"
#include "tools/reports/CExportWriter.h"
#include "values/CArboLatLong.h"
#include "values/CArboStyleFormatter.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{

// Puts the exclusion mode back when the export ends, however it ends.
class ExclusionModeRestore
{
  public:
    ExclusionModeRestore() : m_saved(Arbo_Utilities::ExclusionMode) {}
    ~ExclusionModeRestore() { Arbo_Utilities::ExclusionMode = m_saved; }
    ExclusionModeRestore(const ExclusionModeRestore&) = delete;
    ExclusionModeRestore& operator=(const ExclusionModeRestore&) = delete;

  private:
    qint16 m_saved;
};

// The parts left out of the sort key: postal code, phone, coordinates, temple.
constexpr int kKeyHiddenParts[] = {6, 7, 8, 9};

} // namespace

CExportPlaces::CExportPlaces(IMainWindowServices& window) : m_window(window) {}

void CExportPlaces::Run(IMainWindowServices& window, const ExportOptions& options)
{
    CExportPlaces exporter(window);
    CExportDocument::Export(
        window, options, [&exporter](CExportWriter& output) { return exporter.WriteRecords(output); },
        NothingToExport(),
        [&exporter] { exporter.status(QStringLiteral("Saving document and transforming/opening")); });
}

void CExportPlaces::status(const QString& stage)
{
    m_window.StatusText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") +
                        stage);
}

qint32 CExportPlaces::BuildDocument()
{
    m_document = std::make_unique<XmlDocument>();
    CExportWriter output(*m_document);
    return WriteRecords(output);
}

qint32 CExportPlaces::WriteRecords(CExportWriter& output)
{
    // The one moment Export Data lets the window catch up: the place walks
    // below can take a while.
    QCoreApplication::processEvents();

    CArboDB& db = m_window.Project();
    std::shared_ptr<CFactory> factory = CFactory::Current();
    factory->StyleFormatter()->LoadStyles(db);
    CArboLatLong latLong;
    const CFloatNoLocale numbers;
    std::shared_ptr<CArboPlaceLoader> places = factory->PlaceLoader();
    places->OpenTable(db);
    places->setUseStyles(true);
    const ExclusionModeRestore restore;

    // The arrays grow with the key pass: counting the places first would
    // be one more walk of the place table.
    std::vector<QString> keys;
    std::vector<qint32> placeNumbers;

    status(QStringLiteral("Getting places"));
    Arbo_Utilities::ExclusionMode = 1;
    for (int part : kKeyHiddenParts)
        places->HidePart(part);
    if (places->GoToTop()) {
        while (places->GetNextPlace()) {
            keys.push_back(places->PlaceSortKey());
            placeNumbers.push_back(places->RecNo);
        }
    }

    status(QStringLiteral("Sorting places"));
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // By character code, capitals before small letters; the keys stay put.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    status(QStringLiteral("Writing XML"));
    places->setHideParts(false);
    const QString keySeparator(QChar(1));
    qint32 written = 0;
    for (std::size_t j = 0; j < order.size(); ++j) {
        const std::size_t i = order[j];
        Arbo_Utilities::ExclusionMode = 0;
        // The walk leaves its last place loaded under the key rule: load
        // afresh so that this place is read under the rule of this pass.
        places->ClearPlace();
        const bool loaded = places->LoadPlace(placeNumbers[i]);
        xmlNodePtr place = output.NewRecord(QStringLiteral("place"));
        XML_Utilities::AddAttribute(place, QStringLiteral("id"), QString::number(placeNumbers[i]));
        XML_Utilities::AddAttribute(place, QStringLiteral("seq"), QString::number(j));

        const QString coordinates = places->DisplayPart(8);
        if (!coordinates.isEmpty() && latLong.Parse(coordinates)) {
            // Locale-free: a comma decimal separator would break every map
            // link built from these.
            XML_Utilities::AddValueElement(place, QStringLiteral("latitude"),
                                           numbers.FormatGeneral(latLong.Latitude));
            XML_Utilities::AddValueElement(place, QStringLiteral("longitude"),
                                           numbers.FormatGeneral(latLong.Longitude));
            places->setDisplayPart(8, QString());
        }
        XML_Utilities::AddValueElement(place, QStringLiteral("formatted"), places->FormatPlace());
        QString key = keys[i];
        key.replace(keySeparator, QStringLiteral(", "));
        XML_Utilities::AddValueElement(place, QStringLiteral("sort-key"), key);
        XML_Utilities::AddValueElement(place, QStringLiteral("map-place"), places->GetMapPlace());
        XML_Utilities::AddValueElement(place, QStringLiteral("style-id"), QString::number(places->StyleID()));

        Arbo_Utilities::ExclusionMode = 2;
        // The parts as read above, shown under this pass's rule.
        if (loaded) {
            places->ReapplyExclusions();
        } else {
            places->ClearPlace();
            places->LoadPlace(placeNumbers[i]);
        }
        for (int n = 0; n < CArboPlaceLoader::kPartCount; ++n) {
            xmlNodePtr part =
                XML_Utilities::AddValueElement(place, QStringLiteral("part"), places->PartValue(n));
            XML_Utilities::AddAttribute(part, QStringLiteral("n"), QString::number(n));
            if (places->RawPart(n).startsWith(QLatin1Char('-')))
                XML_Utilities::AddAttribute(part, QStringLiteral("exclude"), QStringLiteral("t"));
        }
        XML_Utilities::AddValueElement(place, QStringLiteral("comment"),
                                       places->PartValue(CArboPlaceLoader::kCommentIndex));
        XML_Utilities::AddValueElement(place, QStringLiteral("year-start"),
                                       places->PartValue(CArboPlaceLoader::kStartYearIndex));
        XML_Utilities::AddValueElement(place, QStringLiteral("year-end"),
                                       places->PartValue(CArboPlaceLoader::kEndYearIndex));
        ++written;
    }
    return written;
}
