#pragma once

#include <QString>
#include <QtGlobal>

// The AREA Properties dialog as the image-map editor uses it: LoadAreaTag
// with "<area " + the area's attribute text + ">", ShowModal, then
// resultCode (1 OK, 2 Cancel) and, for 1, AttributeText.
class IAreaPropertiesDialog
{
  public:
    enum : qint16 { ResultOK = 1, ResultCancel = 2 };

    virtual ~IAreaPropertiesDialog() = default;
    virtual void LoadAreaTag(const QString& tagText) = 0;
    virtual void ShowModal() = 0;
    virtual qint16 resultCode() const = 0;
    virtual QString AttributeText() const = 0;
};
