// The room of a list's name columns: what its figure columns leave beside the
// scroll bar, shared among its names as its width changes.
#include "core/ScreenLook.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>

#include "core/FigureColumns.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"

namespace core {

using platform::ui::PixelsToTwips;
using platform::ui::TwipsToPixels;

namespace {

// The pixels a grid's columns may take beside its vertical scroll bar, less
// those of the columns that `skip` names. The scroll bar's room is kept
// whether or not it shows, so the widths do not depend on the row count;
// counted in whole pixels, as the grid draws each column rounded to its pixel.
template <class Skip> int RoomBesideColumns(const platform::ui::FlexGrid* grid, Skip skip)
{
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    int roomPixels = grid->width() - 2 * grid->frameWidth() - scrollBar;
    for (int col = 0; col < grid->cols(); ++col)
        if (!skip(col))
            roomPixels -= TwipsToPixels(grid->colWidth(col));
    return roomPixels;
}

} // namespace

void GiveRoomToColumn(platform::ui::FlexGrid* grid, int col)
{
    if (col < 0 || col >= grid->cols())
        return;
    const int roomPixels = RoomBesideColumns(grid, [col](int other) { return other == col; });
    if (PixelsToTwips(roomPixels) > grid->colWidth(col))
        grid->setColWidth(col, PixelsToTwips(roomPixels));
}

void FitPickListColumns(platform::ui::FlexGrid* grid, int nameCol, int phoneCol, int fileCol, int mostPixels)
{
    constexpr int kLeastNameTwips = 1000;
    FitFigureColumn(grid, phoneCol, QString(), nameCol, kLeastNameTwips);
    FitFigureColumn(grid, fileCol, QString(), nameCol, kLeastNameTwips);
    int width = std::max(grid->width(), WidthForColumns(grid));
    if (mostPixels > 0 && width > mostPixels) {
        // The name gives up what the room lacks.
        const int lacking = PixelsToTwips(width - mostPixels);
        grid->setColWidth(nameCol, std::max(0, grid->colWidth(nameCol) - lacking));
        width = mostPixels;
    }
    grid->setFixedWidth(width);
    GiveRoomToColumn(grid, nameCol);
}

std::vector<int> ShareNameRoom(const std::vector<int>& wanted, int room, int least)
{
    const int count = int(wanted.size());
    std::vector<int> widths(wanted.size(), least);
    if (count == 0 || room <= least * count)
        return widths;
    long long wantedTogether = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        widths[i] = std::max(wanted[i], least);
        wantedTogether += widths[i];
    }
    if (wantedTogether <= room) {
        // Every name shows whole: what is left goes to the columns in proportion to what they want.
        const long long spare = room - wantedTogether;
        long long given = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            const long long share = i + 1 == widths.size() ? spare - given : spare * widths[i] / wantedTogether;
            given += share;
            widths[i] += int(share);
        }
        return widths;
    }
    // The columns that want least have what they want; the others share the rest equally.
    std::vector<size_t> order(wanted.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] < widths[b]; });
    int left = room;
    for (size_t k = 0; k < order.size(); ++k) {
        const int sharing = int(order.size() - k);
        if (widths[order[k]] * sharing <= left) {
            left -= widths[order[k]];
            continue;
        }
        for (size_t m = k; m < order.size(); ++m) {
            const int share = left / int(order.size() - m);
            widths[order[m]] = share;
            left -= share;
        }
        break;
    }
    return widths;
}

namespace {

constexpr char kNameRoom[] = "NameRoomKeeper";

// Keeps the name columns of a list sharing its room as its width changes.
class NameRoomKeeper : public QObject {
public:
    NameRoomKeeper(QAbstractScrollArea* list, std::vector<int> nameCols, int leastPixels)
        : QObject(list), list_(list), nameCols_(std::move(nameCols)), leastPixels_(leastPixels)
    {
        setObjectName(QString::fromLatin1(kNameRoom));
        // The viewport takes its new size after the list: what is placed by the columns then sees both.
        list->viewport()->installEventFilter(this);
    }

    static NameRoomKeeper* of(const QWidget* list)
    {
        return dynamic_cast<NameRoomKeeper*>(
            list->findChild<QObject*>(QString::fromLatin1(kNameRoom), Qt::FindDirectChildrenOnly));
    }

    // What a change of the list's width runs.
    void setRefit(std::function<void()> refit) { refit_ = std::move(refit); }

    const std::vector<int>& nameCols() const { return nameCols_; }
    int leastPixels() const { return leastPixels_; }

    // The pixels each name column wants, measured once for the rows a fill
    // gave (a long list's names take a while): measured again after a fill
    // (`remeasure`) or when the rows are other than those measured.
    template <class Measure> const std::vector<int>& wanted(int rows, bool remeasure, Measure measure)
    {
        if (remeasure || rows != measuredRows_) {
            wanted_.clear();
            for (const int col : nameCols_)
                wanted_.push_back(measure(col));
            measuredRows_ = rows;
        }
        return wanted_;
    }

    // The same for a grid, each row's texts measured apart and kept (the
    // titles and the first kMeasuredRows rows: a hundred thousand names take a
    // while), so that a row written or removed later is measured alone.
    const std::vector<int>& wanted(const platform::ui::FlexGrid* grid, bool remeasure)
    {
        if (remeasure || grid->rows() != measuredRows_)
            measureRows(grid);
        return wanted_;
    }

    // Row `row` of the grid was written (added at its end, or changed).
    void rowWritten(const platform::ui::FlexGrid* grid, int row)
    {
        const int rows = grid->rows();
        if (measuredRows_ != rows && !(measuredRows_ == rows - 1 && row == rows - 1)) {
            measureRows(grid);
            return;
        }
        CellWidths widths(grid->font());
        for (size_t i = 0; i < nameCols_.size(); ++i) {
            std::vector<int>& twips = rowTwips_[i];
            if (nameCols_[i] < 0 || nameCols_[i] >= grid->cols() || row > int(twips.size()) || row >= measuredEnd(grid))
                continue;
            const int measured = widths.twips(grid->textMatrix(row, nameCols_[i]));
            if (row < int(twips.size()))
                twips[size_t(row)] = measured;
            else
                twips.push_back(measured);
        }
        measuredRows_ = rows;
        sumUp();
    }

    // Row `row` of the grid was removed: the row after the measured ones, if
    // any, takes its place among them.
    void rowRemoved(const platform::ui::FlexGrid* grid, int row)
    {
        if (measuredRows_ != grid->rows() + 1) {
            measuredRows_ = -1; // measured again at the next fit
            return;
        }
        CellWidths widths(grid->font());
        for (size_t i = 0; i < nameCols_.size(); ++i) {
            std::vector<int>& twips = rowTwips_[i];
            if (row >= int(twips.size()))
                continue;
            twips.erase(twips.begin() + row);
            if (int(twips.size()) < measuredEnd(grid))
                twips.push_back(widths.twips(grid->textMatrix(int(twips.size()), nameCols_[i])));
        }
        measuredRows_ = grid->rows();
        sumUp();
    }

    // Runs a fit, once at a time: the widths it sets may resize the list again.
    template <class Fit> void fit(Fit fitNow)
    {
        if (fitting_)
            return;
        fitting_ = true;
        fitNow();
        fitting_ = false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == list_->viewport() && event->type() == QEvent::Resize && refit_)
            refit_();
        return false;
    }

private:
    static constexpr int kMeasuredRows = 2000;

    static int measuredEnd(const platform::ui::FlexGrid* grid)
    {
        return std::min(grid->rows(), grid->fixedRows() + kMeasuredRows);
    }

    void measureRows(const platform::ui::FlexGrid* grid)
    {
        CellWidths widths(grid->font());
        rowTwips_.assign(nameCols_.size(), {});
        for (size_t i = 0; i < nameCols_.size(); ++i)
            if (nameCols_[i] >= 0 && nameCols_[i] < grid->cols())
                for (int row = 0; row < measuredEnd(grid); ++row)
                    rowTwips_[i].push_back(widths.twips(grid->textMatrix(row, nameCols_[i])));
        measuredRows_ = grid->rows();
        sumUp();
    }

    // Each name column wants the pixels of its widest measured text.
    void sumUp()
    {
        wanted_.clear();
        for (const std::vector<int>& twips : rowTwips_)
            wanted_.push_back(twips.empty() ? 0 : TwipsToPixels(*std::max_element(twips.begin(), twips.end())));
    }

    QAbstractScrollArea* list_;
    std::vector<int> nameCols_;
    int leastPixels_;
    std::function<void()> refit_;
    bool fitting_ = false;
    std::vector<int> wanted_;
    std::vector<std::vector<int>> rowTwips_;
    int measuredRows_ = -1;
};

// The list follows its layout's width from the width it was laid out with,
// its followers with it, and its screen takes the main window's free width.
void FollowScreenWidth(QWidget* list, std::initializer_list<QWidget*> followers)
{
    // A list in a pane beside another: the panes take the room, and the list's pane all that they gain.
    if (auto* panes = qobject_cast<QSplitter*>(list->parentWidget())) {
        for (int pane = 0; pane < panes->count(); ++pane)
            panes->setStretchFactor(pane, panes->widget(pane) == list ? 1 : 0);
        TakesRoom(panes, QWIDGETSIZE_MAX);
        return;
    }
    const int laidOut = std::max(list->minimumWidth(), list->isVisible() ? list->width() : 0);
    for (QWidget* widget : followers) {
        widget->setMinimumWidth(laidOut);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
        widget->setSizePolicy(QSizePolicy::Ignored, widget->sizePolicy().verticalPolicy());
    }
    list->setMinimumWidth(laidOut);
    list->setMaximumWidth(QWIDGETSIZE_MAX);
    list->setSizePolicy(QSizePolicy::Ignored, list->sizePolicy().verticalPolicy());
    TakesRoom(list, QWIDGETSIZE_MAX);
}

// The pixels a list view's columns may take beside its vertical scroll bar,
// less those of the columns that are not names; kept whether or not the
// scroll bar shows.
int RoomBesideColumns(const platform::ui::ListView* list, const std::vector<int>& names)
{
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    int roomPixels = list->width() - 2 * list->frameWidth() - scrollBar;
    for (int col = 0; col < list->columnCount(); ++col)
        if (std::find(names.begin(), names.end(), col) == names.end())
            roomPixels -= TwipsToPixels(list->columnWidthTwips(col));
    return roomPixels;
}

// The name columns a grid shows, the pixels each wants and the room they share.
struct GridNames {
    std::vector<int> cols;
    std::vector<int> wanted;
    int room = 0;
};

GridNames ShownGridNames(platform::ui::FlexGrid* grid, NameRoomKeeper& keeper, bool remeasure)
{
    const std::vector<int>& measured = keeper.wanted(grid, remeasure);
    GridNames names;
    for (size_t i = 0; i < keeper.nameCols().size(); ++i)
        if (const int col = keeper.nameCols()[i]; col >= 0 && col < grid->cols() && grid->colWidth(col) != 0) {
            names.cols.push_back(col);
            names.wanted.push_back(measured[i]);
        }
    names.room = RoomBesideColumns(
        grid, [&](int col) { return std::find(names.cols.begin(), names.cols.end(), col) != names.cols.end(); });
    return names;
}

void FitGridNames(platform::ui::FlexGrid* grid, NameRoomKeeper& keeper, bool remeasure)
{
    const GridNames shown = ShownGridNames(grid, keeper, remeasure);
    const std::vector<int>& names = shown.cols;
    if (names.empty())
        return;
    const std::vector<int> widths = ShareNameRoom(shown.wanted, shown.room, keeper.leastPixels());
    for (size_t i = 0; i < names.size(); ++i)
        grid->setColWidth(names[i], PixelsToTwips(widths[i]));
}

void FitListNames(platform::ui::ListView* list, NameRoomKeeper& keeper, bool remeasure)
{
    const std::vector<int>& measured = keeper.wanted(list->count(), remeasure, [list](int col) {
        return col >= 0 && col < list->columnCount()
                   ? std::max(static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(col),
                              list->header()->sectionSizeHint(col))
                   : 0;
    });
    std::vector<int> names;
    std::vector<int> wanted;
    for (size_t i = 0; i < keeper.nameCols().size(); ++i)
        if (const int col = keeper.nameCols()[i];
            col >= 0 && col < list->columnCount() && list->columnWidthTwips(col) > 0) {
            names.push_back(col);
            wanted.push_back(measured[i]);
        }
    if (names.empty())
        return;
    const std::vector<int> widths = ShareNameRoom(wanted, RoomBesideColumns(list, names), keeper.leastPixels());
    for (size_t i = 0; i < names.size(); ++i)
        list->setColumnWidthTwips(names[i], PixelsToTwips(widths[i]));
}

} // namespace

void NamesTakeRoom(platform::ui::FlexGrid* grid, std::vector<int> nameCols, std::initializer_list<QWidget*> followers,
                   int leastNameTwips)
{
    FollowScreenWidth(grid, followers);
    auto* keeper = new NameRoomKeeper(grid, std::move(nameCols), TwipsToPixels(leastNameTwips));
    keeper->setRefit([grid, keeper] { keeper->fit([&] { FitGridNames(grid, *keeper, false); }); });
}

void NamesTakeRoom(platform::ui::ListView* list, std::vector<int> nameCols, std::initializer_list<QWidget*> followers,
                   int leastNameTwips)
{
    FollowScreenWidth(list, followers);
    auto* keeper = new NameRoomKeeper(list, std::move(nameCols), TwipsToPixels(leastNameTwips));
    keeper->setRefit([list, keeper] { keeper->fit([&] { FitListNames(list, *keeper, false); }); });
}

void FitNameColumns(platform::ui::FlexGrid* grid)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(grid))
        keeper->fit([&] { FitGridNames(grid, *keeper, true); });
}

void FitNameColumns(platform::ui::FlexGrid* grid, int writtenRow)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(grid)) {
        keeper->rowWritten(grid, writtenRow);
        keeper->fit([&] { FitGridNames(grid, *keeper, false); });
    }
}

void NameRowRemoved(platform::ui::FlexGrid* grid, int row)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(grid))
        keeper->rowRemoved(grid, row);
}

void FitNameColumns(platform::ui::ListView* list)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(list))
        keeper->fit([&] { FitListNames(list, *keeper, true); });
}

int NamesLackRoom(platform::ui::FlexGrid* grid)
{
    NameRoomKeeper* keeper = NameRoomKeeper::of(grid);
    if (!keeper)
        return 0;
    const GridNames shown = ShownGridNames(grid, *keeper, false);
    int wanted = 0;
    for (const int pixels : shown.wanted)
        wanted += std::max(pixels, keeper->leastPixels());
    return std::max(0, wanted - shown.room);
}

} // namespace core
