#pragma once

#include "tools/rules/CRulesEngine.h"

#include <QDialog>

#include <array>
#include <functional>

class ArbouError;
class IUserQuestions;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The rules editor: the dialog in which the user writes the rules of one
// part-editing tool line by line from the catalogue of the tool's mode. It
// shows and edits the two lists of the rule engine it holds (filters in the
// frame "Filters", actions in the frame "Actions"); controls that exist in
// both frames are arrays, index 0 filters and index 1 actions.
//
// Calling order: Init, LoadRulesText, ShowModal (or the hook tests set),
// then Result and RulesText(true).
class frmRulesEditor : public QDialog
{
  public:
    // Closing buttons read through Result.
    enum ResultCode : qint32 { None = 0, OK = 1, Cancel = 2 };

    explicit frmRulesEditor(QWidget* owner = nullptr);
    ~frmRulesEditor() override;

    // Where the questions (file dialogs, user variables), help pages and the
    // errors of Load and Save As go. Without questions, Load and Save As do
    // nothing; without an error handler errors go to the program's error box.
    void SetServices(IUserQuestions* questions, std::function<void(const QString&)> showHelp,
                     std::function<void(const ArbouError&)> showError = {});

    CRulesEngine& Engine() { return m_engine; }
    qint32 Mode() const { return m_engine.Mode(); }
    qint32 Result() const { return m_result; }

    // Prepares the window for a mode with the main window's style and tag
    // type lists (their first entry of item data 0 is left out), then Reset.
    void Init(qint32 mode, const std::vector<RuleListItem>& styleSource = {},
              const std::vector<RuleListItem>& tagSource = {});
    // Rebuilds the catalogue, empties both lists, editing controls back to
    // their first entries.
    void Reset();
    void LoadRulesText(const QString& text);
    QString RulesText(bool raw) { return m_engine.RulesText(raw); }

    // The initial folder of the Load and Save As dialogs.
    void SetUserRulesFolder(const QString& folder) { m_engine.UserRulesFolder = folder; }
    QString UserRulesFolder() const { return m_engine.UserRulesFolder; }

    // The line the editing controls of frame `index` make.
    QString BuildTermLine(int index, bool first) const;
    // "And " on every line but the first (compared with its case).
    static void FixAndPrefixes(QStringList& lines);
    void EnableButtons();

    // "&Load..." and "&Save As...".
    void LoadRuleFile();
    void SaveRuleFile();

    // Shows the window modally; tests replace the hook to drive it.
    void ShowModal();
    static std::function<void(frmRulesEditor&)>& ModalHook();

    // The shift-key state of the last key press (1 Shift, 2 Ctrl, 4 Alt).
    qint32 ShiftState = 0;

    std::array<QListWidget*, 2> lstTerms{};
    std::array<QPushButton*, 2> cmdAdd{}, cmdUpdate{}, cmdDelete{}, cmdMoveUp{}, cmdMoveDown{};
    std::array<QComboBox*, 2> cmbField{}, cmbOperator{}, cmbStyles{}, cmbTags{}, cmbCopy{};
    // 0 and 1 the value boxes of the frames; 2 the replacement box of "Actions".
    std::array<QLineEdit*, 3> txtValue{};
    QLabel* lblSecondValue = nullptr;
    // 1 "OK", 2 "Cancel", 3 "&Save As...", 4 "&Load..." (element 0 unused).
    std::array<QPushButton*, 5> cmds{};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    QGroupBox* buildFrame(int index);
    void fillFieldCombo(int index);
    void fieldChosen(int index);
    void operatorChosen(int index);
    void termChosen(int index);
    // The value kind and code of the selected operator; -1 when none.
    qint32 operatorKind(int index) const;
    qint32 operatorCode(int index) const;
    // The selected line of a list; -1 when none is.
    int selectedRow(int index) const;
    // Shows the engine's lines of a list, selecting `row` (-1 none).
    void showList(int index, int row);
    void resetControls();
    void add(int index);
    void update(int index);
    void remove(int index);
    void move(int index, int by);
    void closeWith(qint32 result);
    void reportError();

    CRulesEngine m_engine;
    IUserQuestions* m_questions = nullptr;
    std::function<void(const QString&)> m_showHelp;
    std::function<void(const ArbouError&)> m_showError;
    qint32 m_result = None;
};
