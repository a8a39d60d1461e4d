#pragma once

#include "platform/com/ComObject.h"

#include <QString>

#include <memory>

// Creating components by ProgID. This platform has no component registry:
// a ProgID is known only when the program itself has a stand-in doing that
// component's job, and creating it creates that stand-in:
//
//   Scripting.FileSystemObject   FileSystem (core)
//   VBScript.RegExp              RegExp (core)
//   MSXML2.DOMDocument.6.0       XmlDocument (platform/xml)
//
// Every other ProgID is a component that is not installed: CreateObject
// raises 429 "ActiveX component can't create object", as the system does.
// ProgIDs are compared without regard to case.
namespace ComObjects
{

std::unique_ptr<ComObject> CreateObject(const QString& progID);

} // namespace ComObjects
