#include "settings/windows/cCommonDialog.h"

#include "core/ArbouError.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>

#include <cmath>

namespace
{

constexpr int kPathBuffer = 260;
constexpr int kMultiSelectBuffer = 8192;
constexpr qint32 kSystemColourFlag = qint32(0x80000000u);

// The classic system colours 0 to 15 (scroll bar to button text), the
// custom colours' first contents.
constexpr std::array<qint32, 16> kSystemColours{
    0xC8C8C8, 0xA56E3A, 0xD1B499, 0x808080, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
};

QColor toQColor(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

qint32 fromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// The RGB value of a colour number: a system colour through its index, any
// other valid number as it is; -1 when it cannot be translated.
qint32 translateColor(qint32 color)
{
    if ((color & kSystemColourFlag) != 0) {
        const qint32 index = color & 0xFF;
        if ((color & 0x7FFFFF00) != 0 || index >= qint32(kSystemColours.size()))
            return -1;
        return kSystemColours[std::size_t(index)];
    }
    return (color & 0xFF000000) == 0 ? color : -1;
}

} // namespace

// The file dialog of a hooked cCommonDialog: the owner's ConfirmOK may refuse
// the chosen name.
class HookedFileDialog : public QFileDialog
{
  public:
    HookedFileDialog(cCommonDialog* owner, QWidget* parent) : QFileDialog(parent), m_owner(owner) {}

    void accept() override
    {
        if (isFinalChoice()) {
            bool cancel = false;
            emit m_owner->ConfirmOK(cancel);
            if (cancel)
                return;
        }
        QFileDialog::accept();
    }

  private:
    // Only a choice the dialog itself will take asks the owner: a folder's
    // name opens that folder, and a missing file where one must exist is
    // refused by the dialog before anyone is asked.
    bool isFinalChoice() const
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return false;
        const bool mustExist = fileMode() == ExistingFile || fileMode() == ExistingFiles;
        for (const QString& file : files) {
            const QFileInfo info(file);
            if (info.isDir() || (mustExist && !info.exists()))
                return false;
        }
        return true;
    }

    cCommonDialog* m_owner;
};

cCommonDialog::cCommonDialog(QObject* parent) : QObject(parent) {}

cCommonDialog::~cCommonDialog() = default;

QFont& cCommonDialog::Font()
{
    if (!m_font)
        m_font.emplace(QApplication::font());
    return *m_font;
}

qint32 cCommonDialog::FontSize()
{
    return qint32(std::lround(Font().pointSizeF()));
}

void cCommonDialog::initCustomColors()
{
    m_customColors = kSystemColours;
    m_customColorsSet = true;
}

qint32 cCommonDialog::CustomColor(qint16 i)
{
    if (!m_customColorsSet)
        initCustomColors();
    if (i < 0 || i >= qint16(m_customColors.size()))
        return -1;
    return m_customColors[std::size_t(i)];
}

void cCommonDialog::setCustomColor(qint16 i, qint32 color)
{
    if (!m_customColorsSet)
        initCustomColors();
    if (i >= 0 && i < qint16(m_customColors.size()))
        m_customColors[std::size_t(i)] = color;
}

QString cCommonDialog::NulFilter(const QString& filter)
{
    QString text = filter;
    text.replace(QLatin1Char('|'), QChar(0));
    text.replace(QLatin1Char(':'), QChar(0));
    return text + QChar(0) + QChar(0);
}

QString cCommonDialog::GetFilterItem(const QString& nulFilter, qint32 n)
{
    if (nulFilter.isEmpty() || n < 1)
        return QString();
    qsizetype start = 0;
    for (qint32 pair = 1; start < nulFilter.size(); ++pair) {
        const qsizetype firstNul = nulFilter.indexOf(QChar(0), start);
        if (firstNul < 0)
            return QString();
        const qsizetype secondNul = nulFilter.indexOf(QChar(0), firstNul + 1);
        if (secondNul < 0)
            return QString();
        if (pair == n)
            return nulFilter.mid(start, secondNul - start);
        start = secondNul + 1;
        if (start < nulFilter.size() && nulFilter.at(start) == QChar(0))
            return QString(); // the double NUL ends the list
    }
    return QString();
}

namespace
{
// The wildcards of a pattern list ("*.htm;*.html;"), blank-separated,
// without the empty entries a leading, doubled or closing ";" leaves.
QString wildcardList(const QString& patterns)
{
    static const QRegularExpression separators(QStringLiteral("[; ]+"));
    return patterns.split(separators, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}
} // namespace

QStringList cCommonDialog::NameFilters(const QString& filter)
{
    QStringList items = NulFilter(filter).split(QChar(0));
    while (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    QStringList filters;
    for (qsizetype i = 0; i < items.size(); i += 2) {
        const QString pattern = i + 1 < items.size() ? items.at(i + 1) : QStringLiteral("*");
        // The dialog reads the wildcards from the parentheses at the end,
        // separated by blanks. A list that ends in ";" (as most of ours do)
        // has nothing after it: no blank is shown for it.
        const QString wildcards = wildcardList(pattern);
        const QString listed =
            QStringLiteral("(") + (wildcards.isEmpty() ? QStringLiteral("*") : wildcards) + QLatin1Char(')');
        QString description = items.at(i);
        // A description that shows its pattern already ("Rule Files
        // (*.u5rn)") shows it once: the dialog's copy takes its place.
        const QString trimmed = description.trimmed();
        const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
        if (trimmed.endsWith(QLatin1Char(')')) && open >= 0 &&
            QString::compare(QStringLiteral("(") + wildcardList(trimmed.mid(open + 1).chopped(1)) +
                                 QLatin1Char(')'),
                             listed, Qt::CaseInsensitive) == 0)
            description = trimmed.left(open).trimmed();
        filters << description + QLatin1Char(' ') + listed;
    }
    return filters;
}

QString cCommonDialog::errorSource() const
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".cCommonDialog");
}

void cCommonDialog::raise(qint32 number, const QString& description) const
{
    throw ArbouError(number, errorSource(), description);
}

void cCommonDialog::RaiseDialogError()
{
    if (m_apiReturn != 0)
        raise(m_extendedError | ErrDialogFailureBase, QString());
    if (CancelError)
        raise(ErrCancel, QStringLiteral("User selected cancel."));
}

void cCommonDialog::hookDialog(QDialog* dialog)
{
    if (!HookDialog)
        return;
    connect(dialog, &QDialog::finished, this, [this] { emit DialogClose(); });
    emit InitDialog(dialog);
}

void cCommonDialog::connectHook(QFileDialog* dialog)
{
    connect(dialog, &QFileDialog::currentChanged, this, [this, dialog] { emit FileChange(dialog); });
    connect(dialog, &QFileDialog::directoryEntered, this, [this, dialog] { emit FolderChange(dialog); });
    connect(dialog, &QFileDialog::filterSelected, this, [this, dialog] { emit TypeChange(dialog); });
    connect(dialog, &QFileDialog::finished, this, [this] { emit DialogClose(); });
}

bool cCommonDialog::runFileDialog(bool save, qint32 dialogFlags, int bufferLength)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    const bool multiSelect = (dialogFlags & OFN_ALLOWMULTISELECT) != 0;

    std::unique_ptr<QFileDialog> dialog;
    if (HookDialog) {
        dialog = std::make_unique<HookedFileDialog>(this, hWnd);
        // The platform's own dialog cannot refuse a name on our behalf.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialogFlags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    } else {
        dialog = std::make_unique<QFileDialog>(hWnd);
    }
    if (!DialogTitle.isEmpty())
        dialog->setWindowTitle(DialogTitle);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog->setFileMode(QFileDialog::AnyFile);
    else if (multiSelect)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else
        dialog->setFileMode((dialogFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(dialogFlags & OFN_OVERWRITEPROMPT));
    if (!DefaultExt.isEmpty())
        dialog->setDefaultSuffix(DefaultExt);
    const QString initDir = QString(InitDir).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!initDir.isEmpty())
        dialog->setDirectory(initDir);
    const QStringList nameFilters = NameFilters(Filter);
    if (!nameFilters.isEmpty()) {
        dialog->setNameFilters(nameFilters);
        if (FilterIndex >= 1 && FilterIndex <= nameFilters.size())
            dialog->selectNameFilter(nameFilters.at(FilterIndex - 1));
    }
    const QString initialName = QString(FileName).remove(QChar(0));
    if (!initialName.isEmpty())
        dialog->selectFile(initialName);
    if (HookDialog) {
        connectHook(dialog.get());
        emit InitDialog(dialog.get());
    }

    const auto cancelled = [&] {
        FileName.clear();
        FileTitle.clear();
        Flags = 0;
        FilterIndex = save ? 0 : -1;
        Filter.clear();
        return false;
    };
    const bool accepted = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (!accepted)
        return cancelled();

    const QStringList chosen = dialog->selectedFiles();
    if (multiSelect) {
        // The explorer-style result: the folder, then the names, each
        // followed by a NUL; a single choice is its whole path.
        QString result;
        if (chosen.size() == 1) {
            result = chosen.first();
        } else {
            result = QFileInfo(chosen.first()).absolutePath();
            for (const QString& path : chosen)
                result += QChar(0) + QFileInfo(path).fileName();
        }
        // A choice that does not fit the buffer with its closing NULs fails
        // as the platform's dialog fails: cut off, the last name would be
        // wrong and the rest lost.
        if (result.size() + 2 > bufferLength)
            return cancelled();
        m_apiReturn = 1;
        FileName = result.leftJustified(bufferLength, QChar(0));
    } else {
        m_apiReturn = 1;
        FileName = chosen.first();
        FileTitle = QFileInfo(FileName).fileName();
    }
    Flags = dialogFlags;
    if (!nameFilters.isEmpty()) {
        const qsizetype selected = nameFilters.indexOf(dialog->selectedNameFilter());
        FilterIndex = selected >= 0 ? qint32(selected) + 1 : 1;
        Filter = GetFilterItem(NulFilter(Filter), FilterIndex);
    }
    return true;
}

void cCommonDialog::ShowOpen()
{
    const bool multiSelect = (Flags & OFN_ALLOWMULTISELECT) != 0;
    const int bufferLength = multiSelect ? kMultiSelectBuffer : kPathBuffer;
    if (FileName.size() > bufferLength || FileTitle.size() > bufferLength)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall, errorSource());

    m_isFileDialog = true;
    if ((Flags & OFN_ENABLETEMPLATE) && hInstance < 1)
        Flags &= ~OFN_ENABLETEMPLATE;
    if (FilterIndex == 0)
        FilterIndex = 1;

    qint32 dialogFlags = 0;
    if (Flags & OFN_READONLY)
        dialogFlags |= OFN_READONLY;
    if (Flags & OFN_HIDEREADONLY)
        dialogFlags |= OFN_HIDEREADONLY;
    if (Flags & OFN_FILEMUSTEXIST)
        dialogFlags |= OFN_FILEMUSTEXIST;
    if (multiSelect)
        dialogFlags |= OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    if (Flags & OFN_ENABLETEMPLATE)
        dialogFlags |= OFN_ENABLETEMPLATE;
    if (!runFileDialog(false, dialogFlags, bufferLength))
        RaiseDialogError();
}

void cCommonDialog::ShowSave()
{
    if (FileName.size() > kPathBuffer || FileTitle.size() > kPathBuffer)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall, errorSource());

    m_isFileDialog = true;
    if ((Flags & OFN_ENABLETEMPLATE) && hInstance < 1)
        Flags &= ~OFN_ENABLETEMPLATE;
    if (FilterIndex == 0)
        FilterIndex = 1;

    qint32 dialogFlags = OFN_HIDEREADONLY;
    if (Flags & OFN_OVERWRITEPROMPT)
        dialogFlags |= OFN_OVERWRITEPROMPT;
    if (Flags & OFN_ENABLETEMPLATE)
        dialogFlags |= OFN_ENABLETEMPLATE;
    if (!runFileDialog(true, dialogFlags, kPathBuffer))
        RaiseDialogError();
}

void cCommonDialog::ShowColor()
{
    m_isFileDialog = false;
    m_apiReturn = 0;
    m_extendedError = 0;
    const qint32 initial = translateColor(Color);
    if (!m_customColorsSet)
        initCustomColors();
    for (std::size_t i = 0; i < m_customColors.size(); ++i)
        QColorDialog::setCustomColor(int(i), toQColor(m_customColors[i]));

    QColorDialog dialog(initial >= 0 ? toQColor(initial) : QColor(Qt::black), hWnd);
    hookDialog(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        m_apiReturn = 1;
        Color = fromQColor(dialog.selectedColor());
        for (std::size_t i = 0; i < m_customColors.size(); ++i)
            m_customColors[i] = fromQColor(QColorDialog::customColor(int(i)));
        return;
    }
    RaiseDialogError();
}

void cCommonDialog::ShowFont()
{
    constexpr qint32 CF_SCREENFONTS = 0x1;
    constexpr qint32 CF_PRINTERFONTS = 0x2;
    constexpr qint32 CF_ENABLEHOOK = 0x8;
    constexpr qint32 CF_INITTOLOGFONTSTRUCT = 0x40;
    constexpr qint32 CF_EFFECTS = 0x100;
    constexpr qint32 CF_LIMITSIZE = 0x2000;
    constexpr qint32 kClearedBits = 0x218;

    m_isFileDialog = false;
    m_apiReturn = 0;
    m_extendedError = 0;
    if (!(Flags & CF_PRINTERFONTS))
        Flags |= CF_SCREENFONTS;
    if (FontColor != 0)
        Flags |= CF_EFFECTS;
    if (Min != 0 || Max != 0)
        Flags |= CF_LIMITSIZE;
    Flags = (Flags & ~kClearedBits) | CF_INITTOLOGFONTSTRUCT;

    QFontDialog dialog(Font(), hWnd);
    hookDialog(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        m_apiReturn = 1;
        Font() = dialog.selectedFont();
        // The dialog's flags come back, the hook's among them.
        if (HookDialog)
            Flags |= CF_ENABLEHOOK;
        return;
    }
    RaiseDialogError();
}

void cCommonDialog::ShowPrinter()
{
    constexpr qint32 PD_SELECTION = 0x1;
    constexpr qint32 PD_PAGENUMS = 0x2;
    constexpr qint32 PD_NOSELECTION = 0x4;
    constexpr qint32 PD_COLLATE = 0x10;
    constexpr qint32 PD_PRINTTOFILE = 0x20;
    constexpr qint32 PD_DISABLEPRINTTOFILE = 0x80000;
    constexpr qint32 PD_HIDEPRINTTOFILE = 0x100000;
    constexpr qint32 kMinPage = 1;
    constexpr qint32 kMaxPage = 65535;

    m_isFileDialog = false;
    // The pages and copies cross as 16-bit numbers.
    const auto outside16Bits = [](qint32 value) { return value < -32768 || value > 32767; };
    if (outside16Bits(FromPage) || outside16Bits(ToPage) || outside16Bits(Copies))
        RunTimeError::raise(RunTimeError::Overflow, errorSource());
    m_apiReturn = 0;
    m_extendedError = 0;

    QPrinter* printer = Object;
    if (!printer) {
        if (!m_ownPrinter)
            m_ownPrinter = std::make_unique<QPrinter>();
        printer = m_ownPrinter.get();
    }
    if (Copies > 0)
        printer->setCopyCount(Copies);
    printer->setCollateCopies((Flags & PD_COLLATE) != 0);
    if (FromPage > 0 && ToPage >= FromPage)
        printer->setFromTo(FromPage, ToPage);

    QPrintDialog dialog(printer, hWnd);
    dialog.setMinMax(kMinPage, kMaxPage);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, (Flags & PD_PAGENUMS) != 0);
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(Flags & PD_NOSELECTION));
    // Printing to a file cannot be offered and then disabled: it is not offered.
    options.setFlag(QAbstractPrintDialog::PrintToFile,
                    !(Flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)));
    options.setFlag(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOptions(options);
    // The range bits of Flags pick the range the dialog opens on; a reused
    // printer's own range does not.
    if (Flags & PD_PAGENUMS)
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    else if ((Flags & PD_SELECTION) && !(Flags & PD_NOSELECTION))
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    else
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    hookDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted) {
        RaiseDialogError();
        return;
    }
    m_apiReturn = 1;
    Copies = printer->copyCount();
    // Outside a page range the page boxes keep what they were given.
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        FromPage = printer->fromPage();
        ToPage = printer->toPage();
    }
    Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
    if (dialog.printRange() == QAbstractPrintDialog::Selection)
        Flags |= PD_SELECTION;
    else if (dialog.printRange() == QAbstractPrintDialog::PageRange)
        Flags |= PD_PAGENUMS;
    if (printer->collateCopies())
        Flags |= PD_COLLATE;
    if (!printer->outputFileName().isEmpty())
        Flags |= PD_PRINTTOFILE;
}

void cCommonDialog::ShowHelp()
{
    constexpr qint32 HELP_SETWINPOS = 0x203;
    constexpr qint32 HELP_SETPOPUP_POS = 0x201;
    m_isFileDialog = false;
    if (HelpCommand == HELP_SETPOPUP_POS || HelpCommand == HELP_SETWINPOS)
        raise(ErrInvalidHelpCommand, QStringLiteral("Invalid WinHelp Command Passed to ShowHelp function."));
    // No help engine here: the help file opens with its own program.
    const QString path = QString(HelpFile).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo::exists(path))
        raise(RunTimeError::FileNotFound, RunTimeError::description(RunTimeError::FileNotFound));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        raise(RunTimeError::PathFileAccessError,
              RunTimeError::description(RunTimeError::PathFileAccessError));
}

void cCommonDialog::ParseMultiFileName(QString& sDir, QStringList& sFiles, qint32& iFileCount) const
{
    const QString pair(2, QChar(0));
    const qsizetype end = FileName.indexOf(pair);
    if (end >= 0) {
        // As the run time splits: empty text has no pieces at all.
        const QString names = FileName.left(end);
        if (names.isEmpty())
            return;
        // The names are kept from index 1 to the count, which a negative
        // count cannot bound.
        if (iFileCount < 0)
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange, errorSource());
        const QStringList pieces = names.split(QChar(0));
        if (sFiles.isEmpty())
            sFiles.append(QString()); // index 0 is unused
        sFiles.resize(iFileCount + 1);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const bool last = i == pieces.size() - 1;
            if (!last && sDir.isEmpty()) {
                sDir = pieces.at(i);
                continue;
            }
            ++iFileCount;
            sFiles.append(pieces.at(i));
        }
        return;
    }
    iFileCount = 1;
    sFiles = QStringList{QString(), QString()};
    const qsizetype separator =
        std::max(FileName.lastIndexOf(QLatin1Char('\\')), FileName.lastIndexOf(QLatin1Char('/')));
    // Position 2 or later, counted from 1: not the first character.
    if (separator >= 1) {
        sDir = FileName.left(separator);
        sFiles[1] = FileName.mid(separator + 1);
    } else {
        sDir.clear();
        sFiles[1] = FileName;
    }
}

void cCommonDialog::CentreDialog(QWidget* dialog, QWidget* centreTo) const
{
    if (!dialog)
        return;
    QWidget* window = dialog->window();
    QRect target;
    if (centreTo)
        target = centreTo->isWindow() ? centreTo->frameGeometry()
                                      : QRect(centreTo->mapToGlobal(QPoint(0, 0)), centreTo->size());
    else if (const QScreen* screen = window->screen())
        target = screen->availableGeometry();
    // The edges past the rectangle, as the window system counts them.
    if (target.x() + target.width() <= 0 || target.y() + target.height() <= 0)
        return;
    const QRect frame = window->frameGeometry();
    window->move(target.left() + (target.width() - frame.width()) / 2,
                 target.top() + (target.height() - frame.height()) / 2);
}

void cCommonDialog::GetDialogSize(QWidget* dialog, qint32& left, qint32& top, qint32& width,
                                  qint32& height) const
{
    if (!dialog) {
        left = top = width = height = 0;
        return;
    }
    const QRect frame = dialog->window()->frameGeometry();
    left = frame.left();
    top = frame.top();
    width = frame.width();
    height = frame.height();
}
