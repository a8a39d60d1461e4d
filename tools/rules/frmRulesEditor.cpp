/*
 * Edits a rule set as two lists of lines, index 0 for filters and 1 for actions. The engine's
 * Terms hold the lines and the list widgets only show them. Choosing a field refills the
 * operators, choosing an operator shows the fitting value control, and BuildTermLine joins the
 * visible choices into a line; termChosen goes back from a line to the controls. The field and
 * operator combos carry catalogue row numbers as item data, through which a choice leads to its
 * codes. A caller runs Init, then LoadRulesText, then ShowModal, and reads Result last.
 */
#include "tools/rules/frmRulesEditor.h"

#include "core/ArbouError.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/common/CaughtError.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The trailing blank is part of the prefix: removing kAnd.size() characters, 4, leaves the field
// text without a leading blank.
const QString kAnd = QStringLiteral("And ");
const QString kWith = QStringLiteral("with");
// The action operators that take a replacement value ("replace", "replace
// pattern").
constexpr qint32 kReplace = 14;
// Both codes must equal those of the same names in CRulesEngineEvaluate.cpp, which carries the
// operators out.
constexpr qint32 kReplacePattern = 15;

// Parts of a rule line are split at this character and not at ordinary blanks, which also occur
// inside field and operator texts.
QString nbsp()
{
    return QString(QChar(CRulesEngine::kSeparator));
}

QString quotedText(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Matches the whole text without regard to case. A text that is not in the list leaves the current
// choice as it is.
void selectText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void fillList(QComboBox* combo, const std::vector<RuleListItem>& items)
{
    combo->clear();
    for (const RuleListItem& item : items)
        combo->addItem(item.Text, item.ItemData);
    combo->setCurrentIndex(items.empty() ? -1 : 0);
}

} // namespace

frmRulesEditor::frmRulesEditor(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmRulesEditor"));
    setWindowTitle(QStringLiteral("Rules Editor"));
    // A fixed dialog frame without system menu, minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFrame(0));
    layout->addWidget(buildFrame(1));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The buttons are numbered from 1, so the first caption is only a filler.
    const char* captions[] = {"", "OK", "Cancel", "&Save As...", "&Load..."};
    for (int i = 1; i <= 4; ++i) {
        cmds[size_t(i)] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmds[size_t(i)]->setObjectName(QStringLiteral("cmds(%1)").arg(i));
        // Keeps Enter on the default button, OK, even when another button has the focus.
        cmds[size_t(i)]->setAutoDefault(false);
        buttons->addWidget(cmds[size_t(i)]);
    }
    cmds[1]->setDefault(true);
    layout->addLayout(buttons);
    // The dialog follows its layout's size, so it adapts when value controls appear or vanish, and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmds[1], &QPushButton::clicked, this, [this] { closeWith(OK); });
    connect(cmds[2], &QPushButton::clicked, this, [this] { closeWith(Cancel); });
    connect(cmds[3], &QPushButton::clicked, this, [this] {
        SaveRuleFile();
        EnableButtons();
    });
    connect(cmds[4], &QPushButton::clicked, this, [this] {
        LoadRuleFile();
        EnableButtons();
    });

    // The form sees every key first (F1, Ctrl+A).
    installEventFilter(this);
    // Key presses go to the focused child, so each one needs the filter. This has to come after
    // both frames and the buttons are built, because findChildren returns only what exists by
    // then.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Gives the editor a usable state before the caller chooses a mode. It comes last because
    // resetControls touches the controls of both frames and the buttons.
    Init(CRulesEngine::Names);
}

frmRulesEditor::~frmRulesEditor() = default;

// Builds one of the two like frames; index picks the captions and the slot of every control array.
// Only the action frame gets the second value box, which is why other methods test for index 1
// before they use it.
QGroupBox* frmRulesEditor::buildFrame(int index)
{
    const bool filters = index == 0;
    const size_t i = size_t(index);
    auto* frame = new QGroupBox(filters ? QStringLiteral("Filters") : QStringLiteral("Actions"), this);
    frame->setObjectName(filters ? QStringLiteral("frmFilters") : QStringLiteral("frmActions"));
    auto* grid = new QGridLayout(frame);
    const auto named = [index](QWidget* w, const char* name) {
        w->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1StringView(name)).arg(index));
    };
    // Fixed pitch, at the size of the window's font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports -1 points; the fixed font then keeps its own size.
    if (font().pointSizeF() > 0)
        fixed.setPointSizeF(font().pointSizeF());

    lstTerms[i] = new QListWidget(frame);
    named(lstTerms[i], "lstTerms");
    lstTerms[i]->setFont(fixed);
    lstTerms[i]->setMinimumSize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 7);
    grid->addWidget(lstTerms[i], 0, 0, 5, 3);

    const QString noun = filters ? QStringLiteral("Filter") : QStringLiteral("Action");
    const auto button = [&](QPushButton*& b, const QString& caption, const char* name, int row) {
        b = new QPushButton(caption, frame);
        named(b, name);
        b->setAutoDefault(false);
        grid->addWidget(b, row, 3);
    };
    button(cmdAdd[i], QStringLiteral("Add ") + noun, "cmdAdd", 0);
    button(cmdUpdate[i], QStringLiteral("Update ") + noun, "cmdUpdate", 1);
    button(cmdDelete[i], QStringLiteral("Delete ") + noun, "cmdDelete", 2);
    button(cmdMoveUp[i], QStringLiteral("Move Up"), "cmdMoveUp", 3);
    button(cmdMoveDown[i], QStringLiteral("Move Down"), "cmdMoveDown", 4);

    const auto combo = [&](QComboBox*& c, const char* name) {
        c = new QComboBox(frame);
        named(c, name);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    };
    combo(cmbField[i], "cmbField");
    combo(cmbOperator[i], "cmbOperator");
    combo(cmbStyles[i], "cmbStyles");
    combo(cmbTags[i], "cmbTags");
    combo(cmbCopy[i], "cmbCopy");
    txtValue[i] = new QLineEdit(frame);
    named(txtValue[i], "txtValue");
    txtValue[i]->setFont(fixed);
    grid->addWidget(cmbField[i], 5, 0);
    grid->addWidget(cmbOperator[i], 5, 1);
    // The four value controls share one place; at most one is visible.
    for (QWidget* value : {static_cast<QWidget*>(cmbStyles[i]), static_cast<QWidget*>(cmbTags[i]),
                           static_cast<QWidget*>(cmbCopy[i]), static_cast<QWidget*>(txtValue[i])}) {
        grid->addWidget(value, 5, 2);
        value->hide();
    }
    if (!filters) {
        lblSecondValue = new QLabel(kWith, frame);
        lblSecondValue->setObjectName(QStringLiteral("lblSecondValue"));
        lblSecondValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txtValue[2] = new QLineEdit(frame);
        txtValue[2]->setObjectName(QStringLiteral("txtValue(2)"));
        txtValue[2]->setFont(fixed);
        grid->addWidget(lblSecondValue, 6, 1);
        grid->addWidget(txtValue[2], 6, 2);
        lblSecondValue->hide();
        txtValue[2]->hide();
    }
    grid->setColumnStretch(2, 1);

    // Connected after the controls are built; the combos are still empty here and are first filled
    // by Init.
    connect(cmbField[i], &QComboBox::currentIndexChanged, this, [this, index] { fieldChosen(index); });
    connect(cmbOperator[i], &QComboBox::currentIndexChanged, this, [this, index] { operatorChosen(index); });
    connect(lstTerms[i], &QListWidget::itemSelectionChanged, this, [this, index] { termChosen(index); });
    connect(cmdAdd[i], &QPushButton::clicked, this, [this, index] { add(index); });
    connect(cmdUpdate[i], &QPushButton::clicked, this, [this, index] { update(index); });
    connect(cmdDelete[i], &QPushButton::clicked, this, [this, index] { remove(index); });
    connect(cmdMoveUp[i], &QPushButton::clicked, this, [this, index] { move(index, -1); });
    connect(cmdMoveDown[i], &QPushButton::clicked, this, [this, index] { move(index, 1); });
    return frame;
}

// The questions object is not owned and must outlive the editor's use of it. With a null one,
// loading and saving do nothing; without showError, errors appear in a message box of this dialog.
void frmRulesEditor::SetServices(IUserQuestions* questions, std::function<void(const QString&)> showHelp,
                                 std::function<void(const ArbouError&)> showError)
{
    m_questions = questions;
    m_showHelp = std::move(showHelp);
    m_showError = std::move(showError);
    m_engine.SetQuestions(questions, parentWidget() ? parentWidget() : this);
}

void frmRulesEditor::Init(qint32 mode, const std::vector<RuleListItem>& styleSource,
                          const std::vector<RuleListItem>& tagSource)
{
    m_engine.Init(mode, styleSource, tagSource);
    for (size_t i = 0; i < 2; ++i) {
        // Filled from the engine's lists and not from the parameters, so the editor offers what
        // the engine works with.
        fillList(cmbStyles[i], m_engine.Styles());
        fillList(cmbTags[i], m_engine.TagTypes());
    }
    resetControls();
}

void frmRulesEditor::Reset()
{
    m_engine.Reset();
    resetControls();
}

// Redraws everything from the engine's present terms, so it serves after loading a file as well as
// after a reset. No line is selected afterwards and the text boxes are empty.
void frmRulesEditor::resetControls()
{
    for (int index = 0; index < 2; ++index) {
        const size_t i = size_t(index);
        fillList(cmbCopy[i], m_engine.SourceFields(index));
        fillFieldCombo(index);
        showList(index, -1);
        txtValue[i]->clear();
    }
    txtValue[2]->clear();
    EnableButtons();
}

void frmRulesEditor::fillFieldCombo(int index)
{
    const size_t i = size_t(index);
    const bool filters = index == 0;
    const QString prefix = filters ? QStringLiteral("If ") : QStringLiteral("Change ");
    // Clearing and filling would each signal a new current index; fieldChosen is called once at
    // the end instead, when the combo is complete.
    const QSignalBlocker block(cmbField[i]);
    cmbField[i]->clear();
    for (const int row :
         m_engine.CatalogueRows(filters ? CRulesEngine::kFilterGroup : CRulesEngine::kActionGroup))
        cmbField[i]->addItem(prefix + m_engine.Catalogue()[size_t(row)].Name, row);
    cmbField[i]->setCurrentIndex(cmbField[i]->count() > 0 ? 0 : -1);
    fieldChosen(index);
}

void frmRulesEditor::fieldChosen(int index)
{
    const size_t i = size_t(index);
    const int field = cmbField[i]->currentIndex();
    if (field < 0)
        return;
    // The operator is remembered by its text because the row numbers differ between operator sets.
    // If the new field's set has the same text, it stays chosen; if not, the first operator is
    // taken.
    const QString previous = cmbOperator[i]->currentText();
    const int row = cmbField[i]->itemData(field).toInt();
    {
        const QSignalBlocker block(cmbOperator[i]);
        cmbOperator[i]->clear();
        for (const int op : m_engine.CatalogueRows(m_engine.Catalogue()[size_t(row)].SubGroup))
            cmbOperator[i]->addItem(m_engine.Catalogue()[size_t(op)].Name, op);
        int chosen = cmbOperator[i]->count() > 0 ? 0 : -1;
        if (!previous.isEmpty()) {
            const int again = cmbOperator[i]->findText(previous, Qt::MatchFixedString);
            if (again >= 0)
                chosen = again;
        }
        cmbOperator[i]->setCurrentIndex(chosen);
    }
    // Called directly because the blocker held back the combo's own signal, and the value control
    // must still follow the new operator.
    operatorChosen(index);
}

// For an operator row of the catalogue, SubGroup is the kind of value it takes. Without an
// operator the result is -1, which operatorChosen takes as nothing to show.
qint32 frmRulesEditor::operatorKind(int index) const
{
    const int op = cmbOperator[size_t(index)]->currentIndex();
    if (op < 0)
        return -1;
    return m_engine.Catalogue()[size_t(cmbOperator[size_t(index)]->itemData(op).toInt())].SubGroup;
}

qint32 frmRulesEditor::operatorCode(int index) const
{
    const int op = cmbOperator[size_t(index)]->currentIndex();
    if (op < 0)
        return -1;
    return m_engine.Catalogue()[size_t(cmbOperator[size_t(index)]->itemData(op).toInt())].Value;
}

void frmRulesEditor::operatorChosen(int index)
{
    const size_t i = size_t(index);
    const qint32 kind = operatorKind(index);
    if (kind < 0)
        return;
    // Kinds 0 and 5 share the text box, and kind 3 shows no control at all. BuildTermLine and
    // termChosen rely on this visibility to know where the value is, so it must be right before
    // either runs.
    cmbStyles[i]->setVisible(kind == 1);
    cmbTags[i]->setVisible(kind == 2);
    cmbCopy[i]->setVisible(kind == 4);
    txtValue[i]->setVisible(kind == 0 || kind == 5);
    if (index == 1) {
        const qint32 code = operatorCode(index);
        const bool second = code == kReplace || code == kReplacePattern;
        lblSecondValue->setVisible(second);
        txtValue[2]->setVisible(second);
    }
    EnableButtons();
}

// With | for the separator, a second action may read: And Change F|replace|"a"|with|"b". An
// operator without a value leaves the line ending in a separator. The arrangement must stay one
// that ParseTerm can read back.
QString frmRulesEditor::BuildTermLine(int index, bool first) const
{
    const size_t i = size_t(index);
    QString line = first ? QString() : kAnd;
    line += cmbField[i]->currentText() + nbsp() + cmbOperator[i]->currentText() + nbsp();
    // Visibility as the window sets it, whether or not the window is shown.
    if (!cmbStyles[i]->isHidden())
        line += cmbStyles[i]->currentText();
    else if (!cmbTags[i]->isHidden())
        line += cmbTags[i]->currentText();
    else if (!cmbCopy[i]->isHidden())
        line += cmbCopy[i]->currentText();
    else if (!txtValue[i]->isHidden())
        line += quotedText(txtValue[i]->text());
    if (index == 1 && !txtValue[2]->isHidden())
        line += nbsp() + kWith + nbsp() + quotedText(txtValue[2]->text());
    return line;
}

// Restores the rule that the first line has no "And " and each later one has it. Swapping "If A"
// and "And If B" gives "And If B", "If A", which becomes "If B", "And If A".
void frmRulesEditor::FixAndPrefixes(QStringList& lines)
{
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const bool hasAnd = lines[n].startsWith(kAnd);
        if (n == 0 && hasAnd)
            lines[n].remove(0, kAnd.size());
        else if (n > 0 && !hasAnd)
            lines[n].prepend(kAnd);
    }
}

int frmRulesEditor::selectedRow(int index) const
{
    // The current row alone is no selection: the list makes its first row
    // current when it takes the focus.
    const QList<QListWidgetItem*> items = lstTerms[size_t(index)]->selectedItems();
    return items.isEmpty() ? -1 : lstTerms[size_t(index)]->row(items.first());
}

void frmRulesEditor::showList(int index, int row)
{
    QListWidget* list = lstTerms[size_t(index)];
    {
        // Rebuilding would signal selection changes while the list is half filled. Once it is
        // complete, termChosen is called by hand for a selected row; with -1 the value controls
        // keep what they show.
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(m_engine.Terms(index));
        list->setCurrentRow(row);
        if (row < 0)
            list->clearSelection();
    }
    if (row >= 0)
        termChosen(index);
}

void frmRulesEditor::LoadRulesText(const QString& text)
{
    m_engine.LoadRulesText(text);
    showList(0, -1);
    showList(1, -1);
    EnableButtons();
}

void frmRulesEditor::add(int index)
{
    QStringList& terms = m_engine.Terms(index);
    terms.append(BuildTermLine(index, terms.isEmpty()));
    // The selected row is read before showList clears the list, so the selection survives and the
    // controls are reloaded from that line. The new line at the end is not selected.
    showList(index, selectedRow(index));
    EnableButtons();
}

void frmRulesEditor::update(int index)
{
    const int row = selectedRow(index);
    if (row >= 0) {
        m_engine.Terms(index)[row] = BuildTermLine(index, row == 0);
        const QSignalBlocker block(lstTerms[size_t(index)]);
        // Only this entry's text changes, without a rebuild, so the selection and the controls
        // stay as they are.
        lstTerms[size_t(index)]->item(row)->setText(m_engine.Terms(index)[row]);
    }
    EnableButtons();
}

void frmRulesEditor::remove(int index)
{
    const int row = selectedRow(index);
    if (row >= 0) {
        QStringList& terms = m_engine.Terms(index);
        terms.removeAt(row);
        // When row 0 is removed the next line becomes the first and has to lose its "And ".
        // Removing a later row leaves the first line as it was.
        if (!terms.isEmpty() && terms[0].startsWith(kAnd, Qt::CaseInsensitive))
            terms[0].remove(0, kAnd.size());
        showList(index, -1);
    }
    EnableButtons();
}

void frmRulesEditor::move(int index, int by)
{
    const int row = selectedRow(index);
    QStringList& terms = m_engine.Terms(index);
    const int to = row + by;
    // The row needs its own test: with no selection it is -1, and moving down would give a target
    // of 0, which lies within the list.
    if (row < 0 || to < 0 || to >= terms.size())
        return;
    terms.move(row, to);
    FixAndPrefixes(terms);
    // The selection follows the moved line, so repeated clicks carry it further.
    showList(index, to);
    EnableButtons();
}

void frmRulesEditor::termChosen(int index)
{
    const size_t i = size_t(index);
    const int row = selectedRow(index);
    if (row >= 0 && row < m_engine.Terms(index).size()) {
        const QString line = m_engine.Terms(index)[row];
        const QStringList fields = line.split(QChar(CRulesEngine::kSeparator));
        QString fieldText = fields.value(0).trimmed();
        if (!fieldText.isEmpty()) {
            if (fieldText.startsWith(kAnd, Qt::CaseInsensitive))
                fieldText.remove(0, kAnd.size());
            qint32 group = 0;
            const CRulesEngine::ParsedTerm term = m_engine.ParseTerm(line, group);
            // The order matters: setting the field refills the operators, and setting the operator
            // shows the value control. Only then do the isHidden tests below pick the right
            // control for the value.
            selectText(cmbField[i], fieldText);
            selectText(cmbOperator[i], fields.value(1).trimmed());
            if (!cmbStyles[i]->isHidden())
                selectText(cmbStyles[i], term.Value);
            else if (!cmbTags[i]->isHidden())
                selectText(cmbTags[i], term.Value);
            else if (!cmbCopy[i]->isHidden())
                selectText(cmbCopy[i], term.Value);
            else if (!txtValue[i]->isHidden())
                txtValue[i]->setText(term.Value);
            // Comes after the operator is set, since the second box is shown only for the two
            // replace operators.
            if (index == 1 && !txtValue[2]->isHidden())
                txtValue[2]->setText(term.Replacement);
        }
    }
    EnableButtons();
}

void frmRulesEditor::EnableButtons()
{
    const qsizetype filters = m_engine.Terms(0).size();
    const qsizetype actions = m_engine.Terms(1).size();
    // OK needs at least one filter and one action, as without filters no record would match. A
    // rule set can be saved with only one of the two.
    cmds[1]->setEnabled(filters > 0 && actions > 0);
    cmds[3]->setEnabled(filters > 0 || actions > 0);
    for (int index = 0; index < 2; ++index) {
        const size_t i = size_t(index);
        const int row = selectedRow(index);
        const int count = lstTerms[i]->count();
        const bool selected = row >= 0 && row < count;
        cmdUpdate[i]->setEnabled(selected);
        cmdDelete[i]->setEnabled(selected);
        // The first row cannot move up nor the last one down: with three rows, row 2 fails the
        // test 2 < 3 - 1.
        cmdMoveUp[i]->setEnabled(selected && count > 1 && row > 0);
        cmdMoveDown[i]->setEnabled(selected && row < count - 1);
    }
}

// To be called inside a catch block: it gets no exception as an argument and asks CaughtError for
// the current one.
void frmRulesEditor::reportError()
{
    const ArbouError error = CaughtError::Current(QStringLiteral("[frmRulesEditor]"));
    if (m_showError)
        m_showError(error);
    else
        Module1::ShowErrorMessage(error, 0, this);
}

namespace
{
// Description and pattern are parted by a bar: the extension "abc" gives "Arbo Utility Rule Files
// (*.abc)|*.abc".
QString ruleFilter(const QString& extension)
{
    return QStringLiteral("Arbo Utility Rule Files (*.") + extension + QStringLiteral(")|*.") + extension;
}
} // namespace

void frmRulesEditor::LoadRuleFile()
{
    if (!m_questions)
        return;
    const QString path =
        m_questions
            ->AskOpenFileName(this, QStringLiteral("Choose Rule File"),
                              ruleFilter(m_engine.RuleFileExtension()), m_engine.UserRulesFolder)
            .trimmed();
    // An empty path means that no file was chosen, and the current rules stay untouched.
    if (path.isEmpty())
        return;
    try {
        m_engine.LoadRuleFile(path);
    } catch (...) {
        reportError();
    }
    // Runs after a failed load too, so the lists show what the engine really holds and not the
    // lines from before.
    resetControls();
}

void frmRulesEditor::SaveRuleFile()
{
    if (!m_questions)
        return;
    QString proposed;
    // Only the last suffix is dropped: "my.rules.abc" is proposed as "my.rules". Before any rule
    // file is known the name is empty and the folder alone is proposed.
    if (!m_engine.LastRuleFile.isEmpty())
        proposed = QFileInfo(m_engine.LastRuleFile).completeBaseName();
    const QString initial = m_engine.UserRulesFolder.isEmpty()
                                ? proposed
                                : m_engine.UserRulesFolder + QLatin1Char('/') + proposed;
    const QString path =
        m_questions
            ->AskSaveFileName(this, QStringLiteral("Save Rules As"), ruleFilter(m_engine.RuleFileExtension()),
                              m_engine.RuleFileExtension(), initial)
            .trimmed();
    if (path.isEmpty())
        return;
    try {
        m_engine.SaveRuleFile(path);
    } catch (...) {
        reportError();
    }
}

// Stores the result before the dialog closes, so the caller can read it once ShowModal returns.
// The base class methods are named outright because this class's reject calls closeWith, and
// calling it here would never end.
void frmRulesEditor::closeWith(qint32 result)
{
    m_result = result;
    if (result == OK)
        QDialog::accept();
    else
        QDialog::reject();
}

void frmRulesEditor::reject()
{
    // Esc and the window's close: Cancel.
    closeWith(Cancel);
}

// One hook shared by all editors. While it is set, ShowModal calls it with the editor in place of
// the modal loop, so rules can be edited from code without a user.
std::function<void(frmRulesEditor&)>& frmRulesEditor::ModalHook()
{
    static std::function<void(frmRulesEditor&)> hook;
    return hook;
}

void frmRulesEditor::ShowModal()
{
    if (ModalHook())
        ModalHook()(*this);
    else
        exec();
}

bool frmRulesEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    // Noted for every key press before any key is handled: Shift adds 1, Ctrl 2 and Alt 4, so
    // Shift with Ctrl gives 3.
    ShiftState = (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                 (modifiers & Qt::AltModifier ? 4 : 0);
    if (key->key() == Qt::Key_F1) {
        if (m_showHelp)
            m_showHelp(QStringLiteral("ruleseditornames.htm"));
        // Returning true keeps F1 from the control that has the focus, even when no help is set.
        return true;
    }
    if (key->key() == Qt::Key_A && (modifiers & Qt::ControlModifier)) {
        // Only a focused text line is selected whole; with the focus elsewhere the key goes on to
        // its usual handling.
        if (auto* box = qobject_cast<QLineEdit*>(focusWidget())) {
            box->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
