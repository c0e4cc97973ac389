#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_set>

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace platform::ui {
class FlexGrid;
class ListView;
} // namespace platform::ui

// Columns that show figures (amounts, quantities, numbers of files, dates,
// phones) are wide enough for them: a name may be cut at its column's edge, a
// figure never. Three verbs make a column hold its figures:
// - SizeFigureColumn, once a list is filled: the column as wide as its widest
//   figure or title and no wider, the names beside it taking the rest (a long
//   list passes the texts its fill gathered, FigureTexts).
// - FitFigureColumn, for a list laid out with widths of its own, which stay
//   its least: the column widened to its rows' texts and a least text
//   (kWidestAmount for an amount column), never narrowed.
// - HoldFigure, for one text the column must hold: a row written after the
//   fill, the widest amount of a list too long to read, a total under it.
namespace core {

// The largest figure a user types, and so the largest a screen shows or
// works out (units times price); the least is its negative.
inline constexpr double kLargestFigure = 999999999.99;
inline const QString kLargestFigureText = QStringLiteral("999,999,999.99");
// The widest amount a money or quantity column or box holds whole.
inline const QString kWidestAmount = QStringLiteral("-999,999,999.99");

// The width in twips a grid or list cell needs to show `text` whole in `font`
// (the cell's margins and its line included).
int FigureWidthTwips(const QFont& font, const QString& text);

// Measures texts as a grid or list cell shows them in one font. Figures differ
// mostly in their digits only: each text is measured by its shape, its digits
// standing as the font's widest digit, so that the dates or phones of a long
// list take a handful of measurements and none comes out narrower than its text.
class CellWidths {
public:
    explicit CellWidths(const QFont& font);
    // The twips that show `text` whole (FigureWidthTwips of its shape); 0 for no text.
    int twips(QString text);

private:
    QFont font_;
    QChar widestDigit_ = QLatin1Char('0');
    QHash<QString, int> measured_;
};
// The texts CellWidths has looked at so far in this run: what a change of a
// list measures, for its tests.
int TextsMeasured();

// The texts of a long list's column gathered as its rows are read, each shape
// (its digits as 0) once: its widest figures, known without reading the
// filled grid's rows again (see SizeFigureColumn).
class FigureTexts {
public:
    // A value as the grid shows it: a text in UTF-8 (empty: no text) ...
    void add(const char* utf8, qsizetype size);
    // ... or a text already decoded.
    void add(const QString& text);
    const QStringList& texts() const { return texts_; }

private:
    std::string shape_;
    std::unordered_set<std::string> shapes_;
    QStringList texts_;
};

// Widens column `col` of a filled grid (never narrows it) to its widest text
// below the titles and to `least` (kWidestAmount for an amount column). When
// `giveFrom` names another column, that column gives up the width added, as
// far as it keeps `keepTwips`: the list keeps its overall width.
void FitFigureColumn(platform::ui::FlexGrid* grid, int col, const QString& least = QString(), int giveFrom = -1,
                     int keepTwips = 600);
// Sets column `col` of a filled grid as wide as its widest text, its titles
// included, narrower too: a figure column keeps no room its figures do not
// need, and the names beside it take the rest.
void SizeFigureColumn(platform::ui::FlexGrid* grid, int col);
// The same with `texts` standing for the rows' texts: the widest figures of a
// long list, known from its values without reading its rows.
void SizeFigureColumn(platform::ui::FlexGrid* grid, int col, const QStringList& texts);
// Widens column `col` (never narrows it) to show `text` whole; true when it
// widened.
bool HoldFigure(platform::ui::FlexGrid* grid, int col, const QString& text);
// The same so that `total` (PlaceTotalUnder) stands under it whole at its own size.
bool HoldFigure(platform::ui::FlexGrid* grid, int col, const QLineEdit* total);
// The width in pixels at which a grid shows every column whole beside its
// vertical scroll bar (the scroll bar's room kept whether or not it shows).
int WidthForColumns(const platform::ui::FlexGrid* grid);

// The same for a list view's column.
void FitFigureColumn(platform::ui::ListView* list, int col, const QString& least = QString());
// The same for texts just written in some of its rows, the column already
// showing the others whole: a long list's few changed rows are measured alone.
void FitFigureColumn(platform::ui::ListView* list, int col, const QStringList& texts, const QString& least = QString());
// The width in pixels at which a list view shows every column whole beside
// its vertical scroll bar.
int WidthForColumns(const platform::ui::ListView* list);

// The width in pixels at which a line box shows `text` whole in its font.
int FigureBoxPixels(const QLineEdit* box, const QString& text);
// Makes a box show figures: right-aligned and wide enough for `widest` and,
// when the box takes at most 20 characters, for as many digits. A box of a
// fixed width widens to it; a box its layout sizes keeps it as its least.
void FitFigureBox(QLineEdit* box, const QString& widest = kWidestAmount);

// The width in twips that shows each of `texts` whole in `font` as a grid
// cell, and at least `least`.
int WidestFigureTwips(const QFont& font, const QStringList& texts, const QString& least = QString());

// Keeps what is typed or pasted into a box within the limits of its figures:
// after an edit for which `within` (reading the box and the screen as they
// stand) is false, the box takes back its last text, the cursor where it was
// typed, and `message` naming the limit is shown. A text the program puts in
// the box is taken as it is.
void LimitFigureBox(QLineEdit* box, std::function<bool()> within, const QString& message);
// True while the box's refusal is shown: the focus leaves the box for its
// message and comes back, and the box's own leaving handlers may stand aside.
bool RefusingFigure(const QLineEdit* box);

} // namespace core
