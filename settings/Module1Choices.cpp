#include "settings/Module1Choices.h"

#include "settings/Preferences.h"
#include "settings/ProgramIniFile.h"

#include <QStringList>

namespace Module1
{

QString GetChoices(const QString& listName)
{
    const QString file = ProgramIniFile::Path();
    const QString section = listName + ProgramIniFile::ChoicesSectionSuffix;
    QStringList values;
    for (int n = 1;; ++n) {
        const QString value =
            Preferences::GetIniString(file, section, listName + QString::number(n), QString());
        if (value.isEmpty())
            break;
        values << value;
    }
    return values.join(QStringLiteral("||"));
}

} // namespace Module1
