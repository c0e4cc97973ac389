#include "core/ScreenControls.h"

#include <cmath>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTextEdit>
#include <QValidator>
#include <QWindow>

#include "core/FigureColumns.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/LoginGuard.h"
#include "core/Rights.h"
#include "core/TextBoxKeys.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/TreeView.h"

namespace core {

using platform::db::DbError;
using platform::db::Statement;

namespace {

const QColor kNodeColor(0, 0, 255);

// A width of a widths text ("500|0|1200") in twips.
int WidthPart(const QString& part)
{
    bool ok = false;
    const double number = part.trimmed().toDouble(&ok);
    if (!ok)
        throw platform::db::DbError(QStringLiteral("Type mismatch"));
    return int(std::nearbyint(number));
}

// Passes each typed character of a field through FilterKey.
class KeyFilterObject : public QObject {
public:
    KeyFilterObject(QObject* parent, int mode) : QObject(parent), mode_(mode) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter and Esc never become text; they still reach the window's
            // default and cancel buttons, as they did before the field saw them.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
                return QObject::eventFilter(watched, event);
            // Select all, copy, cut and undo type nothing; a paste is filtered on its own (InstallPasteFilter).
            if (IsEditingKey(*key))
                return QObject::eventFilter(watched, event);
            int code = KeyPressCode(*key);
            if (code != 0) {
                FilterKey(code, mode_);
                if (code == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int mode_;
};

// Selects the field's text each time it gets the focus. The selection is made
// once the focus change (and the click that caused it) has been handled, so
// that it is not undone by the field's own focus and mouse handling.
class SelectOnFocus : public QObject {
public:
    explicit SelectOnFocus(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QPointer<QWidget> control = qobject_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                this,
                [control] {
                    if (control && control->hasFocus())
                        SelectAllText(control);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int KeyPressCode(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0; // they move the focus or edit; they type no character
    default: break;
    }
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    if (control && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return event.key() - Qt::Key_A + 1; // Ctrl+A is 1 ... Ctrl+V is 22
    const QString text = event.text();
    if (text.isEmpty() || text[0].unicode() == 0x7f)
        return 0;
    return text[0].unicode();
}

void InstallKeyFilter(QLineEdit* field, int mode)
{
    field->installEventFilter(new KeyFilterObject(field, mode));
    InstallPasteFilter(field, mode);
}

void InstallKeyFilter(QComboBox* combo, int mode)
{
    if (QLineEdit* field = combo->lineEdit())
        InstallKeyFilter(field, mode);
}

void TakeWholeCents(QLineEdit* box)
{
    class CentsValidator : public QValidator {
    public:
        using QValidator::QValidator;
        State validate(QString& text, int& /*position*/) const override
        {
            return WholeCents(AmountValue(text)) ? Acceptable : Invalid;
        }
    };
    box->setValidator(new CentsValidator(box));
}

void SelectAllText(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->lineEdit())
            SelectTextBoxText(combo->lineEdit());
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        SelectTextBoxText(line);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(static_cast<int>(TrimmedBlankLength(plain->toPlainText())), QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        QTextCursor cursor = rich->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(static_cast<int>(TrimmedBlankLength(rich->toPlainText())), QTextCursor::KeepAnchor);
        rich->setTextCursor(cursor);
    }
}

void SelectTextBoxText(QLineEdit* textBox)
{
    textBox->setSelection(0, static_cast<int>(TrimmedBlankLength(textBox->text())));
}

void InstallSelectOnFocus(QWidget* control)
{
    control->installEventFilter(new SelectOnFocus(control));
}

void PlaceForm(QWidget* form, bool centre, QScreen* container, bool takeIcon)
{
    QWidget* placed = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        placed = sub;
    if (centre) {
        QScreen* screen = container ? container : placed->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            const QSize size = placed->isVisible() ? placed->frameGeometry().size() : placed->size();
            placed->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
        }
    } else {
        placed->move(0, 0);
    }
    if (takeIcon) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<QMainWindow*>(widget); main && main != form) {
                form->setWindowIcon(main->windowIcon());
                if (placed != form)
                    placed->setWindowIcon(main->windowIcon());
                break;
            }
        }
    }
}

bool PreTestRight(int position)
{
    // A window is opened after this test: the file's state is told before it.
    RequireLoginCurrentToOpen();
    if (HasRight(position, RightTest::Granted))
        return true;
    platform::ui::inform(kNotAuthorisedModule);
    return false;
}

bool AnyWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return true;
    return false;
}

void WaitUntilDrawn(QWidget* window)
{
    // The window system shows the window only once its events are handled.
    QElapsedTimer waited;
    waited.start();
    do {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 1000);
    window->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FillDayCombo(QComboBox* dayCombo, double month, double year, const QString& firstItem)
{
    const int lastDay = DaysInMonth(month, year);
    const int remembered = dayCombo->currentIndex();
    dayCombo->clear();
    const bool withFirst = TrimmedBlankLength(firstItem) > 0;
    if (withFirst)
        dayCombo->addItem(firstItem);
    for (int day = 1; day <= lastDay; ++day)
        dayCombo->addItem(QString::number(day));
    if (dayCombo->count() == 0)
        return;
    if (remembered >= 0 && remembered < dayCombo->count()) {
        dayCombo->setCurrentIndex(remembered);
    } else if (lastDay > 0) {
        // No chosen day, or one beyond the new month's end: today's day, kept
        // within the month so that the 31st never leaves the list unselected.
        const int today = std::min(platform::sys::Today().day(), lastDay);
        dayCombo->setCurrentIndex(today - 1 + (withFirst ? 1 : 0));
    }
}

void FillDateCombos(QComboBox* dayCombo, QComboBox* monthCombo, QComboBox* yearCombo, const QString& firstItem)
{
    const QDate today = platform::sys::Today();
    const bool withFirst = TrimmedBlankLength(firstItem) > 0;
    yearCombo->clear();
    if (withFirst)
        yearCombo->addItem(firstItem);
    for (int year = today.year() - 10; year <= today.year() + 10; ++year)
        yearCombo->addItem(QString::number(year));
    yearCombo->setCurrentIndex(yearCombo->findText(QString::number(today.year())));

    monthCombo->clear();
    if (withFirst)
        monthCombo->addItem(firstItem);
    // The program's own English month names, whatever the desktop's language:
    // screens build dates and report formulas from them.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (int month = 1; month <= 12; ++month)
        monthCombo->addItem(locale.standaloneMonthName(month, QLocale::LongFormat));
    monthCombo->setCurrentIndex(today.month() - 1 + (withFirst ? 1 : 0));

    FillDayCombo(dayCombo, today.month(), today.year(), firstItem);
}

namespace {

// A list with nothing to choose: the first item alone (code 0), chosen.
void ShowFirstItemOnly(QComboBox* combo, const QString& firstItem)
{
    combo->clear();
    platform::ui::ComboItems items;
    items.add(firstItem, 0);
    platform::ui::AddComboItems(combo, std::move(items), 1);
    combo->setCurrentIndex(0);
}

// Puts the gathered items into the list in one step and chooses: the item
// asked for by its code, then the position asked for (it wins), else the
// first item when nothing is chosen. A first item (the placeholder) leads
// whatever the names sort before it, and is chosen as itself, never as
// whatever stands at position 0.
void PutComboItems(QComboBox* combo, platform::ui::ComboItems&& items, bool withFirst, int chosen, double selectIndex)
{
    const std::vector<int> places = platform::ui::AddComboItems(combo, std::move(items), withFirst ? 1 : 0);
    if (chosen >= 0)
        combo->setCurrentIndex(places[size_t(chosen)]);
    if (selectIndex > 0) {
        const int index = int(std::nearbyint(selectIndex));
        if (index >= combo->count())
            throw DbError(QStringLiteral("Invalid property value"));
        combo->setCurrentIndex(index);
    } else if (combo->currentIndex() < 0) {
        combo->setCurrentIndex(withFirst ? places.front() : 0);
    }
}

} // namespace

void FillComboFromQuery(QComboBox* combo, const SqlQuery& query, const QString& firstItem, double selectIndex,
                        int selectCode)
{
    auto reader = ReadRows(query);
    const bool any = reader->next();
    if (!any) {
        ShowFirstItemOnly(combo, firstItem);
        return;
    }
    combo->clear();
    const CodeAndName columns = CodeAndNameColumns(*reader);
    // The items are gathered first (their names as read) and put into the
    // list in one step; a row that fails stops the fill with the rows before
    // it in the list.
    platform::ui::ComboItems items;
    const bool withFirst = !firstItem.trimmed().isEmpty();
    if (withFirst)
        items.add(firstItem, 0);
    int chosen = -1; // the last row with the code asked for wins
    try {
        do {
            const QVariant code = reader->value(columns.code);
            const int itemCode = ToCode(code);
            const platform::db::RowReader::RawValue raw = reader->rawValue(columns.name);
            if (raw.type == platform::db::RowReader::RawValue::Type::Text && raw.size > 0) {
                if (SameNumber(code, selectCode))
                    chosen = int(items.size());
                items.addUtf8(raw.text, raw.size, itemCode);
                continue;
            }
            const QVariant name = reader->value(columns.name);
            if (name.isNull())
                throw DbError(QStringLiteral("Invalid use of Null"));
            if (SameNumber(code, selectCode))
                chosen = int(items.size());
            items.add(name.toString(), itemCode);
        } while (reader->next());
    } catch (...) {
        platform::ui::AddComboItems(combo, std::move(items), withFirst ? 1 : 0);
        throw;
    }
    PutComboItems(combo, std::move(items), withFirst, chosen, selectIndex);
}

void FillComboFromRows(QComboBox* combo, const std::vector<CodeName>& rows, const QString& firstItem,
                       double selectIndex, int selectCode)
{
    if (rows.empty()) {
        ShowFirstItemOnly(combo, firstItem);
        return;
    }
    combo->clear();
    platform::ui::ComboItems items;
    const bool withFirst = !firstItem.trimmed().isEmpty();
    if (withFirst)
        items.add(firstItem, 0);
    int chosen = -1; // the last row with the code asked for wins
    for (const CodeName& row : rows) {
        if (row.code == selectCode)
            chosen = int(items.size());
        items.add(row.name, row.code);
    }
    PutComboItems(combo, std::move(items), withFirst, chosen, selectIndex);
}

void FillListFromRows(QListWidget* list, const std::vector<CodeName>& rows)
{
    list->clear();
    for (const CodeName& row : rows)
        platform::ui::AddListItem(list, row.name, row.code);
    list->setCurrentRow(list->count() > 0 ? 0 : -1);
    if (list->count() == 0)
        list->clearSelection();
}

void SelectComboItem(QComboBox* combo, double code, const QString& text)
{
    platform::ui::TrapErrors([&] {
        combo->setCurrentIndex(-1);
        for (int index = 0; index < combo->count(); ++index) {
            const bool match =
                text.isEmpty() ? SameNumber(combo->itemData(index), code) : combo->itemText(index) == text;
            if (match) {
                combo->setCurrentIndex(index);
                return;
            }
        }
    });
}

void FillListFromQuery(QListWidget* list, const SqlQuery& query)
{
    auto reader = ReadRows(query);
    list->clear();
    if (reader->next()) {
        const CodeAndName columns = CodeAndNameColumns(*reader);
        do {
            const QVariant code = reader->value(columns.code);
            const QVariant name = reader->value(columns.name);
            const int itemCode = ToCode(code);
            if (name.isNull())
                throw DbError(QStringLiteral("Invalid use of Null"));
            platform::ui::AddListItem(list, name.toString(), itemCode);
        } while (reader->next());
    }
    list->setCurrentRow(list->count() > 0 ? 0 : -1);
    if (list->count() == 0)
        list->clearSelection();
}

void FillGridFromQuery(platform::ui::FlexGrid* grid, const SqlQuery& query, const QString& header,
                       const QString& widths)
{
    platform::ui::TrapErrors([&] {
        // The whole result is read before the grid changes, so a failing
        // query leaves the grid as it was.
        auto reader = ReadRows(query);
        platform::db::RowReader& statement = *reader;
        QStringList titles{QStringLiteral("No")};
        for (int field = 0; field < statement.columnCount(); ++field)
            titles << statement.columnName(field);
        platform::ui::GridModel cells = ListCells(titles.join(QLatin1Char('|')));
        while (statement.next()) {
            cells.appendInteger(cells.rows());
            AppendReaderRow(cells, statement);
        }
        // No rows: the titles come from the header text.
        ShowListCells(grid, std::move(cells), widths, header);
    });
}

platform::ui::GridModel ListCells(const QString& header)
{
    const QStringList titles = header.split(QLatin1Char('|'));
    platform::ui::GridModel cells(int(titles.size()));
    for (const QString& title : titles)
        cells.appendText(title);
    return cells;
}

void AppendReaderRow(platform::ui::GridModel& cells, const platform::db::RowReader& reader)
{
    using Type = platform::db::RowReader::RawValue::Type;
    const platform::db::RowReader::RawValue* values = reader.rawRow();
    for (int column = 0; column < reader.columnCount(); ++column) {
        const platform::db::RowReader::RawValue& value = values[column];
        switch (value.type) {
        case Type::Null: cells.appendNull(); break;
        case Type::Integer: cells.appendInteger(value.integer); break;
        case Type::Real: cells.appendReal(value.real); break;
        case Type::Text: cells.appendUtf8(value.text, value.size); break;
        }
    }
}

void AddShownText(FigureTexts& texts, const platform::db::RowReader& reader, int column)
{
    // As the grid's cells turn the values AppendReaderRow keeps into text.
    using Type = platform::db::RowReader::RawValue::Type;
    const platform::db::RowReader::RawValue value = reader.rawValue(column);
    switch (value.type) {
    case Type::Null: break;
    case Type::Integer: texts.add(QString::number(value.integer)); break;
    case Type::Real: texts.add(QString::number(value.real, 'g', 15)); break;
    case Type::Text: texts.add(value.text, value.size); break;
    }
}

void ShowListCells(platform::ui::FlexGrid* grid, platform::ui::GridModel&& cells, const QString& widths,
                   const QString& emptyHeader)
{
    using platform::ui::FlexGrid;
    if (cells.rows() <= 1) {
        // No rows: the titles over one numbered empty row.
        QStringList titles;
        if (!emptyHeader.isEmpty())
            titles = emptyHeader.split(QLatin1Char('|'));
        else
            for (int col = 0; col < cells.cols(); ++col)
                titles << (cells.rows() > 0 ? cells.text(0, col) : QString());
        cells = ListCells(titles.join(QLatin1Char('|')));
        cells.appendInteger(1);
        for (int col = 1; col < cells.cols(); ++col)
            cells.appendNull();
    }
    grid->setCells(std::move(cells));
    // A list of records: a click marks the whole row, which stays marked
    // while the user works in the fields the row was loaded into.
    grid->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    grid->setFixedRows(std::min(1, grid->rows()));
    grid->setFixedCols(std::min(1, grid->cols()));
    grid->setCurrentCell(std::min(1, grid->rows() - 1), std::min(1, grid->cols() - 1));
    grid->setTopRow(grid->fixedRows());
    grid->setLeftCol(grid->fixedCols());
    if (!widths.isEmpty()) {
        const QStringList parts = widths.split(QLatin1Char('|'));
        for (int col = 0; col < parts.size() && col < grid->cols(); ++col)
            grid->setColWidth(col, WidthPart(parts[col]));
    }
}

void ShowListRows(platform::ui::FlexGrid* grid, const QString& header, const QString& widths,
                  std::vector<QVariant>&& values, const QString& emptyHeader)
{
    const qsizetype titles = header.count(QLatin1Char('|')) + 1;
    const size_t fields = size_t(std::max<qsizetype>(1, titles - 1));
    const size_t rows = values.size() / fields;
    platform::ui::GridModel cells = ListCells(header);
    for (size_t row = 0; row < rows; ++row) {
        cells.appendInteger(cells.rows());
        for (size_t field = 0; field < fields; ++field)
            cells.append(values[row * fields + field]);
    }
    values.clear();
    ShowListCells(grid, std::move(cells), widths, emptyHeader);
}

namespace {

// A list's titles, its empty list's titles and its widths, from its columns.
struct ListTexts {
    QString header;
    QString emptyHeader;
    QString widths;
};

ListTexts TextsOf(std::span<const ListColumn> columns)
{
    QStringList titles;
    QStringList emptyTitles;
    QStringList widths;
    bool ownWidthMet = false;
    for (const ListColumn& column : columns) {
        titles << QString::fromUtf8(column.title);
        emptyTitles << QString::fromUtf8(column.emptyTitle ? column.emptyTitle : column.title);
        // A column that keeps its own width ends the widths: the ones after it keep theirs too.
        ownWidthMet = ownWidthMet || column.widthTwips < 0;
        if (!ownWidthMet)
            widths << QString::number(column.widthTwips);
    }
    return {titles.join(QLatin1Char('|')), emptyTitles.join(QLatin1Char('|')), widths.join(QLatin1Char('|'))};
}

} // namespace

void ShowList(platform::ui::FlexGrid* grid, std::span<const ListColumn> columns, std::vector<QVariant>&& cells)
{
    const ListTexts texts = TextsOf(columns);
    ShowListRows(grid, texts.header, texts.widths, std::move(cells), texts.emptyHeader);
}

platform::ui::GridModel ListCells(std::span<const ListColumn> columns)
{
    return ListCells(TextsOf(columns).header);
}

void ShowList(platform::ui::FlexGrid* grid, std::span<const ListColumn> columns, platform::ui::GridModel&& cells)
{
    const ListTexts texts = TextsOf(columns);
    ShowListCells(grid, std::move(cells), texts.widths, texts.emptyHeader);
}

void ShowListQuery(platform::ui::FlexGrid* grid, std::span<const ListColumn> columns, const SqlQuery& query,
                   const std::function<void(const platform::db::RowReader&)>& eachRow)
{
    auto reader = ReadRows(query);
    platform::ui::GridModel cells = ListCells(columns);
    while (reader->next()) {
        cells.appendInteger(cells.rows());
        AppendReaderRow(cells, *reader);
        if (eachRow)
            eachRow(*reader);
    }
    ShowList(grid, columns, std::move(cells));
}

void FillTreeFromQuery(platform::ui::TreeView* tree, const SqlQuery& query, bool withRoot)
{
    platform::ui::TrapErrors(
        [&] {
            Statement statement = RunQuery(query);
            tree->clear();
            // An empty parent key adds a top-level node.
            const auto addNode = [tree](const QString& parentKey, const QString& key, const QString& text) {
                platform::ui::TreeNode* node = tree->addNode(parentKey, key, text);
                platform::ui::TreeView::setNodeForeColor(node, kNodeColor);
                node->setExpanded(true);
            };
            if (withRoot)
                addNode(QString(), QStringLiteral("EC0"), QStringLiteral("ROOT LEVEL"));
            while (statement.next()) {
                const QString key = QStringLiteral("EC") + DecimalText(statement.value(QStringLiteral("cat_id")));
                const QString text = statement.value(QStringLiteral("cat_name")).toString();
                const QVariant parentId = statement.value(QStringLiteral("parent_id"));
                if (!withRoot && SameNumber(parentId, 0))
                    addNode(QString(), key, text);
                else
                    addNode(QStringLiteral("EC") + DecimalText(parentId), key, text);
            }
        },
        kProgramExeTitle);
}

int CountCheckedItems(const platform::ui::ListView* listView)
{
    int checked = 0;
    platform::ui::TrapErrors([&] { checked = listView->checkedCount(); });
    return checked;
}

void BeginCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox)
{
    grid->showCell(grid->row(), grid->col());
    editBox->setText(grid->text());
    editBox->selectAll();
    // Inside the cell's lines, so that the grid's lines stay in view around it.
    const QRect cell = grid->cellRect(grid->row(), grid->col());
    editBox->setGeometry(cell.adjusted(0, 0, -1, -1));
    editBox->show();
    editBox->raise();
    editBox->setFocus();
}

void EndCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox, const std::function<QString(const QString&)>& format)
{
    grid->setText(format(editBox->text()));
    editBox->clear();
    editBox->hide();
}

} // namespace core
