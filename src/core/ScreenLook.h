#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>

#include "core/Numbers.h"
#include "platform/ui/TrapErrors.h"
#include "core/ScreenControls.h"

class QEvent;
class QFont;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace platform::ui {
class ComboBox;
class CommandButton;
class DatePicker;
class FlexGrid;
class ListView;
} // namespace platform::ui

// The screen kit: what every working screen is made of. A screen's
// constructor sets itself up with SetUpWorkingScreen, makes its fields,
// lists and buttons with the makers below, lays its captioned entries out in
// an EntryForm, and drops its pickers under their fields with DropUnder.
// The one include of the kit, kept in files by concept: ScreenRoom (the fit
// to the room and the windows' set-ups), ScreenMakers (fields, buttons, entry
// forms, date lists), DropUnder (pop-ups under fields), NameRoom (the room of
// a list's names) and ColumnTotals (totals under columns).
namespace core {

// ---- The working screen -------------------------------------------------

// Verdana at `pointSize`: the font of the screens drawn in it, their buttons
// and their red stars.
QFont ScreenFont(double pointSize, bool bold);

// The grey of the working screens (&HE0E0E0).
inline const QColor kScreenGrey(224, 224, 224);

// The colours of the command buttons, the same on every screen.
namespace ButtonColour {
inline const QColor AddEdit(128, 255, 255); // &HFFFF80
inline const QColor Save(255, 192, 128);    // &H80C0FF
inline const QColor Delete(255, 128, 128);  // &H8080FF
inline const QColor Search(255, 128, 255);  // &HFF80FF
inline const QColor Print(128, 255, 128);   // &H80FF80
} // namespace ButtonColour

struct ScreenSetup {
    // The frame in the main window has no minimise or maximise box, takes the
    // screen's size and keeps it, at the main window's top left.
    bool fixedFrame = true;
    // The frame shows the main window's icon.
    bool takesMainIcon = true;
    // The screen is drawn in Verdana 8.25 instead of the desktop's font.
    bool verdana = false;
    // The screen's background is the working screens' grey (a screen that
    // greys only a frame on it calls PaintGrey for that frame).
    bool grey = true;
    // Runs once, on the screen's first show, before the frame takes the
    // screen's size: for a screen whose layout depends on the state it is
    // first shown in (its size is taken from the layout afterwards).
    std::function<void()> beforeFirstShow{};
    // Runs once, on the screen's first show, after the frame is placed.
    std::function<void()> firstShown{};
};

// Names and titles the screen, paints it grey and (through an event filter
// it installs on the screen) fixes and places its frame as `setup` says.
// The screen needs no event() or showEvent() of its own for that.
void SetUpWorkingScreen(QWidget* screen, const QString& name, const QString& title, ScreenSetup setup = {});

// Marks the control of a screen that gives way when the screen, as laid
// out, would pass the main window's working area (a small display): on its
// first show the control gives up the height (and, when `widthToo`, the
// width) the screen lacks, never below least. A list that then shows fewer
// rows or scrolls sideways; the screen itself for one of a fixed size.
void GivesWayToRoom(QWidget* control, int leastHeightTwips, bool widthToo = false, int leastWidthTwips = 0);

// Marks the control of a screen that takes, on the screen's first show, the
// width the screen leaves free in the main window's working area, up to
// wantedPixels more (a list whose names want it). Call it before that show.
void TakesRoom(QWidget* control, int wantedPixels);

// Paints a screen or a frame on it in the working screens' grey.
void PaintGrey(QWidget* widget);

// ---- The program's own windows: splash, about box, login ---------------

// White text on dark blue (the program's own colours).
void ApplyProgramColours(QWidget* window);

// The labels of the program's credit.
struct CreditLabels {
    QLabel* title = nullptr;
    QLabel* developed = nullptr;
    QLabel* by = nullptr;
    QLabel* maker = nullptr;
    QLabel* web = nullptr;
};
// Sets up the splash or the about box: named, titled with the program's
// name, in the program's colours, the credit laid out in the middle, of a
// fixed size and centred on the screen each time it is shown (without the
// main window's icon).
CreditLabels SetUpCreditWindow(QWidget* window, const QString& name);

// ---- Fields and lists ---------------------------------------------------

struct FieldLook {
    int widthTwips = 0;    // a fixed width; 0 leaves the width to the layout
    int minWidthTwips = 0; // a least width; the field may grow beyond it
    KeyFilter keys = KeyFilter::None;
    int maxLength = 0;          // 0: no limit beyond the field's own
    bool selectOnFocus = false; // its text is selected each time it gets the focus
    bool rightAligned = false;
    // It shows figures: right-aligned and wide enough for the widest
    // (FitFigureBox), whatever width the look gives it.
    bool figure = false;
    bool sorted = false;     // combo boxes: the items stay in alphabetical order
    int maxVisibleItems = 0; // combo boxes: rows the open list shows; 0 the default
};

// A text field with its object name, key filter, length and width.
QLineEdit* MakeField(QWidget* parent, const QString& name, const FieldLook& look = {});
// A date field showing "Mar 01, 2026", of a fixed width (0: the layout's).
platform::ui::DatePicker* MakeDatePicker(QWidget* parent, const QString& name, int widthTwips = 0);
// A total under a list: read-only, right-aligned, in bold.
QLineEdit* MakeTotalField(QWidget* parent, const QString& name);
// A code-carrying combo box with its object name and width (and key filter,
// for an editable one).
platform::ui::ComboBox* MakeCombo(QWidget* parent, const QString& name, const FieldLook& look = {});

// A small square button beside a field, as high as the field: a down arrow
// without text ("choose"), or the text given ("+" to add to a list).
QToolButton* MakeSideButton(QWidget* parent, const QString& name, const QWidget* field,
                            const QString& text = QString());

// Widgets side by side in one row without gaps at its edges: the first one
// takes the row's spare width, or the spare width stays after the last one.
enum class RowFill { SpaceAfter, FirstGrows };
QWidget* Beside(QWidget* parent, std::initializer_list<QWidget*> widgets, RowFill fill = RowFill::SpaceAfter);

// ---- Captions and entry forms ------------------------------------------

enum class Entry { Optional, Required };

// The red star ("lbl_Star") that marks a required entry.
QLabel* RequiredStar(QWidget* parent);
// An entry's caption in the desktop's font with a red star ("lbl_Star")
// after it when the entry is required.
QWidget* EntryCaption(QWidget* parent, const QString& text, bool required = false);
// An entry's caption over its field (the field is moved into the column),
// for screens whose entries stand side by side in bands; the column keeps its
// natural width.
QWidget* CaptionOver(QWidget* parent, const QString& caption, QWidget* field, Entry entry = Entry::Optional);
// A caption in Verdana with a red star of the given object name after it.
QWidget* StarredCaption(QWidget* parent, QLabel* caption, QLabel*& star, const QString& starName);

// Captioned entries in a grid: each column of the form is a caption column
// and a field column, with a gap before the next column of the form.
class EntryForm {
public:
    explicit EntryForm(QWidget* owner, int gapTwips = 450);

    // The caption (with its red star when required) and the field beside it.
    EntryForm& add(int row, int column, const QString& caption, QWidget* field, Entry entry = Entry::Optional,
                   int rowSpan = 1);
    // A caption made by the screen (StarredCaption, a plain label ...).
    EntryForm& add(int row, int column, QWidget* caption, QWidget* field, int rowSpan = 1);

    QGridLayout* grid() const { return grid_; }

private:
    QWidget* owner_;
    QGridLayout* grid_;
    int gapTwips_;
};

// ---- Buttons -----------------------------------------------------------

// A command button in bold Verdana 8.25 on a Windows colour (&HBBGGRR), of a
// fixed size in twips.
platform::ui::CommandButton* MakeScreenButton(QWidget* parent, const QString& caption, const QString& name,
                                              unsigned int backColor, int widthTwips, int heightTwips);

// A bold button in the desktop's font, 435 twips high (with a back colour
// when one is given).
platform::ui::CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name,
                                            int widthTwips = 1200);
platform::ui::CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name,
                                            const QColor& backColor, int widthTwips = 1200);

// The Add, Edit, Save and Delete buttons of an entry form.
struct EntryButtons {
    platform::ui::CommandButton* add = nullptr;
    platform::ui::CommandButton* edit = nullptr;
    platform::ui::CommandButton* save = nullptr;
    platform::ui::CommandButton* remove = nullptr;
};

struct EntryButtonLook {
    QString editName = QStringLiteral("cmd_Modify"); // the Edit button's object name
    bool coloured = true;                            // in ButtonColour, or the desktop's button colour
    bool verdana = false;                            // bold Verdana 8.25 instead of the desktop's bold font
    std::array<int, 4> widthsTwips{1200, 1200, 1200, 1200};
    int heightTwips = 435;
};

// "Add" (cmd_Add), "Edit", "Save" (cmd_Save) and "Delete" (cmd_Delete).
EntryButtons MakeEntryButtons(QWidget* parent, const EntryButtonLook& look = {});

// A row of buttons: the spare width before them (right-aligned) or after them.
enum class RowAlign { Right, Left };
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons, RowAlign align = RowAlign::Right, int spacing = 8);

// ---- Drop-under pop-ups ------------------------------------------------

// Places a pop-up (a child of the screen that floats over its layout) just
// under `field`, raised over the rest of the screen.
void PlaceUnder(QWidget* popup, const QWidget* field);
// Shows the pop-up under `field`, from the field's left to `rightEdge`'s
// right (at least minWidthTwips wide; with no rightEdge the width stays),
// heightTwips high (0: the height stays), and gives it the focus. A list of
// one column widens to its longest item, as far as the screen allows. From
// then on it closes as every drop-down does: Esc in it or in `field`, a press
// of the mouse anywhere else, the focus moving on to another control.
void DropUnder(QWidget* popup, const QWidget* field, const QWidget* rightEdge = nullptr, int minWidthTwips = 0,
               int heightTwips = 0);
// Makes a pick list that floats under a box close as every drop-down does:
// once the focus moves on to a control that is neither the pick list (or a
// part of it) nor the box that `owner` names at that moment (Tab, a click on
// another box), on a press of the mouse anywhere else, and on Esc in either;
// it no longer covers the fields under it.
void HideWhenFocusLeaves(QWidget* pickList, std::function<const QWidget*()> owner);

// ---- Lists -------------------------------------------------------------

// Widens column `col` of a filled list by the room its other columns leave
// beside the vertical scroll bar, so that long names show whole; a column
// never becomes narrower than it was. Call it once the grid has its size.
void GiveRoomToColumn(platform::ui::FlexGrid* grid, int col);
// Marks the name columns of a list of names on a working screen: the list
// follows the width its screen's layout gives it (never narrower than it was
// laid out, its `followers`, a totals row under it, likewise) and the screen
// takes the width its main window leaves free. Each time the list changes
// width, and when FitNameColumns is called after a fill, the name columns
// share what the other columns leave beside the vertical scroll bar: each
// first as wide as its longest name (its title included) wants, so that no
// name is cut while another column has room to spare; the rest in proportion
// to what they want; none below leastNameTwips (a name too long is cut in its
// middle; when even that does not fit, the list scrolls sideways).
void NamesTakeRoom(platform::ui::FlexGrid* grid, std::vector<int> nameCols,
                   std::initializer_list<QWidget*> followers = {}, int leastNameTwips = 1000);
void NamesTakeRoom(platform::ui::ListView* list, std::vector<int> nameCols,
                   std::initializer_list<QWidget*> followers = {}, int leastNameTwips = 1000);
// Shares the room among the name columns of a list marked by NamesTakeRoom,
// as its width stands: for a list just filled.
void FitNameColumns(platform::ui::FlexGrid* grid);
void FitNameColumns(platform::ui::ListView* list);
// The same after row `writtenRow` alone was written into the grid (or added
// at its end): only its names are measured.
void FitNameColumns(platform::ui::FlexGrid* grid, int writtenRow);
// Row `row` was taken out of the grid: what was measured of it goes, with no
// fit until the next (a list's rows shrink without its columns moving).
void NameRowRemoved(platform::ui::FlexGrid* grid, int row);
// The pixels a list marked by NamesTakeRoom lacks, as its width stands, for
// every name to show whole: for a window that sizes itself to its lists.
int NamesLackRoom(platform::ui::FlexGrid* grid);
// The widths in pixels that name columns wanting `wanted` pixels take of
// `room` pixels (see NamesTakeRoom): each what it wants while the room lasts,
// the ones wanting more sharing the rest equally, none below `least`.
std::vector<int> ShareNameRoom(const std::vector<int>& wanted, int room, int least);
// A pick list of customers: its phone and File # columns widen to show the
// widest phone and File # whole (a prefix and a suffix make File #s long),
// the name column giving up that width as far as it keeps 1000 twips (the
// grid widening beyond that, up to mostPixels when given, the name giving up
// the rest), and then the name takes the room left. Call it once the grid has
// its size.
void FitPickListColumns(platform::ui::FlexGrid* grid, int nameCol, int phoneCol, int fileCol, int mostPixels = 0);

// Places a total (a child of `row`, a strip beside the grid under it) under
// column `col`: as wide as the column; a figure too wide for it is drawn a
// little smaller, and one wider still makes the box grow to the left, so the
// figure is never cut; shown when `shown` and the column stands whole in the
// grid's view.
void PlaceTotalUnder(QLineEdit* total, const platform::ui::FlexGrid* grid, int col, const QWidget* row,
                     bool shown = true);
// The same under a list view's column.
void PlaceTotalUnder(QLineEdit* total, const platform::ui::ListView* list, int col, const QWidget* row,
                     bool shown = true);

// Hides a shown pop-up, or drops it under the field; true when it is now
// shown. The click whose press has just closed the pop-up (a click on the
// button that drops it) leaves it closed.
bool ToggleDropUnder(QWidget* popup, const QWidget* field, const QWidget* rightEdge = nullptr, int minWidthTwips = 0,
                     int heightTwips = 0);
// Gives a pop-up its own close: a small "×" button (named after the pop-up
// with "_Close") in its top right corner that hides it.
QToolButton* AddCloseButton(QWidget* popup);

// ---- Dates chosen with three lists -----------------------------------

// A day, month and year list for one date, named prefix + "Day"/"Month"/"Year"
// + suffix ("cmb_s_" and "From" make cmb_s_DayFrom ...), made in the order
// the screen shows them (the month first or the day first), each as wide as
// the look says.
struct DateLists {
    platform::ui::ComboBox* day = nullptr;
    platform::ui::ComboBox* month = nullptr;
    platform::ui::ComboBox* year = nullptr;
};
struct DateListsLook {
    int dayTwips = 750;
    int monthTwips = 1500;
    int yearTwips = 1000;
    bool monthFirst = false;
};
DateLists MakeDateLists(QWidget* parent, const QString& prefix, const QString& suffix, const DateListsLook& look = {});

// Shows a date in a day, month and year list filled by FillDateCombos: a year
// the list does not hold is put in its place (before the first or after the
// last), the day list is refilled for the month and the day chosen on it. An
// invalid date leaves the lists as they are. Each choice raises the list's
// click, as the user's would.
void ShowListsDate(platform::ui::ComboBox* day, platform::ui::ComboBox* month, platform::ui::ComboBox* year,
                   const QDate& date);

// The day that a day, month and year list show (as FillDateCombos fills
// them); invalid while one of them has no choice.
QDate ListsDate(const platform::ui::ComboBox* day, const platform::ui::ComboBox* month,
                const platform::ui::ComboBox* year);
// False, with the box "From date should be earlier than the To date" shown and
// the focus given to `focus`, when both dates are valid and To lies before From.
bool DateRangeInOrder(const QDate& from, const QDate& to, QWidget* focus);
// Keeps a day list to the month and year chosen beside it: a choice in
// either refills the days (FillDayCombo keeps the chosen day where it can).
void DaysFollowMonth(platform::ui::ComboBox* day, platform::ui::ComboBox* month, platform::ui::ComboBox* year);

// The From and To dates of a search, each chosen with a day, a month and a
// year list: the lists it reads, kept by the screen once it has made them.
struct SearchRange {
    platform::ui::ComboBox* dayFrom = nullptr;
    platform::ui::ComboBox* monthFrom = nullptr;
    platform::ui::ComboBox* yearFrom = nullptr;
    platform::ui::ComboBox* dayTo = nullptr;
    platform::ui::ComboBox* monthTo = nullptr;
    platform::ui::ComboBox* yearTo = nullptr;

    QDate from() const { return ListsDate(dayFrom, monthFrom, yearFrom); }
    QDate to() const { return ListsDate(dayTo, monthTo, yearTo); }
    // False, with the box shown and the focus on the From day, when To lies before From.
    bool inOrder() const;
    // Both dates, for a search that needs them: lists that show no date
    // throw; otherwise as inOrder().
    bool readInOrder(QDate& from, QDate& to) const;
    // A search of the range alone (any search type with `from` and `to`).
    template <class Search> Search only() const
    {
        Search search;
        search.from = from();
        search.to = to();
        return search;
    }
};

// ---- Side pictures, progress and the Escape key ------------------------

// The decoration down a screen's left side (`Image2`): a blue shade with
// picture n of SmallImages at its top, `height` pixels high.
QLabel* MakeSidePicture(QWidget* screen, int picture, int height);

// Lays a screen out as its side picture with a column for its content
// beside it (12 pixels inside its edges), which it returns.
QVBoxLayout* SidePictureColumn(QWidget* screen, QLabel* picture);

// A long task's progress (`ProgressBar1`, 0 to 100, and its status text
// `Label3`), hidden at first but keeping its room in the layout.
struct ProgressDisplay {
    QProgressBar* bar = nullptr;
    QLabel* status = nullptr;
};
ProgressDisplay MakeProgressDisplay(QWidget* screen);
// One progress report: the status text, the bar, the finishing text at 100;
// then the event loop runs once so that the screen repaints and answers input
// (a click handled there is a thing the user does of its own).
void ShowProgress(const ProgressDisplay& progress, int percent, const QString& working, const QString& finishing);
// A wait for other users before the next step: the status says so and the
// bar stands at 0 until that step reports its progress.
void ShowWaiting(const ProgressDisplay& progress, const QString& waiting);

// The screen sees the Escape key before its controls do: the key is taken
// from the screen and every control on it (made so far) and handed to onEscape.
void OnEscape(QWidget* screen, std::function<void()> onEscape);

// ---- Values a screen proposes -----------------------------------------

// The value `read` gives or, after its error is shown in a box as TrapErrors
// shows it, the empty value: for what a screen only proposes (the next
// document number), whose failure must not stop the screen.
template <class Read> auto ValueOrShownError(Read read) -> decltype(read())
{
    decltype(read()) value{};
    platform::ui::TrapErrors([&] { value = read(); });
    return value;
}

// ---- The fixed frame, for screens that are not set up with the kit ------

// Called from the screen's event(), it gives its frame in the main window no
// minimise or maximise box.
void KeepFrameFixed(QWidget* screen, QEvent* event);
// On the screen's first show: its frame takes the screen's size and keeps
// it, at the top left of the main window, with the main window's icon unless
// told otherwise.
void FixFrameAndPlace(QWidget* screen, bool takesMainIcon = true);

} // namespace core
