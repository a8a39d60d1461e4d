#pragma once

#include "tools/people/PeoplePanels.h"

#include <QString>

#include <functional>

class CSPFData;
class ToolRun;
class IMainWindowServices;

// Set Person Field: sets one field of the person records of the current data
// set (the reference field, the last edit date or a custom flag) from a data
// file of "ID<TAB>value" lines, to its clear value, to a typed value, or to
// its own text in lower or upper case.
class CSetPersonField
{
  public:
    static constexpr int kFrame = SetPersonFieldPanel::Frame;

    explicit CSetPersonField(IMainWindowServices& window);

    // The run button ("Set Field from File..."): the chosen field, the quoting
    // option and a data file asked for.
    static void RunFromPanel(IMainWindowServices& window);
    // The panel's other buttons.
    static void ClearClicked(IMainWindowServices& window);
    static void LiteralClicked(IMainWindowServices& window);
    static void LowerCaseClicked(IMainWindowServices& window);
    static void UpperCaseClicked(IMainWindowServices& window);

    // Each person named in the file gets the value given there. False when
    // no field is chosen (nothing done, no log).
    bool RunFromFile(const CSPFData& entry, const QString& path, bool stripQuotes);
    // Every person of the data set gets the clear value (clear) or a value
    // asked for. False when refused or cancelled (nothing done, no log).
    bool SetValue(const CSPFData& entry, bool clear);
    // Every person's field lower-cased (lower) or upper-cased.
    bool SetCase(const CSPFData& entry, bool lower);

    // The counts of the last run.
    qint32 LinesRead = 0;
    qint32 DataFileRecords = 0;
    qint32 FieldsUpdated = 0;
    qint32 People = 0;
    qint32 FieldsSet = 0;

  private:
    // The walk of SetValue and SetCase: transform gives the new text of an
    // old one; with trimmed the old text loses its trailing blanks before
    // it is compared and logged. quote encloses the logged texts.
    void walkAll(ToolRun& run, const CSPFData& entry, bool trimmed, const QString& quote,
                 const std::function<QString(const QString&)>& transform);

    IMainWindowServices& m_window;
};
