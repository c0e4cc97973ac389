#include "core/FigureColumns.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace core {

namespace {

// The widest of the texts, measured by their shapes (see CellWidths).
template <class TextAt> int WidestTwips(const QFont& font, int first, int end, TextAt textAt, const QString& least)
{
    CellWidths widths(font);
    int widest = least.isEmpty() ? 0 : FigureWidthTwips(font, least);
    for (int row = first; row < end; ++row)
        widest = std::max(widest, widths.twips(textAt(row)));
    return widest;
}

int textsMeasured = 0;

// The last text of a box within its limits, and the refusal of an edit beyond them.
class FigureBoxLimit : public QObject {
public:
    FigureBoxLimit(QLineEdit* box, std::function<bool()> within, const QString& message)
        : QObject(box), box_(box), within_(std::move(within)), message_(message), accepted_(box->text())
    {
        // An edit is weighed before the screen's own handlers of the change run.
        connect(box, &QLineEdit::textEdited, this, [this] { platform::ui::TrapErrors([this] { weigh(); }); });
        connect(box, &QLineEdit::textChanged, this, [this] { accepted_ = box_->text(); });
    }

private:
    void weigh()
    {
        if (within_())
            return;
        // What was typed or pasted goes again, the cursor where it was typed.
        const int cursor = box_->cursorPosition() - int(box_->text().size() - accepted_.size());
        {
            const QSignalBlocker quiet(box_);
            box_->setText(accepted_);
            box_->setCursorPosition(std::clamp(cursor, 0, int(accepted_.size())));
        }
        {
            // The message takes the focus for a moment: the box keeps it after.
            const QScopedValueRollback refusing(refusing_, true);
            platform::ui::inform(message_);
        }
        if (box_->isVisible())
            box_->setFocus();
    }

public:
    bool refusing() const { return refusing_; }

private:
    QLineEdit* box_;
    std::function<bool()> within_;
    QString message_;
    QString accepted_;
    bool refusing_ = false;
};

} // namespace

CellWidths::CellWidths(const QFont& font) : font_(font)
{
    const QFontMetrics metrics(font);
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit_))
            widestDigit_ = QLatin1Char(digit);
}

int CellWidths::twips(QString text)
{
    ++textsMeasured;
    if (text.isEmpty())
        return 0;
    for (QChar& c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = widestDigit_;
    auto known = measured_.constFind(text);
    if (known == measured_.cend())
        known = measured_.insert(text, FigureWidthTwips(font_, text));
    return *known;
}

int TextsMeasured()
{
    return textsMeasured;
}

void FigureTexts::add(const char* utf8, qsizetype size)
{
    // The digits of UTF-8 are its ASCII bytes: the shape is taken before the text is decoded.
    if (size <= 0)
        return;
    shape_.assign(utf8, size_t(size));
    for (char& c : shape_)
        if (c >= '0' && c <= '9')
            c = '0';
    if (shapes_.insert(shape_).second)
        texts_ << QString::fromUtf8(shape_.data(), qsizetype(shape_.size()));
}

void FigureTexts::add(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    add(utf8.constData(), utf8.size());
}

int FigureWidthTwips(const QFont& font, const QString& text)
{
    // Two pixels of margin on either side of the text, the cell's line and one pixel to spare.
    constexpr int kCellPixels = 2 + 2 + 1 + 1;
    return platform::ui::PixelsToTwips(QFontMetrics(font).horizontalAdvance(text) + kCellPixels);
}

void FitFigureColumn(platform::ui::FlexGrid* grid, int col, const QString& least, int giveFrom, int keepTwips)
{
    if (col < 0 || col >= grid->cols())
        return;
    const int needed = WidestTwips(
        grid->font(), grid->fixedRows(), grid->rows(), [&](int row) { return grid->textMatrix(row, col); }, least);
    const int added = needed - grid->colWidth(col);
    if (added <= 0)
        return;
    grid->setColWidth(col, needed);
    if (giveFrom >= 0 && giveFrom < grid->cols() && giveFrom != col) {
        const int giving = grid->colWidth(giveFrom);
        grid->setColWidth(giveFrom, std::max(std::min(giving, keepTwips), giving - added));
    }
}

void SizeFigureColumn(platform::ui::FlexGrid* grid, int col)
{
    if (col < 0 || col >= grid->cols())
        return;
    grid->setColWidth(
        col, WidestTwips(
                 grid->font(), 0, grid->rows(), [&](int row) { return grid->textMatrix(row, col); }, QString()));
}

void SizeFigureColumn(platform::ui::FlexGrid* grid, int col, const QStringList& texts)
{
    if (col < 0 || col >= grid->cols())
        return;
    const int titles = WidestTwips(
        grid->font(), 0, grid->fixedRows(), [&](int row) { return grid->textMatrix(row, col); }, QString());
    grid->setColWidth(col, std::max(titles, WidestFigureTwips(grid->font(), texts)));
}

bool HoldFigure(platform::ui::FlexGrid* grid, int col, const QString& text)
{
    const int needed = FigureWidthTwips(grid->font(), text);
    if (col < 0 || col >= grid->cols() || grid->colWidth(col) >= needed)
        return false;
    grid->setColWidth(col, needed);
    return true;
}

int WidthForColumns(const platform::ui::FlexGrid* grid)
{
    // Each column's pixels, or the columns' twips together, whichever rounds wider.
    int pixels = 0;
    int twips = 0;
    for (int col = 0; col < grid->cols(); ++col) {
        pixels += platform::ui::TwipsToPixels(grid->colWidth(col));
        twips += grid->colWidth(col);
    }
    pixels = std::max(pixels, platform::ui::TwipsToPixels(twips));
    return pixels + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar()) +
           2 * grid->frameWidth() + 1;
}

namespace {

// Widens a list view's column to the widest of `count` texts.
template <class TextAt>
void FitListColumn(platform::ui::ListView* list, int col, int count, TextAt textAt, const QString& least)
{
    if (col < 0 || col >= list->columnCount())
        return;
    // A list view's cell keeps its focus frame's margin on either side of the text as well.
    const int framePixels = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int needed = WidestTwips(list->font(), 0, count, textAt, least) + platform::ui::PixelsToTwips(framePixels);
    if (needed > list->columnWidthTwips(col))
        list->setColumnWidthTwips(col, needed);
}

} // namespace

void FitFigureColumn(platform::ui::ListView* list, int col, const QString& least)
{
    FitListColumn(
        list, col, list->count(), [&](int row) { return platform::ui::ListView::subItem(list->item(row), col); },
        least);
}

void FitFigureColumn(platform::ui::ListView* list, int col, const QStringList& texts, const QString& least)
{
    FitListColumn(
        list, col, int(texts.size()), [&](int row) { return texts.at(row); }, least);
}

int WidthForColumns(const platform::ui::ListView* list)
{
    int pixels = 0;
    for (int col = 0; col < list->columnCount(); ++col)
        pixels += platform::ui::TwipsToPixels(list->columnWidthTwips(col));
    return pixels + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar()) +
           2 * list->frameWidth() + 1;
}

int FigureBoxPixels(const QLineEdit* box, const QString& text)
{
    // As the box measures itself: its text, the cursor's pixel and the box's inner
    // margin of two pixels on either side, its text margins, then its frame.
    constexpr int kInnerPixels = 1 + 2 * 2;
    const QFontMetrics metrics(box->font());
    const QMargins margins = box->textMargins();
    const QSize inside(metrics.horizontalAdvance(text) + kInnerPixels + margins.left() + margins.right(),
                       metrics.height());
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inside, box).width();
}

void FitFigureBox(QLineEdit* box, const QString& widest)
{
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    int needed = FigureBoxPixels(box, widest);
    constexpr int kTypedDigitsMost = 20;
    if (box->maxLength() <= kTypedDigitsMost)
        needed = std::max(needed, FigureBoxPixels(box, QString(box->maxLength(), QLatin1Char('9'))));
    if (box->minimumWidth() == box->maximumWidth()) {
        if (box->width() < needed || box->minimumWidth() < needed)
            box->setFixedWidth(std::max(box->minimumWidth(), needed));
    } else if (box->minimumWidth() < needed) {
        box->setMinimumWidth(needed);
    }
}

int WidestFigureTwips(const QFont& font, const QStringList& texts, const QString& least)
{
    return WidestTwips(
        font, 0, int(texts.size()), [&](int at) { return texts[at]; }, least);
}

void LimitFigureBox(QLineEdit* box, std::function<bool()> within, const QString& message)
{
    new FigureBoxLimit(box, std::move(within), message);
}

bool RefusingFigure(const QLineEdit* box)
{
    // The limit is a plain QObject child (no meta-object of its own to find it by).
    for (const QObject* child : box->children())
        if (const auto* limit = dynamic_cast<const FigureBoxLimit*>(child))
            return limit->refusing();
    return false;
}

} // namespace core
