/*
 * Creates objects by ProgID from a fixed table that pairs each name with a function making the
 * matching ComStandIn. CreateObject takes the first entry whose name matches and raises an error
 * when none does.
 */
#include "platform/com/ComObjects.h"

#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/RegExp.h"
#include "platform/image/ImageInformation.h"
#include "platform/xml/XmlDocument.h"

#include <functional>

namespace ComObjects
{
namespace
{

struct Entry {
    const char16_t* progID;
    std::function<std::unique_ptr<ComObject>(const QString&)> create;
};

// The object keeps the ProgID as the caller spelled it, not as the table does. Each type used here
// needs a default constructor.
template <typename T> std::unique_ptr<ComObject> make(const QString& progID)
{
    return std::make_unique<ComStandIn<T>>(progID);
}

const std::vector<Entry>& table()
{
    static const std::vector<Entry> entries = {
        {u"Scripting.FileSystemObject", make<FileSystem>},
        {u"VBScript.RegExp", make<RegExp>},
        {u"MSXML2.DOMDocument.6.0", make<XmlDocument>},
        {u"PolyImage2.Utilities2.1", make<ImageInformation>},
    };
    return entries;
}

} // namespace

std::unique_ptr<ComObject> CreateObject(const QString& progID)
{
    for (const Entry& entry : table()) {
        if (progID.compare(QString::fromUtf16(entry.progID), Qt::CaseInsensitive) == 0)
            return entry.create(progID);
    }
    RunTimeError::raise(RunTimeError::CannotCreateObject);
}

} // namespace ComObjects
