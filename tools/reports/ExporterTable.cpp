// The exporters of Export Data by the data list's text. One line per kind of
// data, in the list's order; an exporter is added by including its header
// and naming its Run here.
#include "tools/reports/CExportData.h"

// --- Exporters (one include per line) ---------------------------------------
#include "tools/reports/CExportDNALog.h"
#include "tools/reports/CExportExhibitLog.h"
#include "tools/reports/CExportPlaces.h"
#include "tools/reports/CExportTagSentences.h"
#include "tools/reports/CExportSources.h"
#include "tools/reports/CExportStyles.h"
// -----------------------------------------------------------------------------

namespace
{

const CExportData::ExporterEntry kExporters[] = {
    {"DNA Log", "dna", &CExportDNALog::Run},
    {"Exhibit Log", "exhibits", &CExportExhibitLog::Run},
    {"Places", "places", &CExportPlaces::Run},
    {"Sentences", "sentences", &CExportTagSentences::Run},
    {"Sources", "sources", &CExportSources::Run},
    {"Styles", "styles", &CExportStyles::Run},
};

} // namespace

const CExportData::ExporterEntry* CExportData::FindExporter(const QString& dataText)
{
    for (const ExporterEntry& entry : kExporters) {
        if (dataText == QLatin1String(entry.dataText))
            return &entry;
    }
    return nullptr;
}
