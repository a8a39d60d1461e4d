#include "settings/windows/modBrowseForFolder.h"

#include <QFileDialog>

namespace modBrowseForFolder
{

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder, qint32 flags)
{
    Q_UNUSED(flags);
    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    QString start = StripTrailingBackslash(initialFolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive root stripped to "C:" still names that root.
    if (start.size() == 2 && start.at(1) == QLatin1Char(':'))
        start += QLatin1Char('/');
    if (!start.isEmpty())
        dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString StripTrailingBackslash(const QString& text)
{
    if (text.endsWith(QLatin1Char('\\')))
        return text.left(text.size() - 1);
    return text;
}

} // namespace modBrowseForFolder
