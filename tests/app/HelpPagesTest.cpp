#include "app/ToolTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

QString helpFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/");
}

QString readPage(const QString& page)
{
    QFile file(helpFolder() + page);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The targets of a page's links, as written.
QStringList links(const QString& html)
{
    static const QRegularExpression href(QStringLiteral(R"re(href\s*=\s*"([^"]*)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList targets;
    for (auto it = href.globalMatch(html); it.hasNext();)
        targets << it.next().captured(1);
    return targets;
}

} // namespace

TEST(HelpPagesTest, EveryToolHasAPageThatTheContentsLinks)
{
    const QString toc = readPage(QStringLiteral("toc.htm"));
    ASSERT_FALSE(toc.isEmpty()) << qPrintable(helpFolder());
    const QStringList fromToc = links(toc);
    for (const ToolTreeNode& node : ToolTree::Nodes(true)) {
        if (node.Frame < 0)
            continue;
        const QString page = ToolTree::HelpPage(node.Key);
        EXPECT_TRUE(QFileInfo::exists(helpFolder() + page)) << qPrintable(page);
        EXPECT_TRUE(fromToc.contains(page)) << qPrintable(page);
        // Each page is a manual of its tool, not a line about it.
        EXPECT_GT(readPage(page).size(), 1500) << qPrintable(page);
    }
    // The About box sends the user to the end-user terms in the help.
    EXPECT_TRUE(fromToc.contains(QStringLiteral("terms.htm")));
    EXPECT_TRUE(QFileInfo::exists(helpFolder() + QStringLiteral("terms.htm")));
}

TEST(HelpPagesTest, EveryLinkOfEveryPageResolves)
{
    const QStringList pages = QDir(helpFolder()).entryList({QStringLiteral("*.htm")}, QDir::Files);
    ASSERT_GE(pages.size(), 44);
    QSet<QString> linked;
    for (const QString& page : pages) {
        const QString html = readPage(page);
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << qPrintable(page);
        for (const QString& target : links(html)) {
            if (target.startsWith(QStringLiteral("http:")) || target.startsWith(QStringLiteral("https:")) ||
                target.startsWith(QLatin1Char('#')))
                continue;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            EXPECT_TRUE(QFileInfo::exists(helpFolder() + file)) << qPrintable(page + " -> " + target);
            linked.insert(file);
        }
    }
    // No page is left that nothing links, apart from the contents and the
    // page shown when the program cannot start.
    for (const QString& page : pages) {
        if (page == QStringLiteral("toc.htm") || page == QStringLiteral("windowsscript.htm"))
            continue;
        EXPECT_TRUE(linked.contains(page)) << qPrintable(page);
    }
}
