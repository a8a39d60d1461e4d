// The exporters of Export Data by the data list's text. One line per kind of
// data, in the list's order; an exporter is added by including its header
// and naming its Run here.
#include "tools/reports/CExportData.h"

// --- Exporters (one include per line) ---------------------------------------
// DNA Log exporter include
// Exhibit Log exporter include
// Places exporter include
// Sentences exporter include
// Sources exporter include
#include "tools/reports/CExportStyles.h"
// -----------------------------------------------------------------------------

namespace
{

const CExportData::ExporterEntry kExporters[] = {
    {"DNA Log", "dna", nullptr /* DNA Log exporter */},
    {"Exhibit Log", "exhibits", nullptr /* Exhibit Log exporter */},
    {"Places", "places", nullptr /* Places exporter */},
    {"Sentences", "sentences", nullptr /* Sentences exporter */},
    {"Sources", "sources", nullptr /* Sources exporter */},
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
