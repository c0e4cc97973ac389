/*
 * Keeps the services and products: an entry part where a category is picked from a drop-down tree
 * and a name and price are typed, a grey search part that filters by text and by a second picked
 * category, and a grid listing the services. ResetServiceEntry reloads both category trees, clears
 * the entry and relists; it runs at start, on Add, after Edit and Delete, and when the follow-up
 * question to Save is declined. A grid click loads a row into edit mode, recording its ids in
 * serviceTag_, categoryTag_ and downTag_. Search and Print both filter by the search frame's text
 * and the ids SearchCategoryIds gives for searchCategoryTag_.
 */
#include "masters/frm_Services.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "masters/CategoryTreeScreen.h"
#include "masters/Services.h"
#include "platform/db/Formats.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace masters {

using platform::ui::CommandButton;
using platform::ui::TrapErrors;
using platform::ui::TreeNode;
using platform::ui::TreeView;
using platform::ui::TwipsToPixels;

namespace {

// mode() spells the window's mode with this, so it is always in capitals.
constexpr core::ModeSpelling kModeSpelling = core::ModeSpelling::Capitals; // "ADD" and "EDIT"
// The Services report's number, stored in the report request's ReportType by cmd_Print_Click.
constexpr int kReportServices = core::Number(core::Report::Services);
// Height of a dropped picker; togglePicker passes it to ToggleDropUnder for both pickers.
constexpr int kPickerHeightTwips = 2700;

// A locked box that shows a chosen category.
QLineEdit* MakeLockedField(QWidget* parent, const QString& name, int widthTwips)
{
    // Read-only: its text comes from a picker node or, for the entry box, from a grid row, never
    // from typing.
    QLineEdit* field = core::MakeField(parent, name, {.widthTwips = widthTwips});
    field->setReadOnly(true);
    // The category is chosen with the arrow beside it: Tab passes the box by.
    field->setFocusPolicy(Qt::ClickFocus);
    // Paints the base white so the read-only box keeps the background of a typed field whatever
    // the style gives read-only boxes.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    field->setPalette(palette);
    return field;
}

// The arrow beside a locked box; its click handler toggles that box's picker.
QToolButton* MakeDownButton(QWidget* parent, const QString& name, const QWidget* field)
{
    QToolButton* button = core::MakeSideButton(parent, name, field);
    button->setToolTip(QStringLiteral("Choose a category"));
    return button;
}

TreeView* MakePicker(QWidget* parent, const QString& name)
{
    auto* picker = new TreeView(parent);
    picker->setObjectName(name);
    picker->setEditTriggers(QAbstractItemView::NoEditTriggers); // no node is renamed in place
    // Hidden until its arrow button drops it down.
    picker->hide();
    return picker;
}

} // namespace

// The order matters: the entry and search widgets, then the grid, must exist before
// connectHandlers wires and chains them, and the first reset needs all of them.
frm_Services::frm_Services(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_Services"), QStringLiteral("Services/Products"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buildEntry(layout);
    buildSearch(layout);

    // The list: its columns and a vertical scroll bar.
    grd_Services = new platform::ui::FlexGrid(this);
    grd_Services->setObjectName(QStringLiteral("grd_Services"));
    // Four column widths of 500, 3000, 3000 and 1000 twips, 7500 in all, turned into pixels, plus
    // the scroll bar, both frame sides and 2 spare pixels.
    const int listWidth = TwipsToPixels(500 + 3000 + 3000 + 1000) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * grd_Services->frameWidth() + 2;
    grd_Services->setMinimumWidth(listWidth);
    grd_Services->setFixedHeight(260);
    layout->addWidget(grd_Services);
    core::NamesTakeRoom(grd_Services, {kSrvColCategory, kSrvColName});
    connectHandlers();

    TrapErrors([this] { ResetServiceEntry(); });
}

void frm_Services::buildEntry(QVBoxLayout* layout)
{
    txt_Category = MakeLockedField(this, QStringLiteral("txt_Category"), 3600);
    cmd_Down = MakeDownButton(this, QStringLiteral("cmd_Down"), txt_Category);
    // The name takes up to 200 characters.
    txt_Name = core::MakeField(this, QStringLiteral("txt_Name"), {.widthTwips = 5000, .maxLength = 200});
    txt_Price =
        core::MakeField(this, QStringLiteral("txt_Price"), {.widthTwips = 1500, .maxLength = 8, .figure = true});
    // The price box admits only keys the decimal filter passes, within its maximum length of 8.
    core::InstallKeyFilter(txt_Price, core::KeyFilter::Decimal);
    trv_DropDown = MakePicker(this, QStringLiteral("trv_DropDown"));

    auto* entry = new QGridLayout;
    entry->setHorizontalSpacing(10);
    entry->setVerticalSpacing(8);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Service/Product Category"), true), 0, 0);
    entry->addWidget(core::Beside(this, {txt_Category, cmd_Down}), 0, 1);
    entry->addWidget(core::EntryCaption(this, QStringLiteral("Name"), true), 1, 0);
    entry->addWidget(txt_Name, 1, 1);
    entry->addWidget(new QLabel(QStringLiteral("Price"), this), 2, 0);
    entry->addWidget(txt_Price, 2, 1);
    entry->setColumnStretch(1, 1);

    const core::EntryButtons entryButtons = core::MakeEntryButtons(this);
    cmd_Add = entryButtons.add;
    cmd_Modify = entryButtons.edit;
    cmd_Save = entryButtons.save;
    cmd_Delete = entryButtons.remove;
    layout->addLayout(entry);
    layout->addLayout(core::ButtonRow({cmd_Add, cmd_Modify, cmd_Save, cmd_Delete}));
}

void frm_Services::buildSearch(QVBoxLayout* layout)
{
    frame_Search = new QGroupBox(QStringLiteral("Search"), this);
    frame_Search->setObjectName(QStringLiteral("frame_Search"));
    frame_Search->setAutoFillBackground(true);
    QPalette searchGrey = frame_Search->palette();
    // The frame fills its background with a mid grey, marking the search part off from the entry
    // part.
    searchGrey.setColor(QPalette::Window, QColor(192, 192, 192));
    frame_Search->setPalette(searchGrey);
    s_txt_SearchString =
        core::MakeField(frame_Search, QStringLiteral("s_txt_SearchString"), {.widthTwips = 3600, .maxLength = 200});
    txt_s_Category = MakeLockedField(frame_Search, QStringLiteral("txt_s_Category"), 3600);
    cmd_s_Down = MakeDownButton(frame_Search, QStringLiteral("cmd_s_Down"), txt_Category);
    cmd_Search = core::MakeBoldButton(frame_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"),
                                      core::ButtonColour::Search);
    cmd_Print = core::MakeBoldButton(frame_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                     core::ButtonColour::Print);
    // Parented to the window rather than the frame, so when dropped it is not clipped at the
    // frame's edge.
    trv_s_DropDown = MakePicker(this, QStringLiteral("trv_s_DropDown"));

    auto* search = new QGridLayout(frame_Search);
    search->setHorizontalSpacing(10);
    search->setVerticalSpacing(8);
    search->addWidget(new QLabel(QStringLiteral("Service Name"), frame_Search), 0, 0);
    search->addWidget(s_txt_SearchString, 0, 1);
    search->addWidget(cmd_Search, 0, 2, Qt::AlignRight);
    search->addWidget(new QLabel(QStringLiteral("Service/Product Category"), frame_Search), 1, 0);
    search->addWidget(core::Beside(frame_Search, {txt_s_Category, cmd_s_Down}), 1, 1);
    search->addWidget(cmd_Print, 1, 2, Qt::AlignRight);
    search->setColumnStretch(1, 1);
    layout->addWidget(frame_Search);
}

void frm_Services::connectHandlers()
{
    connect(cmd_Add, &QPushButton::clicked, this, &frm_Services::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_Services::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_Services::cmd_Modify_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &frm_Services::cmd_Delete_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_Services::cmd_Search_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_Services::cmd_Print_Click);
    connect(cmd_Down, &QToolButton::clicked, this, &frm_Services::cmd_Down_Click);
    connect(cmd_s_Down, &QToolButton::clicked, this, &frm_Services::cmd_s_Down_Click);
    connect(trv_DropDown, &TreeView::nodeClick, this, &frm_Services::trv_DropDown_NodeClick);
    connect(trv_s_DropDown, &TreeView::nodeClick, this, &frm_Services::trv_s_DropDown_NodeClick);
    connect(grd_Services, &platform::ui::FlexGrid::clicked, this, &frm_Services::grd_Services_Click);
    connect(txt_Name, &QLineEdit::textChanged, this, &frm_Services::txt_Name_Change);
    // Routes txt_Name's events through eventFilter, where a focus-out runs the name check.
    txt_Name->installEventFilter(this);
    for (QLineEdit* field : {txt_Name, txt_Price, s_txt_SearchString})
        core::InstallSelectOnFocus(field);

    // Top to bottom, the grid last: Tab from the grid comes round to the top.
    QWidget* previous = txt_Category;
    // Each widget follows the one before it in the chain; the locked category boxes stand in it
    // but take focus only on a click.
    for (QWidget* next : std::initializer_list<QWidget*>{cmd_Down, txt_Name, txt_Price, cmd_Add, cmd_Modify, cmd_Save,
                                                         cmd_Delete, s_txt_SearchString, txt_s_Category, cmd_s_Down,
                                                         cmd_Search, cmd_Print, grd_Services}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

// closing_ is set before the base handles the close and is never cleared, so from here on
// eventFilter skips the name check.
void frm_Services::closeEvent(QCloseEvent* event)
{
    // A window on its way out asks nothing about its fields.
    closing_ = true;
    QWidget::closeEvent(event);
}

bool frm_Services::eventFilter(QObject* watched, QEvent* event)
{
    // Only a focus-out of txt_Name is looked at; every other event and object goes straight to the
    // base.
    if (watched == txt_Name && event->type() == QEvent::FocusOut) {
        // Leaving for a box or another window is no move away from the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A name box that is not visible is not checked either.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !closing_ &&
            txt_Name->isVisible())
            txt_Name_LostFocus();
    }
    // The event is never consumed: focus still leaves, and a failed check pulls it back with
    // setFocus.
    return QWidget::eventFilter(watched, event);
}

void frm_Services::ResetServiceEntry()
{
    // Hung from the root down, whatever the order of the ids: a category
    // moved under one with a higher id keeps its place in both pickers.
    const std::vector<CategoryRow> categories = ReadCategories(ServiceCategories());
    ShowCategoryTree(trv_DropDown, ArrangeCategoryTree(categories, false));
    ShowCategoryTree(trv_s_DropDown, ArrangeCategoryTree(categories, true));
    // An entry picker left open is closed by the reset.
    trv_DropDown->hide();
    txt_Category->clear();
    // With both tags at 0 the window is back to adding: Edit and Delete return at once, and Save
    // needs a category picked again.
    categoryTag_ = 0;
    serviceTag_ = 0;
    mode_ = core::EntryMode::Add;
    txt_Name->clear();
    txt_Price->clear();
    // Called without arguments, so the grid is not filtered by the search frame's fields, which
    // keep their text.
    ListServices();
    updateButtons();
}

void frm_Services::ListServices(const QString& searchText, const std::vector<int>& categoryIds)
{
    // rows_ keeps the rows in grid order so that a click on grid row n reads rows_[n - 1].
    rows_ = ReadServiceList(searchText, categoryIds);
    core::ShowRowCells(grd_Services, kServiceListHeader, kServiceListWidths, rows_);
    // Prices line up on the right.
    grd_Services->setColAlignment(kSrvColPrice, Qt::AlignRight | Qt::AlignVCenter);
    // A price shows whole: the name beside it gives up the room it needs.
    core::FitFigureColumn(grd_Services, kSrvColPrice, core::kWidestAmount, kSrvColName, 1500);
    core::FitNameColumns(grd_Services);
}

void frm_Services::updateButtons()
{
    // Spaces alone count as blank: a name of "   " enables none of the three buttons.
    const bool blank = txt_Name->text().trimmed().isEmpty();
    const bool editing = mode_ == core::EntryMode::Edit;
    // Save only in add mode, Edit and Delete only in edit mode, each needing a name.
    cmd_Save->setEnabled(!blank && !editing);
    cmd_Modify->setEnabled(!blank && editing);
    cmd_Delete->setEnabled(!blank && editing);
}

void frm_Services::txt_Name_Change()
{
    updateButtons();
}

bool frm_Services::txt_Name_LostFocus()
{
    // Passes when the name meets CheckTextKind's HasLetter test; otherwise the message shows and
    // focus returns to the box. eventFilter does not use the result.
    if (core::CheckTextKind(txt_Name->text(), core::TextKind::HasLetter))
        return true;
    platform::ui::inform(QStringLiteral("Please type at least one character in the Service Name"));
    txt_Name->setFocus();
    return false;
}

void frm_Services::cmd_Add_Click()
{
    // Add only resets, dropping any half-typed entry and any chosen row.
    TrapErrors([this] { ResetServiceEntry(); });
}

void frm_Services::togglePicker(TreeView* picker, QWidget* under, QWidget* rightEdge)
{
    // The picker drops down under its box, as wide as the box and its button.
    core::ToggleDropUnder(picker, under, rightEdge, 0, kPickerHeightTwips);
}

void frm_Services::cmd_Down_Click()
{
    // A second click on the arrow hides the picker again, as the call toggles it.
    TrapErrors([this] { togglePicker(trv_DropDown, txt_Category, cmd_Down); });
}

void frm_Services::cmd_s_Down_Click()
{
    TrapErrors([this] { togglePicker(trv_s_DropDown, txt_s_Category, cmd_s_Down); });
}

void frm_Services::trv_DropDown_NodeClick(TreeNode* node)
{
    TrapErrors([this, node] {
        // A null node is ignored.
        if (!node)
            return;
        // A service taken from the list cannot be moved to the category it already stands in.
        if (serviceTag_ > 0 && CategoryNodeId(TreeView::key(node)) == downTag_) {
            platform::ui::inform(QStringLiteral("The Service Category should be same as the Service Name"));
            trv_DropDown->setFocus();
            return;
        }
        txt_Category->setText(node->text(0));
        // categoryTag_ is what entryPasses tests and what Save and Edit store.
        categoryTag_ = CategoryNodeId(TreeView::key(node));
        trv_DropDown->hide();
        // Focus moves on to the name, the next thing to type.
        txt_Name->setFocus();
    });
}

void frm_Services::trv_s_DropDown_NodeClick(TreeNode* node)
{
    TrapErrors([this, node] {
        if (!node)
            return;
        txt_s_Category->setText(node->text(0));
        // searchCategoryTag_ is read by both Search and Print through SearchCategoryIds, and
        // ResetServiceEntry leaves it as it is.
        searchCategoryTag_ = CategoryNodeId(TreeView::key(node));
        trv_s_DropDown->hide();
        cmd_Search->setFocus();
    });
}

void frm_Services::grd_Services_Click()
{
    TrapErrors([this] {
        const int row = grd_Services->row();
        // Grid row 0 holds the titles; grid row 3 maps to rows_[2], and a row past the end of
        // rows_ is ignored.
        if (row < 1 || size_t(row) > rows_.size())
            return; // the titles, or the empty row of an empty list
        const ServiceListRow& chosen = rows_[size_t(row - 1)];
        // A row whose serviceId is 0 or less names no service and chooses nothing.
        if (chosen.serviceId <= 0)
            return;
        mode_ = core::EntryMode::Edit;
        txt_Category->setText(chosen.category);
        categoryTag_ = chosen.categoryId;
        // downTag_ keeps the row's own category for the picker's refusal, while categoryTag_ may
        // later change to another picked category.
        downTag_ = categoryTag_;
        serviceTag_ = chosen.serviceId;
        trv_DropDown->hide();
        // The stored price, not the rounded one the list shows.
        txt_Price->setText(QString::number(chosen.price.isNull() ? 0 : chosen.price.toDouble(), 'g', 15));
        txt_Name->setText(chosen.name);
        updateButtons();
    });
}

// The category is tested before the name, and each refusal puts focus on the control to fix; the
// price is not tested here.
bool frm_Services::entryPasses()
{
    if (categoryTag_ <= 0) {
        platform::ui::inform(QStringLiteral("Please select the Service Category"));
        cmd_Down->setFocus();
        return false;
    }
    // Trimmed first, so a name of only spaces is refused as empty.
    if (txt_Name->text().trimmed().isEmpty()) {
        platform::ui::inform(QStringLiteral("Please type the Service name"));
        txt_Name->setFocus();
        return false;
    }
    return true;
}

void frm_Services::refuseDuplicate()
{
    platform::ui::inform(QStringLiteral("This Service already exists"));
    txt_Name->setFocus();
}

void frm_Services::refuseDelete()
{
    platform::ui::inform(QStringLiteral("This service is linked with invoice(s). You can not delete this service"));
    txt_Name->setFocus();
}

void frm_Services::cmd_Save_Click()
{
    TrapErrors([this] {
        if (!entryPasses())
            return;
        // The store tests the name: another user may be adding it at once.
        if (InsertService({0, txt_Name->text(), PriceValue(txt_Price->text()), categoryTag_}) == 0)
            return refuseDuplicate();
        // Reached only when InsertService returned a key other than 0 for the record passed with
        // id 0; a 0 sends the duplicate message instead.
        platform::ui::inform(QStringLiteral("Stored successfully!!!"));
        // Yes keeps the chosen category and its tag for the next service and clears only name and
        // price; no resets everything.
        if (platform::ui::question(
                QStringLiteral("Do you want to add more Service for the same Services/Products Category?"))) {
            serviceTag_ = 0;
            txt_Name->clear();
            txt_Price->clear();
            txt_Name->setFocus();
        } else {
            ResetServiceEntry();
        }
    });
}

void frm_Services::cmd_Modify_Click()
{
    TrapErrors([this] {
        // A service must first be chosen from the grid; then the same category and name rules as
        // Save apply.
        if (serviceTag_ <= 0 || !entryPasses())
            return;
        // The update tests that the service is still there before it tests
        // the name: another user may have deleted it and added the name again.
        const bool updated =
            UpdateService({serviceTag_, txt_Name->text(), PriceValue(txt_Price->text()), categoryTag_});
        // A false from UpdateService is reported as a duplicate name.
        if (!updated)
            return refuseDuplicate();
        // The list is read afresh before the message here, whereas Save and Delete show their
        // message first.
        ResetServiceEntry();
        platform::ui::inform(QStringLiteral("Edited successfully!!!"));
    });
}

void frm_Services::cmd_Delete_Click()
{
    TrapErrors([this] {
        if (serviceTag_ <= 0)
            return;
        // Tested before asking, so a linked service is refused without a question; DeleteService
        // tests again after the answer.
        if (ServiceOnDocumentLine(serviceTag_))
            return refuseDelete();
        if (!platform::ui::question(QStringLiteral("Are you sure to Deleve?")))
            return;
        // The delete tests again: another user may have put the service on a document meanwhile.
        if (!DeleteService(serviceTag_))
            return refuseDelete();
        platform::ui::inform(QStringLiteral("Deleted successfullY"));
        ResetServiceEntry();
    });
}

void frm_Services::cmd_Search_Click()
{
    TrapErrors([this] {
        // rows_ and the grid now hold the filtered list, so later grid clicks map into it.
        ListServices(s_txt_SearchString->text(), SearchCategoryIds(searchCategoryTag_));
        // No hits leaves either no rows or a first row without a service id, and both count as
        // nothing found.
        if (rows_.empty() || rows_.front().serviceId <= 0)
            platform::ui::inform(QStringLiteral("No search data found"));
    });
}

void frm_Services::cmd_Print_Click()
{
    TrapErrors([this] {
        // The hourglass shows until the report window has the report.
        const platform::ui::WaitCursor wait;
        // The request lives in the program state, where the report window reads it, so both fields
        // are set before ShowReport.
        core::ReportRequest& request = core::App().Report;
        // Built from the search frame's current fields whether or not Search was pressed, so the
        // print can differ from what the grid shows.
        request.ReportSelectionFormula =
            ServicesSelectionFormula(s_txt_SearchString->text(), SearchCategoryIds(searchCategoryTag_));
        request.ReportType = kReportServices;
        core::frm_Report::ShowReport();
    });
}

// The window's mode as text, "ADD" or "EDIT".
QString frm_Services::mode() const
{
    return core::EntryModeText(mode_, kModeSpelling);
}

} // namespace masters
