/*
 * Creates objects by program name and checks what comes back. A supported name gives a wrapper
 * whose as<T>() yields a pointer for the class behind it and null for another class, while an
 * unsupported name raises ArbouError 429 from CreateObject itself.
 */
#include "platform/com/ComObjects.h"
#include "platform/image/ImageInformation.h"
#include "core/ArbouError.h"
#include "core/FileSystem.h"
#include "core/RegExp.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace
{

TEST(ComObjectsTest, KnownProgIDsCreateTheirStandIns)
{
    auto fso = ComObjects::CreateObject("scripting.filesystemobject");
    ASSERT_TRUE(fso);
    EXPECT_TRUE(fso->as<FileSystem>());
    EXPECT_FALSE(fso->as<RegExp>());
    auto regExp = ComObjects::CreateObject("VBScript.RegExp");
    ASSERT_TRUE(regExp->as<RegExp>());
    regExp->as<RegExp>()->setPattern("b+");
    EXPECT_TRUE(regExp->as<RegExp>()->Test("abbc"));
    auto xml = ComObjects::CreateObject("MSXML2.DOMDocument.6.0");
    ASSERT_TRUE(xml->as<XmlDocument>());
    EXPECT_TRUE(xml->as<XmlDocument>()->document());
    auto imaging = ComObjects::CreateObject("PolyImage2.Utilities2.1");
    EXPECT_TRUE(imaging->as<ImageInformation>());
}

TEST(ComObjectsTest, AbsentComponentsRaise429)
{
    // The version belongs to the name: MSXML2.DOMDocument.6.0 is created in the test above, while
    // 4.0 is refused here just like the empty name.
    for (const char* progID : {"ScriptControl", "Chilkat_9_5_0.Crypt2", "Outlook.Application",
                               "MSXML2.DOMDocument.4.0", "TabDlg.SSTab.1", ""}) {
        try {
            ComObjects::CreateObject(progID);
            ADD_FAILURE() << progID << " was created";
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), 429) << progID;
            EXPECT_EQ(e.description(), "ActiveX component can't create object");
        }
    }
}

} // namespace
