#pragma once

#include "tools/sources/IAreaDialogFactory.h"

#include <QString>

#include <functional>

class IUserQuestions;

// The real image-map windows: frmAreaEditor, whose questions go through the
// given IUserQuestions and whose F1 calls showHelp with the page's file name,
// and frmEditAreaProperties. The editor makes its properties dialogs through
// this same factory.
class AreaDialogFactory : public IAreaDialogFactory
{
  public:
    AreaDialogFactory(IUserQuestions& questions, std::function<void(const QString&)> showHelp);

    std::unique_ptr<IAreaEditor> NewAreaEditor(QWidget* owner) override;
    std::unique_ptr<IAreaPropertiesDialog> NewAreaProperties(QWidget* owner) override;

  private:
    IUserQuestions& m_questions;
    std::function<void(const QString&)> m_showHelp;
};
