#include "platform/xbase/CdxIndex.h"

#include "platform/xbase/XbError.h"

CdxIndex::CdxIndex(XbTable& table, std::unique_ptr<CdxFile> file, XbCursor& home)
    : m_table(table), m_file(std::move(file))
{
    for (int i = 0; i < m_file->tagCount(); ++i)
        m_tags.push_back(std::make_unique<CdxIndexTag>(*this, m_file->tag(i), home));
}

CdxIndexTag* CdxIndex::findTag(const QByteArray& name) const
{
    CdxTag* tag = m_file->findTag(name);
    for (const auto& t : m_tags)
        if (&t->tag() == tag)
            return t.get();
    return nullptr;
}

int CdxIndex::writeProblem(QString& detail) const
{
    if (m_file->isReadOnly()) {
        detail = QStringLiteral("Index file %1 cannot be written: %2").arg(path(), m_file->readOnlyReason());
        return XbError::e4index;
    }
    for (const auto& t : m_tags) {
        if (!t->maintainable()) {
            detail = QStringLiteral("Index file %1, tag %2: %3")
                         .arg(path(), QString::fromLatin1(t->tag().name()), t->problem());
            return XbError::e4index;
        }
    }
    return 0;
}
