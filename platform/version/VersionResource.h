#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The system's version library, for the files this platform has: a Windows
// PE image (its version resource) or one of our own ELF executables (the
// version resource the build placed in ElfImage::VersionSectionName).
//
// A version resource is a tree of blocks, each 32-bit aligned from the start
// of the resource:
//
//   +0 u16 wLength (the block with its children), +2 u16 wValueLength,
//   +4 u16 wType (1: text value, counted in characters; 0: binary, in bytes),
//   +6 the key in UTF-16LE with its NUL, padding to 32 bits, the value,
//   padding, then the child blocks up to wLength.
//
// The root's key is "VS_VERSION_INFO" and its value the 52-byte fixed file
// information (signature 0xFEEF04BD first); its children are
// "StringFileInfo" (string tables keyed by language and code page as eight
// hexadecimal digits, holding text values) and "VarFileInfo" (the value
// "Translation": 32-bit entries, language in the low word, code page in the
// high word).
//
// A damaged file, or a resource that does not follow this layout, reads as
// having no version resource; nothing here raises.
namespace VersionResource
{

// The length of the file's version resource in bytes; 0 when it has none.
qint32 GetFileVersionInfoSize(const QString& path);

// The file's version resource; empty when it has none.
QByteArray GetFileVersionInfo(const QString& path);

// A value of the resource by its path of keys from the root, separated by
// "\" and compared without regard to case: "\" is the fixed file
// information, "\VarFileInfo\Translation" the translations,
// "\StringFileInfo\040904E4\CompanyName" a text. Nothing when the path does
// not exist. Text values are given without their terminating NUL; a value of
// a string table ("\StringFileInfo\<table>\<name>") is always text, read by
// its length in characters up to its first NUL, whatever its type word says.
struct Value {
    QByteArray bytes;
    bool isText = false;
    QString text() const;
};
std::optional<Value> VerQueryValue(const QByteArray& resource, const QString& subBlock);

// The name of a language identifier ("English (United States)" for 0x0409,
// "Language Neutral" for 0); empty for an identifier this platform does not
// know.
QString VerLanguageName(quint16 language);

// The absolute, cleaned form of a path (relative paths from the current
// folder); empty for an empty path.
QString GetFullPathName(const QString& path);

} // namespace VersionResource
