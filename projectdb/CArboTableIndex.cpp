#include "projectdb/CArboTableIndex.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "core/Windows1252.h"
#include "projectdb/ArboFileDeletion.h"
#include "projectdb/TableSlot.h"

#include <QByteArray>
#include <QFile>

bool CArboTableIndex::CreateIndex(const QString& path, CODE4* cb, const TableSlot& slot,
                                  const std::vector<OwnIndexFiles::TagDefinition>& tags)
{
    m_path = path;
    m_created = false;
    // With safety off the creation replaces a file left from an earlier run.
    const int safety = code4safety(cb, 0);
    try {
        // The engine reads the texts during the call only.
        std::vector<QByteArray> texts;
        texts.reserve(tags.size() * 3);
        std::vector<TAG4INFO> info;
        info.reserve(tags.size() + 1);
        for (const auto& tag : tags) {
            texts.push_back(Windows1252::encode(tag.name));
            const char* name = texts.back().constData();
            texts.push_back(Windows1252::encode(tag.expression));
            const char* expression = texts.back().constData();
            texts.push_back(Windows1252::encode(tag.filter));
            const char* filter = texts.back().constData();
            info.push_back(TAG4INFO{name, expression, filter, short(tag.unique),
                                    static_cast<unsigned short>(tag.descending)});
        }
        info.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
        const QByteArray file = QFile::encodeName(path);
        INDEX4* index = i4create(slot.dataHandle, file.constData(), info.data());
        m_index = index;
        m_created = index != nullptr;
        // A file just built holds every page it wrote in memory (tens of
        // megabytes on a large table) for as long as it stays open; opened
        // again, it reads its pages as they are used and lets them go
        // beyond the engine's bound, as the production indexes do.
        // The file exists from here on (DeleteIndex removes it) even when
        // it fails to open again; the caller then reports the engine's error.
        if (index)
            m_index = i4close(index) == 0 ? i4open(slot.dataHandle, file.constData()) : nullptr;
    } catch (const ArbouError& error) {
        code4safety(cb, safety);
        throw ArbouError(error.number(),
                         Utility::ErrorSource(QStringLiteral("CArboTableIndex"),
                                              QStringLiteral("CreateIndex"), error.source()),
                         error.description());
    }
    code4safety(cb, safety);
    return m_index != nullptr;
}

void CArboTableIndex::CloseIndex()
{
    if (m_index) {
        INDEX4* index = m_index;
        m_index = nullptr;
        i4close(index);
    }
}

void CArboTableIndex::DeleteIndex()
{
    if (!m_created)
        return;
    CloseIndex();
    try {
        Arbo_Utilities::DeleteFileIfExists(m_path);
    } catch (const ArbouError&) {
        // A file that will not go is replaced by the next creation.
    }
    m_created = false;
}

void CArboTableIndex::OpenIndex(const TableSlot& slot)
{
    if (m_created && !m_index)
        m_index = i4open(slot.dataHandle, QFile::encodeName(m_path).constData());
}
