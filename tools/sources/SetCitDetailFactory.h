#pragma once

#include "tools/sources/ISetCitDetail.h"

#include <functional>
#include <memory>

class QWidget;

// Makes the Set Citation Values dialog for a run: the real window
// (frmSetCitDetail) unless a test has put its own maker in place.
namespace SetCitDetailFactory
{

using Maker = std::function<std::unique_ptr<ISetCitDetail>(QWidget* owner)>;

// An empty maker brings the real dialog back.
void SetMaker(Maker maker);
std::unique_ptr<ISetCitDetail> New(QWidget* owner);

} // namespace SetCitDetailFactory
