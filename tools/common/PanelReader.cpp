/*
 * Holds the error details a panel lookup needs, so that every missing control raises the same kind
 * of error.
 */
#include "tools/common/PanelReader.h"

#include "core/ArbouError.h"

#include <utility>

PanelReader::PanelReader(IMainWindowServices& window, QString source, QString missing, int number)
    : m_window(window), m_source(std::move(source)), m_missing(std::move(missing)), m_number(number)
{
}

PanelReader PanelReader::ForProcedure(IMainWindowServices& window, const QString& procedure)
{
    return PanelReader(window, QStringLiteral("[frmMain.") + procedure + QStringLiteral("]"),
                       QStringLiteral("The panel has no control {name}."));
}

void PanelReader::raiseMissing(const QString& name) const
{
    // replace() changes the string it is called on, so a copy is filled in and the template stays
    // intact.
    throw ArbouError(m_number, m_source, QString(m_missing).replace(QStringLiteral("{name}"), name));
}
