#pragma once

#include <memory>

class IAreaEditor;
class IAreaPropertiesDialog;
class QWidget;

// Makes the image-map windows, each new for one use. The program's factory
// (AreaDialogFactory) makes the real windows; tests of the exhibit tools
// give their own.
class IAreaDialogFactory
{
  public:
    virtual ~IAreaDialogFactory() = default;
    virtual std::unique_ptr<IAreaEditor> NewAreaEditor(QWidget* owner) = 0;
    virtual std::unique_ptr<IAreaPropertiesDialog> NewAreaProperties(QWidget* owner) = 0;
};
