/*
 * Builds a popup's side bar from the option text in its caption and fills the side-bar entries of
 * a PanelMetrics. The first option picks the source: "TEXT" makes a font sized to fit, a whole
 * number is taken as a picture handle, and any other word names a label on the owner's window
 * whose pixmap becomes one. Colours, sizes and packed offsets are then worked out from the other
 * options. On success the panel width grows by the strip width. On failure the strip width is 0
 * and the caption gets back the option text.
 */
#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "core/InputRoutines.h"
#include "menus/Handles.h"
#include "menus/Words.h"
#include "menus/modMenus.h"

namespace menus {

namespace {

// The value of an option: from the end of its name to the next "|"; found
// without regard to case, returned with its own letters. Null when absent.
QString OptionValue(const QString& options, const QString& name)
{
    // Example: OptionValue("TEXT|WIDTH:40|", "|WIDTH:") finds the name at 4 and returns "40", the
    // text up to the next "|".
    const qsizetype at = options.indexOf(name, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype start = at + name.size();
    const qsizetype end = options.indexOf(QLatin1Char('|'), start);
    const QString value = options.mid(start, end < 0 ? -1 : end - start);
    // An option that is present but has nothing after its name gives an empty, non-null string, so
    // callers can tell it apart from an absent one.
    return value.isNull() ? QStringLiteral("") : value;
}

// Matches the name anywhere in the text, without regard to case.
bool HasOption(const QString& options, const QString& name)
{
    return options.contains(name, Qt::CaseInsensitive);
}

// The number at the start of a text; 0 when it does not start with one.
qint64 LeadingNumber(const QString& text)
{
    const double value = core::LeadingNumber(text);
    // The number is rounded half to even, so "2.5" gives 2 and "3.5" gives 4. Infinite results,
    // and any outside the signed 32-bit range, give 0.
    return std::isfinite(value) && std::abs(value) < 2147483648.0 ? static_cast<qint64>(RoundHalfEven(value)) : 0;
}

// The picture of a control on the owner's window (or on its active screen):
// "name" or "name(i)" for element i of a control array.
qint32 ControlPicture(const QString& ownerKey, const QString& source, int* type)
{
    bool isMdiFrame = false;
    // The position returned indexes QApplication::topLevelWidgets(); a negative one means no
    // window was found for the key.
    const int position = FindFormByHwnd(ownerKey.toInt(), isMdiFrame);
    if (position < 0)
        return 0;
    QWidget* form = QApplication::topLevelWidgets().at(position);
    // For an MDI frame, the active child's widget is searched instead of the frame itself.
    if (isMdiFrame) {
        const auto* frame = qobject_cast<QMainWindow*>(form);
        const auto* area = frame ? qobject_cast<QMdiArea*>(frame->centralWidget()) : nullptr;
        if (area && area->activeSubWindow() && area->activeSubWindow()->widget())
            form = area->activeSubWindow()->widget();
    }
    QString name = source;
    int index = -1;
    // "Logo(3)" gives the name "Logo" and index 3. A "(" at position 0 is not treated as an index,
    // so the whole text stays the name. Without an index, -1 accepts the first label of that name.
    const qsizetype open = source.lastIndexOf(QLatin1Char('('));
    if (open > 0) {
        name = source.left(open);
        index = static_cast<int>(LeadingNumber(source.mid(open + 1)));
    }
    // The first label whose Index matches settles the result: if it has no pixmap, 0 is returned
    // and no other label is tried.
    for (const QLabel* label : form->findChildren<QLabel*>(name)) {
        if (index >= 0 && label->property("Index").toInt() != index)
            continue;
        const QPixmap picture = label->pixmap();
        if (picture.isNull())
            return 0;
        const int pictureType = label->property("pictureType").toInt() == kPictureIcon ? kPictureIcon : kPictureBitmap;
        *type = pictureType;
        return PictureHandle(picture, pictureType);
    }
    return 0;
}

} // namespace

void BuildSideBar(const QString& ownerKey, QString& caption, PanelMetrics& metrics)
{
    // Frees the font that the store's current panel made for an earlier text side bar, before a
    // new one can replace it.
    clsMyMenu* store = MenuOwner(ownerKey);
    if (store && store->SideBarIsText() && store->SideBarItem() != 0)
        DeleteFontHandle(store->SideBarItem());

    // Example: "File{SB:TEXT|CAPTION:Go}" becomes "File{SB:TEXT|CAPTION:Go|". The added "|" ends
    // the last option, and the options are "TEXT|CAPTION:Go|". Without a colon, the whole text is
    // the options.
    QString text = caption;
    if (text.endsWith(QLatin1Char('}')))
        text.chop(1);
    text += QLatin1Char('|');
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    QString options = text.mid(colon + 1);
    const QString source = options.left(options.indexOf(QLatin1Char('|')));
    // Entry 10 stays 0 unless a font or picture is made, and 0 there means no side bar.
    metrics[10] = 0;
    const QString width = OptionValue(options, QStringLiteral("|WIDTH:"));
    // With no WIDTH option, the strip is 32 wide.
    metrics[4] = width.isNull() ? 32 : static_cast<qint32>(LeadingNumber(width));

    enum class Kind { Text, Picture } kind = Kind::Picture;
    int pictureType = kPictureBitmap;
    bool wholeNumber = false;
    const qint64 number = source.toLongLong(&wholeNumber);
    QString stripText;
    // Only the exact upper-case word selects text.
    if (source == QStringLiteral("TEXT")) {
        kind = Kind::Text;
        metrics[9] = 0;
        // The caption is read before the options are upper-cased, so it keeps its own letters.
        stripText = OptionValue(options, QStringLiteral("|CAPTION:"));
        if (stripText.isNull())
            stripText = QStringLiteral("");
        options = options.toUpper();
        FontSpec spec;
        const QString face = OptionValue(options, QStringLiteral("|FONT:"));
        spec.faceName = face.isNull() ? QStringLiteral("Arial") : face;
        if (HasOption(options, QStringLiteral("|BOLD")))
            spec.faceName += QStringLiteral(" Bold");
        if (HasOption(options, QStringLiteral("|ITALIC")))
            spec.faceName += QStringLiteral(" Italic");
        spec.underline = HasOption(options, QStringLiteral("|UNDERLINE"));
        const QString sizeText = OptionValue(options, QStringLiteral("|FSIZE:"));
        // Sizes below 4 fall back to 12, and sizes above 24 are cut to 24; FSIZE:30 gives 24 and
        // FSIZE:2 gives 12.
        qint64 size = sizeText.isNull() ? 12 : LeadingNumber(sizeText);
        if (size < 4)
            size = 12;
        if (size > 24)
            size = 24;
        // The largest size, from the asked one down to 4 points, whose text
        // fits the popup's height and whose height fits the strip.
        for (; size >= 4; --size) {
            // Points to twips (20 each), then to pixels: at 15 twips per pixel, 12 points gives
            // 240/15 = 16 pixels. If no size fits, entry 10 stays 0 and the side bar is dropped.
            spec.pixelHeight = RoundHalfEven(static_cast<double>(size) * 20.0 / TwipsPerPixelY());
            const QFontMetrics fontMetrics(FontFromSpec(spec));
            const QRect bounds = fontMetrics.boundingRect(QRect(), Qt::TextSingleLine, stripText);
            const int w = bounds.width();
            const int h = std::max(bounds.height(), fontMetrics.height());
            if (w <= metrics[1] && h <= metrics[4]) {
                spec.escapement = 900;
                metrics[10] = CreateFontHandle(spec);
                metrics[8] = w;
                metrics[5] = h;
                break;
            }
        }
    } else if (wholeNumber) {
        // The number is used as the handle as it stands and is marked as a bitmap.
        metrics[10] = static_cast<qint32>(number);
        metrics[9] = kSideBarBitmap;
    } else {
        metrics[10] = ControlPicture(ownerKey, source, &pictureType);
        metrics[9] = pictureType == kPictureIcon ? kSideBarIcon : kSideBarBitmap;
    }

    // Nothing was made: a zero strip width leaves the panel width unchanged at the end.
    if (metrics[10] == 0) {
        metrics[4] = 0;
        caption = options;
        return;
    }

    const QString upperOptions = options.toUpper();
    const QString back = OptionValue(upperOptions, QStringLiteral("|BCOLOR:"));
    const qint32 menuColour = GetSysColor(COLOR_MENU);
    bool fromPicture = false;
    // NONE or no BCOLOR gives the menu colour. BACK does too, but for a picture it is later
    // replaced by the picture's top-left pixel. A number is used as given, except that -1 means
    // the menu colour.
    if (back.isNull() || back.left(4) == QStringLiteral("NONE")) {
        metrics[6] = menuColour;
    } else if (back.left(4) == QStringLiteral("BACK")) {
        metrics[6] = menuColour;
        fromPicture = kind == Kind::Picture;
    } else {
        const qint64 colour = LeadingNumber(back);
        metrics[6] = colour == -1 ? menuColour : static_cast<qint32>(colour);
    }

    if (kind == Kind::Text) {
        metrics[9] = kSideBarText | (HasOption(upperOptions, QStringLiteral("|GRADIENT")) ? kSideBarGradient : 0);
        const QString fore = OptionValue(upperOptions, QStringLiteral("|FCOLOR:"));
        const qint64 colour = fore.isNull() ? 0 : LeadingNumber(fore);
        // A missing or negative FCOLOR gives 0.
        metrics[7] = colour < 0 ? 0 : static_cast<qint32>(colour);
        // Packs the text height into the low half and its width into the high half; h 16 and w 80
        // give 0x00500010.
        metrics[5] = MakeLong(static_cast<qint16>(metrics[5]), static_cast<qint16>(metrics[8]));
    } else {
        QPixmap picture;
        int type = 0;
        // A strip or popup without room, or a handle that is no picture, shows
        // no side bar.
        if (!PictureOfHandle(metrics[10], &picture, &type) || picture.isNull() || metrics[4] <= 0 || metrics[1] <= 0) {
            metrics[10] = 0;
            metrics[4] = 0;
            caption = options;
            return;
        }
        const int flag = type == kPictureIcon ? kSideBarIcon : kSideBarBitmap;
        if (fromPicture)
            metrics[6] = ToColorRef(picture.toImage().pixelColor(0, 0));
        int drawnWidth = picture.width();
        int drawnHeight = picture.height();
        // Scales by whichever dimension overflows more, keeping the aspect ratio. Example: a 40×50
        // picture, strip 32, popup 100: the height ratio is 0.5 and the width ratio 1.25, so the
        // scale is 32/40 = 0.8, giving 32×40.
        if (drawnWidth > metrics[4] || drawnHeight > metrics[1]) {
            const float heightRatio = static_cast<float>(drawnHeight) / static_cast<float>(metrics[1]);
            const float widthRatio = static_cast<float>(drawnWidth) / static_cast<float>(metrics[4]);
            const float scale = heightRatio >= widthRatio ? static_cast<float>(metrics[1]) / drawnHeight
                                                          : static_cast<float>(metrics[4]) / drawnWidth;
            drawnWidth = RoundHalfEven(drawnWidth * scale);
            drawnHeight = RoundHalfEven(drawnHeight * scale);
        }
        metrics[8] = drawnHeight;
        metrics[7] = MakeLong(static_cast<qint16>(drawnWidth), static_cast<qint16>(drawnHeight));
        // These offsets centre the picture in the strip. With strip 32, popup 100 and a 32×40
        // picture, they are 0 across and 30 down.
        metrics[5] = MakeLong(static_cast<qint16>((metrics[4] - drawnWidth) / 2),
                              static_cast<qint16>((metrics[1] - drawnHeight) / 2));
        metrics[9] = flag | kSideBarPicture;
    }
    // The panel widens by the strip width. The caption then carries the side-bar text, or is empty
    // for a picture.
    metrics[0] += metrics[4];
    caption = kind == Kind::Text ? stripText : QString();
}

} // namespace menus
