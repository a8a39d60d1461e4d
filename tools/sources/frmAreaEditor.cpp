/*
 * Lets the user draw, move, size and delete the rectangles of one picture's image map in a modal
 * window. SetPicture gives the map the picture size, so it belongs before LoadMapHTML, AddArea and
 * ShowModal. Mouse signals from the picture widget build up m_dragRect, and only the release hands
 * it to the map, through AddArea or commitSelected; arrow keys go straight to commitSelected.
 * selectArea keeps the selected index, the handles and the picture's highlight in step. m_changed
 * decides whether reject asks before closing, and the result code tells the caller whether the
 * text from MapHTML is to be kept.
 */
#include "tools/sources/frmAreaEditor.h"

#include "core/ArbouError.h"
#include "settings/SettingsRegistryLayout.h"
#include "settings/windows/CSizeAndPosition.h"
#include "settings/windows/IUserQuestions.h"
#include "settings/windows/Module1Boxes.h"
#include "tools/sources/AreaPicture.h"
#include "tools/sources/IAreaDialogFactory.h"
#include "tools/sources/IAreaPropertiesDialog.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace
{

const QString kSource = QStringLiteral("frmAreaEditor.SetPicture");
const QString kHelpPage = QStringLiteral("areaeditor.htm");
// The design size, 441 x 423 pixels at 96 dpi.
constexpr float kDesignWidth = 6615;
// Both sizes are in twips, 15 to a pixel at 96 dpi: 441 * 15 = 6615 and 423 * 15 = 6345.
constexpr float kDesignHeight = 6345;

// The constructor and the destructor both take the key from here, so the placement is read back
// from where it was saved.
QString placementKey()
{
    return SettingsRegistryLayout::ProgramKey + QLatin1Char('\\') +
           SettingsRegistryLayout::AreaEditorWindowKey;
}

// Mouse positions to whole pixels, halves to even.
qint32 pixel(qreal value)
{
    // nearbyint follows the current rounding mode, which is to nearest even unless something
    // changes it: 2.5 gives 2 and 3.5 gives 4.
    return qint32(std::nearbyint(value));
}

// Handles whose numbers add up to 7 lie opposite each other and share a cursor: 0 and 7 on one
// diagonal, 2 and 5 on the other, 1 and 6 above and below.
Qt::CursorShape handleCursor(int handle)
{
    switch (handle) {
    case 0:
    case 7:
        return Qt::SizeFDiagCursor;
    case 1:
    case 6:
        return Qt::SizeVerCursor;
    case 2:
    case 5:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

// Collects what the image decoders report of data that ends too early
// while one picture is read (the JPEG decoder warns "Premature end of JPEG
// file" and goes on); other warnings (a colour profile the decoder does
// not like) pass on as before. Only the user-interface thread reads
// pictures, so the handler is taken for that moment alone.
class DecoderWarnings
{
  public:
    // Qt calls the handler as a plain function without an object, so current() tells it which
    // collector is at work. There is one such slot, so only one collector may exist at a time.
    DecoderWarnings() : m_previous(qInstallMessageHandler(&DecoderWarnings::collect)) { current() = this; }
    // Runs on every way out of the scope, an exception included, so the earlier handler always
    // comes back.
    ~DecoderWarnings()
    {
        current() = nullptr;
        qInstallMessageHandler(m_previous);
    }
    // A copy would put the earlier handler back a second time, possibly over a newer one.
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    QString text() const { return m_lines.join(QStringLiteral("; ")); }

  private:
    static DecoderWarnings*& current()
    {
        static DecoderWarnings* collecting = nullptr;
        return collecting;
    }
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        DecoderWarnings* self = current();
        // A matching warning is kept and goes no further. Debug, info and fatal messages are
        // passed on even when their words match.
        if (self && (type == QtWarningMsg || type == QtCriticalMsg) && endsEarly(message)) {
            self->m_lines << message.trimmed();
            return;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    static bool endsEarly(const QString& message)
    {
        // Looks for fragments in any letter case, so "Premature end of JPEG file" is caught by
        // "premature end".
        for (const char* words : {"premature end", "unexpected end", "truncated", "not enough data"})
            if (message.contains(QLatin1String(words), Qt::CaseInsensitive))
                return true;
        return false;
    }

    QtMessageHandler m_previous;
    QStringList m_lines;
};

// For an uncompressed Windows bitmap, why its file is shorter than its
// header's rows need ("" when it is not, or is no such bitmap).
QString bitmapShortfall(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // 34 bytes reach to the end of the compression field at offset 30, the last field needed. The
    // short 12-byte header is complete after 14 + 12 = 26 bytes, hence the lower limit below.
    const QByteArray head = file.read(34);
    if (head.size() < 26 || !head.startsWith("BM"))
        return QString();
    // Bitmap headers store the low byte first: the bytes 0x36 0x04 give 0x0436, or 1078. The cast
    // to quint8 keeps bytes above 127 from turning negative.
    const auto u16 = [&head](int at) {
        return quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8;
    };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const qint64 dataStart = u32(10);
    const quint32 headerSize = u32(14);
    qint64 width = 0;
    qint64 height = 0;
    qint64 bits = 0;
    if (headerSize == 12) { // OS/2 1.x: 16-bit sizes, never compressed
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (headerSize >= 40 && head.size() >= 34) {
        const quint32 compression = u32(30);
        if (compression != 0 && compression != 3) // run-length: its own ends
            return QString();
        // The sizes are signed in this header. A negative height means the rows run from top to
        // bottom, so only its absolute value counts for the file size.
        width = qint32(u32(18));
        height = qint32(u32(22));
        bits = u16(28);
    } else {
        return QString();
    }
    // Without a positive width, some rows and a plain bit count there is no row size to work out,
    // so the file is not judged.
    if (width <= 0 || height == 0 || bits <= 0 || bits > 32)
        return QString();
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // is 8, and 8 * 4 is 32 bytes. With the pixels starting at byte 54, five such rows need 54 +
    // 160 = 214 bytes.
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    const qint64 needed = dataStart + rowBytes * (height < 0 ? -height : height);
    if (file.size() >= needed)
        return QString();
    return QStringLiteral("its rows need %1 bytes, the file has %2 (it ends too early)")
        .arg(needed)
        .arg(file.size());
}

} // namespace

// The questions and dialogs objects are held by reference and must outlive the window. showHelp
// may be empty; F1 is then used up without effect.
frmAreaEditor::frmAreaEditor(IUserQuestions& questions, IAreaDialogFactory& dialogs,
                             std::function<void(const QString&)> showHelp, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_questions(questions), m_dialogs(dialogs), m_showHelp(std::move(showHelp))
{
    setObjectName(QStringLiteral("frmAreaEditor"));
    setWindowTitle(QStringLiteral("Image Map Editor"));
    setSizeGripEnabled(false);

    picViewport = new QWidget(this);
    picViewport->setObjectName(QStringLiteral("picViewport"));
    picViewport->setBackgroundRole(QPalette::Base);
    picViewport->setAutoFillBackground(true);
    // The filter sees the viewport's own resizes, which is when the scroll ranges have to be
    // worked out again.
    picViewport->installEventFilter(this);
    // As a child of the viewport the picture is clipped to it, and scrolling is done by moving it
    // about inside.
    picExhibit = new AreaPicture(m_map, m_handles, picViewport);
    picExhibit->installEventFilter(this);

    scrollV = new QScrollBar(Qt::Vertical, this);
    scrollV->setObjectName(QStringLiteral("scrollV"));
    scrollH = new QScrollBar(Qt::Horizontal, this);
    scrollH->setObjectName(QStringLiteral("scrollH"));
    for (QScrollBar* bar : {scrollV, scrollH}) {
        // Bars without focus leave the arrow keys to the selected area; the filter catches those
        // that reach a bar all the same.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->installEventFilter(this);
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
    // The picture moves against the bar: a value of 30 puts its left edge at x = -30. The other
    // coordinate is left as it is.
    connect(scrollH, &QScrollBar::valueChanged, this,
            [this](int value) { picExhibit->move(-value, picExhibit->y()); });
    connect(scrollV, &QScrollBar::valueChanged, this,
            [this](int value) { picExhibit->move(picExhibit->x(), -value); });

    auto* body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(picViewport, 0, 0);
    body->addWidget(scrollV, 0, 1);
    body->addWidget(scrollH, 1, 0);

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    m_status = new QLabel(sb);
    m_status->setObjectName(QStringLiteral("sbText"));
    sb->addWidget(m_status, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates menuBar, so it has to run before the layout is given the menu bar.
    buildMenus();
    layout->setMenuBar(menuBar);
    layout->addLayout(body, 1);
    layout->addWidget(sb);

    connect(picExhibit, &AreaPicture::pressed, this, &frmAreaEditor::mousePressed);
    connect(picExhibit, &AreaPicture::moved, this, &frmAreaEditor::mouseMoved);
    connect(picExhibit, &AreaPicture::released, this, [this] { mouseReleased(); });
    connect(picExhibit, &AreaPicture::doubleClicked, this, [this] { editProperties(); });
    // Focus given to the dialog goes to the picture, whose key presses pass through eventFilter.
    setFocusProxy(picExhibit);

    try {
        CSizeAndPosition placement;
        placement.RegKey = placementKey();
        placement.DefaultWidth = kDesignWidth;
        placement.DefaultHeight = kDesignHeight;
        placement.RestoreWindow(this, true);
    } catch (const ArbouError&) {
        // Unreadable settings leave the window at its design size.
        resize(441, 423);
    }
}

frmAreaEditor::~frmAreaEditor()
{
    // A window that was never shown has no placement of the user's, so the stored one is left
    // alone.
    if (!m_shown)
        return;
    // An exception that leaves a destructor ends the program, so an ArbouError from the settings
    // has to stop here.
    try {
        CSizeAndPosition placement;
        placement.RegKey = placementKey();
        placement.SavePosition(this);
    } catch (const ArbouError&) {
        // The placement is a convenience; closing goes on.
    }
}

void frmAreaEditor::buildMenus()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    // The doubled ampersand shows as a single one; the one before the S marks the access key.
    itmSave = mnuFile->addAction(QStringLiteral("&Save Image Map && Close"),
                                 QKeySequence(Qt::CTRL | Qt::Key_S), this, &frmAreaEditor::saveAndClose);
    itmShowHTML = mnuFile->addAction(QStringLiteral("Show &HTML"), QKeySequence(Qt::Key_F7), this,
                                     &frmAreaEditor::showHTML);
    mnuFile->addSeparator();
    itmCancel = mnuFile->addAction(QStringLiteral("&Cancel"), this, &frmAreaEditor::cancelAndClose);

    mnuAreas = menuBar->addMenu(QStringLiteral("&Areas"));
    itmDelete = mnuAreas->addAction(QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete), this,
                                    &frmAreaEditor::deleteArea);
    itmEditProperties =
        mnuAreas->addAction(QStringLiteral("&Edit Properties"), this, &frmAreaEditor::editProperties);
    // The items, and with them the Del shortcut, keep the state they were
    // given when the menu last opened.
    connect(mnuAreas, &QMenu::aboutToShow, this, [this] {
        itmDelete->setEnabled(m_selected >= 0);
        itmEditProperties->setEnabled(m_selected >= 0);
    });
    // The shortcuts work whichever widget of this window has the focus, but not from other
    // windows.
    for (QAction* item : {itmSave, itmShowHTML, itmCancel, itmDelete, itmEditProperties})
        item->setShortcutContext(Qt::WindowShortcut);
}

bool frmAreaEditor::SetPicture(const QString& path)
{
    // The pixels are decoded here: a picture whose header reads but whose
    // data does not (a file cut off before its image data) is refused with
    // the decoder's reason, not edited on an empty canvas.
    QString damage;
    QImage image;
    QImageReader reader(path);
    {
        // The block ends the collecting before any question is asked. The text has to be fetched
        // inside it, because it goes with the collector.
        DecoderWarnings warnings;
        image = reader.read();
        damage = warnings.text();
    }
    // An unreadable picture throws; False is kept for the case where the user declines to open a
    // damaged one.
    if (image.isNull())
        throw ArbouError(-1, kSource, reader.errorString() + QStringLiteral(" loading ") + path);
    // A picture cut off inside its pixels decodes without an error: the
    // missing part comes out grey (JPEG, whose decoder says so) or as
    // whatever the buffer held (BMP, whose decoder says nothing).
    if (damage.isEmpty())
        damage = bitmapShortfall(path);
    if (!damage.isEmpty() &&
        m_questions.AskYesNo(this,
                             QStringLiteral("The picture ") + QDir::toNativeSeparators(path) +
                                 QStringLiteral(" is damaged: ") + damage +
                                 QStringLiteral("\r\n\r\nOnly the part before the damage can be shown; the "
                                                "rest would be grey or wrong. Open it anyway?"),
                             Module1::ProgramTitle()) != IUserQuestions::Yes)
        return false;
    // Nothing of the editor has been altered up to here, so a refused or unreadable picture leaves
    // the earlier one in place. layoutViewport reads the size from the picture widget and
    // therefore comes after its SetPicture.
    m_map.SetPictureSize(image.width(), image.height());
    picExhibit->SetPicture(image);
    layoutViewport();
    setStatus(path + QStringLiteral(", ") + QString::number(image.width()) + QLatin1Char('x') +
              QString::number(image.height()));
    return true;
}

void frmAreaEditor::LoadMapHTML(const QString& text)
{
    // With at least one area loaded the last one becomes the selected one; otherwise the selection
    // is not touched.
    if (m_map.LoadMapHTML(text) > 0)
        selectArea(m_map.AreaCount() - 1);
    picExhibit->update();
    // Selecting an area above marks the map as changed through refresh. Loading is no edit, so the
    // mark is taken back, and this must stay after the selection.
    m_changed = false;
}

void frmAreaEditor::ShowModal()
{
    exec();
}

void frmAreaEditor::showEvent(QShowEvent* event)
{
    m_shown = true;
    QDialog::showEvent(event);
}

bool frmAreaEditor::AddArea(qint32 left, qint32 top, qint32 right, qint32 bottom)
{
    // The map decides whether the rectangle is acceptable. After a refusal the selection is still
    // what it was before the call.
    if (!m_map.AddArea(AreaRect{left, top, right, bottom})) {
        setStatus(QString());
        return false;
    }
    // The new area stands at the end of the list, so the last index is its index.
    selectArea(m_map.AreaCount() - 1);
    m_changed = true;
    return true;
}

QString frmAreaEditor::StatusText() const
{
    return m_status->text();
}

void frmAreaEditor::setStatus(const QString& text)
{
    m_status->setText(text);
}

void frmAreaEditor::showCoordinates(const AreaRect& r)
{
    setStatus(QStringLiteral("COORDS=%1, %2, %3, %4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom));
}

// Window layout and scrolling ------------------------------------------------

void frmAreaEditor::layoutViewport()
{
    const QSize picture = picExhibit->Picture().size();
    const QSize view = picViewport->size();
    // The spare size is the part that does not fit: a picture 800 wide in a viewport 441 wide
    // gives a range of 0 to 359. A picture that fits gives 0, and its bar is disabled below.
    const int spareWidth = std::max(0, picture.width() - view.width());
    const int spareHeight = std::max(0, picture.height() - view.height());
    scrollH->setRange(0, spareWidth);
    scrollV->setRange(0, spareHeight);
    scrollH->setPageStep(std::max(1, view.width() / 2));
    scrollV->setPageStep(std::max(1, view.height() / 2));
    scrollH->setSingleStep(1);
    scrollV->setSingleStep(1);
    scrollH->setEnabled(picture.width() > view.width());
    scrollV->setEnabled(picture.height() > view.height());
    // setRange has pulled the scroll values into the new ranges. Moving the picture here puts it
    // in the right place even when no value changed and no signal came.
    picExhibit->move(-scrollH->value(), -scrollV->value());
}

bool frmAreaEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A minimized window is skipped, so that its size does not upset the ranges and the scroll
    // position.
    if (watched == picViewport && event->type() == QEvent::Resize && !isMinimized())
        layoutViewport();
    // Keys sent to the picture, the viewport or a scroll bar are taken before that widget sees
    // them. True stops the event there, so a bar does not scroll as well.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            if (m_showHelp)
                m_showHelp(kHelpPage);
            return true;
        }
        if (arrowKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAreaEditor::keyPressEvent(QKeyEvent* event)
{
    // Handles the same keys when they arrive at the dialog itself. What is left goes to QDialog,
    // where Esc leads to reject.
    if (event->key() == Qt::Key_F1) {
        if (m_showHelp)
            m_showHelp(kHelpPage);
        return;
    }
    if (arrowKey(event))
        return;
    QDialog::keyPressEvent(event);
}

// Selection and changes ------------------------------------------------------

void frmAreaEditor::selectArea(qsizetype index)
{
    // Selecting the same area again must stop here, or refresh would mark the map as changed. An
    // index of -1 stands for no selection.
    if (index == m_selected)
        return;
    m_selected = index;
    if (m_selected >= 0)
        m_handles.Place(m_map.Areas().at(m_selected).rect);
    else
        m_handles.Clear();
    picExhibit->SetSelected(m_selected);
    refresh();
}

void frmAreaEditor::refresh()
{
    picExhibit->update();
    if (m_selected >= 0)
        showCoordinates(m_map.Areas().at(m_selected).rect);
    else
        setStatus(QString());
    m_changed = true;
}

bool frmAreaEditor::commitSelected(const AreaRect& rect)
{
    if (m_selected < 0 || !m_map.SetAreaRect(m_selected, rect))
        return false;
    // The map may have fitted the rectangle, so the handles follow what it stored and not the
    // argument.
    m_handles.Place(m_map.Areas().at(m_selected).rect);
    refresh();
    return true;
}

qsizetype frmAreaEditor::areaAt(qint32 x, qint32 y) const
{
    const auto& areas = m_map.Areas();
    // Searches from the last area to the first, so where areas overlap the one later in the list
    // is found.
    for (qsizetype i = areas.size() - 1; i >= 0; --i) {
        if (areas.at(i).rect.contains(x, y))
            return i;
    }
    return -1;
}

// Mouse ----------------------------------------------------------------------

void frmAreaEditor::updatePointer(qint32 x, qint32 y)
{
    // During a move or a sizing the pointer keeps its shape, even when the mouse runs ahead of the
    // area or crosses another one.
    if (m_moving || m_resizing)
        return;
    Qt::CursorShape shape = picExhibit->cursor().shape();
    const qsizetype area = areaAt(x, y);
    if (area >= 0 && area == m_selected) {
        const int handle = m_handles.At(x, y);
        shape = handle >= 0 ? handleCursor(handle) : Qt::SizeAllCursor;
    } else if (area >= 0) {
        // While a new area is being drawn across an existing one, the current shape stays.
        if (!m_creating)
            shape = Qt::SizeAllCursor;
    } else {
        shape = Qt::CrossCursor;
    }
    if (shape != picExhibit->cursor().shape())
        picExhibit->setCursor(shape);
}

void frmAreaEditor::mousePressed(QPointF position, Qt::MouseButton button)
{
    // One drag at a time: other buttons, and a second press during a drag, are ignored.
    if (button != Qt::LeftButton || m_creating || m_moving || m_resizing)
        return;
    const qint32 x = pixel(position.x());
    const qint32 y = pixel(position.y());
    const qsizetype area = areaAt(x, y);
    // Handles count only where the selected area is also the one areaAt finds. A press anywhere
    // else changes the selection first.
    if (area >= 0 && area == m_selected) {
        m_handleUnderMouse = m_handles.At(x, y);
        // The handle number doubles as the mode that Drag is given in mouseMoved.
        m_dragMode = m_handleUnderMouse;
        m_dragRect = m_map.Areas().at(m_selected).rect;
        if (m_handleUnderMouse >= 0)
            m_resizing = true;
        else
            m_moving = true;
    } else {
        selectArea(area);
        m_handleUnderMouse = -1;
        m_dragMode = CAreaHandles::Move;
        if (area < 0) {
            m_dragMode = CAreaHandles::NewArea;
            // A new area starts as a single point; the following moves stretch it from there.
            m_dragRect = AreaRect{x, y, x, y};
            m_creating = true;
        } else {
            m_dragRect = m_map.Areas().at(area).rect;
            m_moving = true;
        }
    }
    m_lastX = x;
    m_lastY = y;
    updatePointer(x, y);
}

void frmAreaEditor::mouseMoved(QPointF position)
{
    const qint32 x = pixel(position.x());
    const qint32 y = pixel(position.y());
    updatePointer(x, y);
    if (!m_creating && !m_moving && !m_resizing)
        return;
    // Each move is a step from the last position: from x = 100 to 104 gives dx = 4. Positions are
    // rounded before they are subtracted, so the steps add up to the whole distance without drift.
    const qint32 dx = x - m_lastX;
    const qint32 dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    // The rectangle is carried from move to move as Drag returns it, and only the coordinates
    // shown are normalized. The map is not touched before the release.
    m_dragRect = CAreaHandles::Drag(m_dragRect, m_dragMode, dx, dy);
    picExhibit->ShowBand(m_dragRect);
    showCoordinates(m_dragRect.normalized());
}

void frmAreaEditor::mouseReleased()
{
    if (!m_creating && !m_moving && !m_resizing)
        return;
    picExhibit->HideBand();
    const AreaRect rect = m_dragRect.normalized();
    // Needed after the flags are cleared, to tell a new area from a change to the selected one. A
    // click at 50, 40 on empty picture arrives at AddArea as 50, 40, 50, 40, which is below the
    // minimum size and refused.
    const bool creating = m_creating;
    m_creating = m_moving = m_resizing = false;
    if (creating)
        AddArea(rect.left, rect.top, rect.right, rect.bottom);
    else
        commitSelected(rect);
}

// Keys -----------------------------------------------------------------------

bool frmAreaEditor::arrowKey(const QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)
        return false;
    // Without a selection, or in the middle of a drag, the key does nothing but still counts as
    // handled, so no other widget acts on it.
    if (m_selected < 0 || m_creating || m_moving || m_resizing)
        return true;
    AreaRect r = m_map.Areas().at(m_selected).rect;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl wins when Alt is held too. From 10, 10, 50, 50 Ctrl+Left gives 9, 10, 50, 50, while
    // Alt+Left gives 10, 10, 49, 50.
    if (modifiers & Qt::ControlModifier) {
        // The edge on the arrow's side moves outward.
        if (key == Qt::Key_Left)
            --r.left;
        else if (key == Qt::Key_Up)
            --r.top;
        else if (key == Qt::Key_Right)
            ++r.right;
        else
            ++r.bottom;
    } else if (modifiers & Qt::AltModifier) {
        // The opposite edge moves the arrow's way.
        if (key == Qt::Key_Left)
            --r.right;
        else if (key == Qt::Key_Up)
            --r.bottom;
        else if (key == Qt::Key_Right)
            ++r.left;
        else
            ++r.top;
    } else {
        const qint32 dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        const qint32 dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        r = CAreaHandles::Drag(r, CAreaHandles::Move, dx, dy);
    }
    // A step the map refuses leaves the area as it was; the key is used up all the same.
    commitSelected(r);
    return true;
}

// Menus and closing ----------------------------------------------------------

void frmAreaEditor::saveAndClose()
{
    // Calls done directly and not through reject, so no question is asked.
    m_resultCode = ResultSave;
    m_changed = false;
    QDialog::done(QDialog::Accepted);
}

void frmAreaEditor::cancelAndClose()
{
    // Choosing Cancel in the menu drops the changes at once, unlike Esc and the close box, which
    // go through reject.
    m_resultCode = ResultCancel;
    m_changed = false;
    QDialog::done(QDialog::Rejected);
}

void frmAreaEditor::reject()
{
    // Esc during a drag is ignored, so the window cannot close with a half-finished rectangle.
    if (m_creating || m_moving || m_resizing)
        return;
    if (m_changed) {
        // Yes and No both close the window and differ in the result code. Any other answer returns
        // with m_changed still set, so the next attempt asks again.
        const qint16 answer =
            m_questions.AskYesNoCancel(this, QStringLiteral("Save changes?"), Module1::ProgramTitle());
        if (answer == IUserQuestions::Yes)
            m_resultCode = ResultSave;
        else if (answer == IUserQuestions::No)
            m_resultCode = ResultCancel;
        else
            return;
    } else {
        m_resultCode = ResultCancel;
    }
    m_changed = false;
    QDialog::done(m_resultCode == ResultSave ? QDialog::Accepted : QDialog::Rejected);
}

void frmAreaEditor::showHTML()
{
    m_questions.ShowMessage(this, MapHTML(), Module1::ProgramTitle());
}

void frmAreaEditor::deleteArea()
{
    if (m_selected >= 0) {
        // The selection is cleared while the area still exists, so that m_selected never points
        // into the shortened list. Clearing it also marks the map as changed, through refresh.
        const qsizetype index = m_selected;
        selectArea(-1);
        m_map.DeleteArea(index);
        picExhibit->update();
    }
    setStatus(QString());
}

void frmAreaEditor::editProperties()
{
    if (m_selected < 0)
        return;
    std::unique_ptr<IAreaPropertiesDialog> dialog = m_dialogs.NewAreaProperties(this);
    // The dialog is given a complete area tag, while the map holds only the attributes, so the
    // text is wrapped here and comes back bare.
    dialog->LoadAreaTag(QStringLiteral("<area ") + m_map.Areas().at(m_selected).attributeText +
                        QLatin1Char('>'));
    dialog->ShowModal();
    // Any result but OK leaves the attributes alone. OK marks the map as changed even when the
    // text is the same.
    if (dialog->resultCode() == IAreaPropertiesDialog::ResultOK) {
        m_map.SetAttributeText(m_selected, dialog->AttributeText());
        m_changed = true;
    }
}
