/*
 * Builds the image-map editor and its properties dialog on request, each returned as a unique_ptr.
 * The questions object is held by reference and must outlive the factory, which passes itself into
 * the editor.
 */
#include "tools/sources/AreaDialogFactory.h"

#include "tools/sources/frmAreaEditor.h"
#include "tools/sources/frmEditAreaProperties.h"

AreaDialogFactory::AreaDialogFactory(IUserQuestions& questions, std::function<void(const QString&)> showHelp)
    : m_questions(questions), m_showHelp(std::move(showHelp))
{
}

std::unique_ptr<IAreaEditor> AreaDialogFactory::NewAreaEditor(QWidget* owner)
{
    return std::make_unique<frmAreaEditor>(m_questions, *this, m_showHelp, owner);
}

std::unique_ptr<IAreaPropertiesDialog> AreaDialogFactory::NewAreaProperties(QWidget* owner)
{
    return std::make_unique<frmEditAreaProperties>(owner);
}
