#pragma once

#include "tools/reports/ExportOptions.h"

class IMainWindowServices;

// The Styles exporter of Export Data: every name style and then every place
// style of the data set (data set 0 belongs to all), each group in style-ID
// order, with its display text and its templates.
class CExportStyles
{
  public:
    static void Run(IMainWindowServices& window, const ExportOptions& options);
};
