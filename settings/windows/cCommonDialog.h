#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QDialog;
class QFileDialog;
class QPrinter;
class QWidget;

// The Open, Save As, Color, Font, Print and help dialogs behind one object:
// the caller sets the fields, calls a Show method (modal) and reads the
// results back from the same fields.
//
// Filter: pairs of a description and a pattern, every item separated by "|"
// or ":" ("Rule Files (*.u5rn)|*.u5rn"); a pattern may list several
// wildcards separated by ";". After a successful file dialog Filter holds the
// chosen pair, description and pattern joined by one NUL.
//
// Flags read by the file dialogs: 0x1 read-only, 0x2 prompt before
// overwriting (Save As), 0x4 hide read-only, 0x40 custom template, 0x200
// multiple selection, 0x1000 file must exist (Open). They write the dialog's
// own flags back.
//
// A cancelled dialog empties the file fields; it raises 20001 "User selected
// cancel." only when CancelError is set. Errors carry the executable's name
// followed by ".cCommonDialog" as source.
//
// With HookDialog set the dialogs report to the owner through the signals
// below (InitDialog and DialogClose from every dialog, the others from the
// file dialogs), and ConfirmOK can refuse the chosen name.
//
// Colours are the system's 0x00BBGGRR numbers; 0x800000nn are system colours.
class cCommonDialog : public QObject
{
    Q_OBJECT
  public:
    enum FileFlag : qint32 {
        OFN_READONLY = 0x1,
        OFN_OVERWRITEPROMPT = 0x2,
        OFN_HIDEREADONLY = 0x4,
        OFN_ENABLEHOOK = 0x20,
        OFN_ENABLETEMPLATE = 0x40,
        OFN_ALLOWMULTISELECT = 0x200,
        OFN_FILEMUSTEXIST = 0x1000,
        OFN_EXPLORER = 0x80000,
    };
    static constexpr qint32 ErrCancel = 20001;
    static constexpr qint32 ErrDialogFailureBase = 0x348A;
    static constexpr qint32 ErrInvalidHelpCommand = 13705;

    explicit cCommonDialog(QObject* parent = nullptr);
    ~cCommonDialog() override;

    bool CancelError = false;
    QString Filter;
    qint32 FilterIndex = 1;
    QString FileName;
    qint32 Color = 0;
    qint32 Copies = 0;
    qint32 Flags = 0;
    QString DialogTitle;
    QString DefaultExt;
    qint32 FontColor = 0;
    qint32 FromPage = 0;
    // Owner of every dialog.
    QWidget* hWnd = nullptr;
    qint32 HelpCommand = 0;
    QString HelpContext;
    QString HelpFile;
    QString HelpKey;
    QString InitDir;
    qint32 Max = 0;
    qint32 MaxFileSize = 0;
    qint32 Min = 0;
    // The printer the Print dialog sets up; the object's own when null.
    QPrinter* Object = nullptr;
    bool PrinterDefault = false;
    qint32 ToPage = 0;
    QString FileTitle;
    bool HookDialog = false;
    // No custom dialog templates exist here: a template is never loaded.
    qint32 hInstance = 0;
    qint32 TemplateName = 0;

    // The font of the Font dialog, made on first use.
    QFont& Font();
    void setFont(const QFont& font) { m_font = font; }
    bool FontBold() { return Font().bold(); }
    void setFontBold(bool value) { Font().setBold(value); }
    bool FontItalic() { return Font().italic(); }
    void setFontItalic(bool value) { Font().setItalic(value); }
    bool FontUnderline() { return Font().underline(); }
    void setFontUnderline(bool value) { Font().setUnderline(value); }
    bool FontStrikethru() { return Font().strikeOut(); }
    void setFontStrikethru(bool value) { Font().setStrikeOut(value); }
    QString FontName() { return Font().family(); }
    void setFontName(const QString& name) { Font().setFamily(name); }
    qint32 FontSize();
    void setFontSize(qint32 size) { Font().setPointSize(size); }

    // The 16 custom colours of the Color dialog, filled from the system
    // colours 0 to 15 on first use; other indexes read -1 and are not stored.
    qint32 CustomColor(qint16 i);
    void setCustomColor(qint16 i, qint32 color);

    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowFont();
    void ShowPrinter();
    // Opens HelpFile with its associated program; the commands 0x201 and
    // 0x203 are refused with 13705.
    void ShowHelp();

    // Splits a multiple-selection FileName (folder NUL name NUL name NUL NUL)
    // into the folder and the names (sFiles from index 1; index 0 unused), or
    // a single path at its last separator ("\" or "/").
    void ParseMultiFileName(QString& sDir, QStringList& sFiles, qint32& iFileCount) const;

    // Moves the dialog window to the middle of centreTo (the screen's
    // available area when null), keeping its size.
    void CentreDialog(QWidget* dialog, QWidget* centreTo) const;
    void GetDialogSize(QWidget* dialog, qint32& left, qint32& top, qint32& width, qint32& height) const;

    // The last dialog's result: 1 OK, 0 cancelled; and the extended error
    // code (always 0 here).
    qint32 APIReturn() const { return m_apiReturn; }
    qint32 ExtendedError() const { return m_extendedError; }

    // The filter in the dialog's form: every "|" and ":" a NUL, two NULs
    // appended.
    static QString NulFilter(const QString& filter);
    // The n-th pair (from 1) of a NUL filter, description NUL pattern; ""
    // for empty input or an n outside the pairs.
    static QString GetFilterItem(const QString& nulFilter, qint32 n);
    // The filter's pairs as the file dialog's name filters
    // ("Description (pattern pattern)").
    static QStringList NameFilters(const QString& filter);

  signals:
    void InitDialog(QWidget* dialog);
    void FileChange(QWidget* dialog);
    void FolderChange(QWidget* dialog);
    // Set bCancel to refuse the chosen name and keep the dialog open.
    void ConfirmOK(bool& bCancel);
    void TypeChange(QWidget* dialog);
    void DialogClose();

  private:
    friend class HookedFileDialog;
    bool runFileDialog(bool save, qint32 dialogFlags, int bufferLength);
    void connectHook(QFileDialog* dialog);
    void hookDialog(QDialog* dialog);
    void RaiseDialogError();
    [[noreturn]] void raise(qint32 number, const QString& description) const;
    QString errorSource() const;
    void initCustomColors();

    std::optional<QFont> m_font;
    std::unique_ptr<QPrinter> m_ownPrinter;
    std::array<qint32, 16> m_customColors{};
    bool m_customColorsSet = false;
    bool m_isFileDialog = false;
    qint32 m_apiReturn = 0;
    qint32 m_extendedError = 0;
};
