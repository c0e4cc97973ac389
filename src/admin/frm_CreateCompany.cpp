/*
 * Builds and runs the new-company dialog. It has two required name fields, a Local/Server choice,
 * and a checkable list of clearable modules filled from ClearableModules with every entry ticked.
 * Save stays disabled until both names hold more than blanks. Pressing it gathers the entries and
 * the ticked module keys into a NewCompanyRequest for CreateNewCompany, which moves the progress
 * bar through a callback. A refusal is shown and the fields are kept; success clears the two
 * names, fills the bar and leaves the dialog open for another company.
 */
#include "admin/frm_CreateCompany.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "admin/NewCompany.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/ScreenControls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace admin {

namespace {

// Both name fields take at most this many characters.
constexpr int kMaxTextLength = 50;
// The bar runs from 0 to this. CreateNewCompany receives the bar's current value as its starting
// point and sets later values through the callback.
constexpr int kProgressMaximum = 40;

// A field's caption followed by the red star that marks it required.
QWidget* RequiredCaption(QLabel* caption, QWidget* parent)
{
    // The caption is moved into a zero-margin row followed by the star, so the caller places the
    // returned holder, not the caption, in the grid.
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* star = new QLabel(QStringLiteral("*"), holder);
    star->setStyleSheet(QStringLiteral("color: red;"));
    row->addWidget(caption);
    row->addWidget(star);
    row->addStretch();
    return holder;
}

} // namespace

// Widgets are built before the handlers are connected, and the list is filled last, inside
// TrapErrors, once every widget it touches exists.
frm_CreateCompany::frm_CreateCompany(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frm_CreateCompany"));
    setWindowTitle(QStringLiteral("Create Company"));
    buildEntry();
    connectHandlers();
    platform::ui::TrapErrors([this] { FillClearableModules(); });
}

void frm_CreateCompany::buildEntry()
{
    lbl_Customer_Name = new QLabel(QStringLiteral("Company Name"), this);
    lbl_Customer_Name->setObjectName(QStringLiteral("lbl_Customer_Name"));
    txt_CustomerName = core::MakeField(this, QStringLiteral("txt_CustomerName"), {.maxLength = kMaxTextLength});

    Label1 = new QLabel(QStringLiteral("File Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txt_FileName = core::MakeField(this, QStringLiteral("txt_FileName"), {.maxLength = kMaxTextLength});

    Frame1 = new QGroupBox(QStringLiteral("In"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Option1 = new QRadioButton(QStringLiteral("Local"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    // Local is the default; only opt_Server's state reaches the request.
    Option1->setChecked(true);
    opt_Server = new QRadioButton(QStringLiteral("Server"), Frame1);
    opt_Server->setObjectName(QStringLiteral("opt_Server"));
    auto* options = new QHBoxLayout(Frame1);
    options->addWidget(Option1);
    options->addWidget(opt_Server);

    Label2 = new QLabel(QStringLiteral("Select the modules to clear the data"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lvw_Tables = new platform::ui::ListView(this);
    lvw_Tables->setObjectName(QStringLiteral("lvw_Tables"));
    // Check boxes let each module be ticked or left out; FillClearableModules ticks them all to
    // begin with.
    lvw_Tables->setCheckBoxes(true);
    lvw_Tables->addColumn(QStringLiteral("Table"), 4200);
    lvw_Tables->setMinimumHeight(250);

    prg = new QProgressBar(this);
    prg->setObjectName(QStringLiteral("prg"));
    prg->setRange(0, kProgressMaximum);
    prg->setValue(0);
    prg->setTextVisible(false);
    // Out of sight (its room kept) until a company is being made: an empty
    // bar would look like a box to type in.
    QSizePolicy barPolicy = prg->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    prg->setSizePolicy(barPolicy);
    prg->hide();

    cmd_Save = new QPushButton(QStringLiteral("Save"), this);
    cmd_Save->setObjectName(QStringLiteral("cmd_Save"));
    cmd_Save->setMinimumWidth(90);
    // Starts disabled because both name fields start empty; UpdateCreateButton enables it.
    cmd_Save->setEnabled(false);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->addWidget(RequiredCaption(lbl_Customer_Name, this), 0, 0);
    fields->addWidget(txt_CustomerName, 0, 1, 1, 2);
    fields->addWidget(RequiredCaption(Label1, this), 1, 0);
    fields->addWidget(txt_FileName, 1, 1);
    fields->addWidget(Frame1, 1, 2);
    fields->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    // The dialog keeps its layout's size, which showEvent relies on when it stretches the list's
    // column.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addSpacing(4);
    layout->addWidget(Label2);
    layout->addWidget(lvw_Tables);
    layout->addWidget(prg);
    layout->addLayout(core::ButtonRow({cmd_Save}, core::RowAlign::Right, -1));
    setMinimumWidth(440);
}

void frm_CreateCompany::connectHandlers()
{
    connect(txt_CustomerName, &QLineEdit::textChanged, this, &frm_CreateCompany::UpdateCreateButton);
    connect(txt_FileName, &QLineEdit::textChanged, this, &frm_CreateCompany::UpdateCreateButton);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_CreateCompany::cmd_Save_Click);
    setTabOrder(txt_CustomerName, txt_FileName);
    setTabOrder(txt_FileName, Option1);
    setTabOrder(Option1, opt_Server);
    setTabOrder(opt_Server, lvw_Tables);
    setTabOrder(lvw_Tables, cmd_Save);
}

void frm_CreateCompany::showEvent(QShowEvent* event)
{
    // The base event runs first so the viewport has its shown width before the column is sized to
    // it.
    QDialog::showEvent(event);
    // The one column spans the list (the dialog's size is fixed).
    lvw_Tables->setColumnWidth(0, lvw_Tables->viewport()->width());
    platform::ui::TrapErrors([this] { core::PlaceForm(this, true, nullptr, true); });
}

void frm_CreateCompany::FillClearableModules()
{
    // Clearing first means a second fill replaces the entries instead of adding them again.
    lvw_Tables->clear();
    // Each module's key is stored with its item, so Save sends keys rather than captions.
    for (const ClearableModule& module : ClearableModules())
        lvw_Tables->setChecked(lvw_Tables->addItem(module.key, module.caption), true);
}

void frm_CreateCompany::UpdateCreateButton()
{
    platform::ui::TrapErrors([this] {
        // Blanks alone do not count: "  " in either field keeps Save disabled.
        cmd_Save->setEnabled(!txt_CustomerName->text().trimmed().isEmpty() &&
                             !txt_FileName->text().trimmed().isEmpty());
    });
}

void frm_CreateCompany::cmd_Save_Click()
{
    platform::ui::TrapErrors([this] {
        NewCompanyRequest request;
        request.companyName = txt_CustomerName->text();
        request.fileName = txt_FileName->text();
        request.serverFolder = opt_Server->isChecked();
        // Collects the keys of ticked rows only; unticked modules are left out of clearedModules.
        for (int index = 0; index < lvw_Tables->count(); ++index) {
            const platform::ui::ListItem* item = lvw_Tables->item(index);
            if (platform::ui::ListView::isChecked(item))
                request.clearedModules.insert(platform::ui::ListView::key(item));
        }

        // The bar appears only now and stays visible afterwards.
        prg->show();
        // repaint draws each value at once, while the creation is still running inside this call.
        const NewCompanyResult result = CreateNewCompany(request, prg->value(), [this](int value) {
            prg->setValue(value);
            prg->repaint();
        });
        // On refusal the names stay for correction, focus goes to the file name, and the bar drops
        // back to 0 while staying visible.
        if (!result.created) {
            platform::ui::inform(result.refusal);
            txt_FileName->setFocus();
            prg->setValue(0);
            return;
        }
        // Clearing the names disables Save again through UpdateCreateButton until new names are
        // typed.
        txt_CustomerName->clear();
        txt_FileName->clear();
        // The work is done: the bar is full when the message says so.
        prg->setValue(prg->maximum());
        platform::ui::inform(
            QStringLiteral("The new company has been created. You can access it from System Task->Company->Open"));
    });
}

// The dialog lives on the stack; exec blocks until it closes.
void ShowCreateCompanyDialog()
{
    frm_CreateCompany dialog(QApplication::activeWindow());
    dialog.exec();
}

} // namespace admin
