/*
 * Runs the company-settings screen: four tabs of company details, office timings, general choices
 * and numbering, saved together by Edit or Edit && Close. The constructor builds the tabs,
 * connects the handlers and then loads the company row and each stored setting, showing the
 * settings one by one through showSetting. While the load runs, loading_ stops the
 * appointment-interval handler from asking its question. ValidateCompanyData enables both save
 * buttons only while every required entry is complete. SaveCompanyData gathers all tabs into one
 * CompanyEntry and throws before writing when a required list has no choice. Choosing "Add New" in
 * a numbering list opens the window registered through SetNumberingFormatsWindow and then refills
 * the lists.
 */
#include "admin/frm_Setup.h"

#include <stdexcept>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/CompanyData.h"
#include "admin/NumberingFormats.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "masters/Lookups.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/UpDown.h"

namespace admin {

namespace {

using platform::ui::ComboBox;

// One callback for every instance, empty until SetNumberingFormatsWindow sets it; as a
// function-local static it exists at first use.
std::function<void()>& NumberingFormatsWindow()
{
    static std::function<void()> show;
    return show;
}

// The up-down's upper limit for the number of places; its lower limit is 1.
constexpr int kPlacesUpDownTop = 100; // the up-down's top

const QString kIntervalQuestion =
    QStringLiteral("This change will affect the previous appointments. Do you want to continue?");
const QString kPlacesMessage = QStringLiteral("Maximum App. Employee should be greated than 0");

// A text field of the screen: its text is selected when it gets the focus.
QLineEdit* MakeText(QWidget* parent, const QString& name, int maxLength)
{
    return core::MakeField(parent, name, {.maxLength = maxLength, .selectOnFocus = true});
}

// A list of the screen: as wide as its longest item, whatever it is refilled with.
ComboBox* MakeList(QWidget* parent, const QString& name)
{
    ComboBox* combo = core::MakeCombo(parent, name);
    combo->setEditable(false);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// A field in its own row with the spare width after it.
QLayout* LeftAligned(QWidget* field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addStretch();
    return row;
}

// A tab's rows: caption, field, and a red asterisk for a required one.
class FieldGrid {
public:
    // The grid becomes the tab's layout, so each tab takes one FieldGrid; column 1, the fields,
    // takes the spare width.
    FieldGrid(QWidget* tab, std::vector<QLabel*>& stars) : tab_(tab), stars_(stars), grid_(new QGridLayout(tab))
    {
        grid_->setContentsMargins(16, 16, 16, 16);
        grid_->setHorizontalSpacing(10);
        grid_->setVerticalSpacing(8);
        grid_->setColumnStretch(1, 1);
    }

    QLabel* add(const QString& caption, QWidget* field, bool required, const QString& labelName = QString())
    {
        return add(caption, wrap(field), required, labelName);
    }
    QLabel* add(const QString& caption, QLayout* field, bool required, const QString& labelName = QString())
    {
        auto* label = new QLabel(caption, tab_);
        if (!labelName.isEmpty())
            label->setObjectName(labelName);
        // A caption stands level with a one-line field and at the top of a list.
        const bool tall = field->sizeHint().height() > 3 * label->sizeHint().height();
        // The weekday list, seven rows high, is the tall case here; every one-line field is
        // centred beside its caption.
        grid_->addWidget(label, row_, 0, Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        grid_->addLayout(field, row_, 1);
        if (required) {
            // Each star goes into the one vector that all four tabs' grids share, in the order the
            // required rows are added.
            QLabel* star = core::RequiredStar(tab_);
            grid_->addWidget(star, row_, 2, Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
            stars_.push_back(star);
        }
        ++row_;
        return label;
    }
    // The stretch after the last row keeps the rows packed at the top of the tab.
    void finish() { grid_->setRowStretch(row_, 1); }

private:
    static QLayout* wrap(QWidget* field)
    {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        return row;
    }

    QWidget* tab_;
    std::vector<QLabel*>& stars_;
    QGridLayout* grid_;
    int row_ = 0;
};

// Chooses the item of a stored code; a value that is no code names no item and chooses none.
void SelectStoredCode(ComboBox* combo, const QString& value)
{
    bool ok = false;
    // For example, " 3 " selects code 3, while "" or "abc" clears the choice.
    const int code = value.trimmed().toInt(&ok);
    if (ok)
        core::SelectComboItem(combo, code, QString());
    else
        combo->setListIndex(-1);
}

// The code of a list's chosen item; a list without a choice cannot be saved.
int ChosenCode(const ComboBox* combo, const QString& what)
{
    // The throw leaves SaveCompanyData's work before SaveCompanyEntry is reached, so nothing is
    // written.
    if (combo->currentIndex() < 0)
        throw std::runtime_error(QStringLiteral("No %1 is selected").arg(what).toStdString());
    // This is the item's code, not its index: in a numbering list "Auto Number" and "Add New" both
    // give 0 and "Manual" gives -1.
    return combo->itemCode(combo->currentIndex());
}

QString WeekdayName(int dayFromSunday)
{
    // Qt counts Monday as 1 and Sunday as 7.
    const int qtDay = dayFromSunday == 0 ? 7 : dayFromSunday;
    // A fixed English locale keeps the names from following the system's language; day 0 gives
    // "Sunday" and day 1 "Monday".
    return QLocale(QLocale::English, QLocale::UnitedStates).dayName(qtDay, QLocale::LongFormat);
}

} // namespace

void SetNumberingFormatsWindow(std::function<void()> show)
{
    // Replaces any earlier callback; while it is empty, "Add New" only refills the numbering
    // lists.
    NumberingFormatsWindow() = std::move(show);
}

frm_Setup::frm_Setup(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_Setup"), QStringLiteral("Company Data"), {.grey = false});
    buildEntry();
    connectHandlers();
    // Handlers are connected before the load, so the load's own changes reach them; loading_ keeps
    // the interval question from being asked during the load.
    LoadCompanyData();
}

void frm_Setup::buildEntry()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildCompanyTab(), QStringLiteral("Company Data"));
    SSTab1->addTab(buildTimingsTab(), QStringLiteral("Timings"));
    SSTab1->addTab(buildGeneralTab(), QStringLiteral("General"));
    SSTab1->addTab(buildNumberingTab(), QStringLiteral("Numbering"));

    // The two save buttons, below the tabs.
    cmd_Modify = new platform::ui::CommandButton(QStringLiteral("Edit"), this);
    cmd_Modify->setObjectName(QStringLiteral("cmd_Modify"));
    cmd_EditClose = new platform::ui::CommandButton(QStringLiteral("Edit && Close"), this);
    cmd_EditClose->setObjectName(QStringLiteral("cmd_EditClose"));
    for (auto* button : {cmd_Modify, cmd_EditClose}) {
        button->setMinimumWidth(110);
        // Both buttons stay disabled until ValidateCompanyData finds the entries complete.
        button->setEnabled(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(SSTab1);
    layout->addLayout(core::ButtonRow({cmd_Modify, cmd_EditClose}, core::RowAlign::Right, layout->spacing()));
    // The window takes the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* frm_Setup::buildCompanyTab()
{
    auto* tab = new QWidget(SSTab1);
    txt_Name = MakeText(tab, QStringLiteral("txt_Name"), 50);
    txt_Phone = MakeText(tab, QStringLiteral("txt_Phone"), 50);
    txt_Fax = MakeText(tab, QStringLiteral("txt_Fax"), 50);
    txt_Address = MakeText(tab, QStringLiteral("txt_Address"), 200);
    txt_City = MakeText(tab, QStringLiteral("txt_City"), 50);
    txt_State = MakeText(tab, QStringLiteral("txt_State"), 50);
    cmb_Country = MakeList(tab, QStringLiteral("cmb_Country"));
    // Overrides MakeList's grow-to-contents policy, so the country list is not sized to its
    // longest name.
    cmb_Country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    txt_Zip = MakeText(tab, QStringLiteral("txt_Zip"), 50);
    txt_Email = MakeText(tab, QStringLiteral("txt_Email"), 50);
    txt_Name->setMinimumWidth(320);

    FieldGrid company(tab, lbl_Star);
    company.add(QStringLiteral("Company Name"), txt_Name, true);
    company.add(QStringLiteral("Phone #"), txt_Phone, true);
    company.add(QStringLiteral("Fax #"), txt_Fax, false);
    company.add(QStringLiteral("Address"), txt_Address, false);
    company.add(QStringLiteral("City"), txt_City, true);
    company.add(QStringLiteral("State/Province"), txt_State, false);
    company.add(QStringLiteral("Country"), cmb_Country, true);
    company.add(QStringLiteral("Zip/Postal Code"), txt_Zip, false);
    company.add(QStringLiteral("Email"), txt_Email, false);
    company.finish();
    return tab;
}

QWidget* frm_Setup::buildTimingsTab()
{
    auto* tab = new QWidget(SSTab1);
    const auto timePicker = [tab](const QString& name) {
        auto* picker = new platform::ui::TimePicker(tab);
        picker->setObjectName(name);
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return picker;
    };
    dtp_TimeFrom = timePicker(QStringLiteral("dtp_TimeFrom"));
    dtp_TimeTo = timePicker(QStringLiteral("dtp_TimeTo"));
    cmb_AppointmentInterval = MakeList(tab, QStringLiteral("cmb_AppointmentInterval"));
    // Lengths in minutes; showSetting looks the stored interval up among exactly these texts.
    for (const char* minutes : {"10", "15", "20", "30", "60"})
        cmb_AppointmentInterval->addItem(QString::fromLatin1(minutes));
    txt_MaxAppEmployee = core::MakeField(tab, QStringLiteral("txt_MaxAppEmployee"),
                                         {.keys = core::KeyFilter::Digits, .maxLength = 5, .selectOnFocus = true});
    txt_MaxAppEmployee->setMaximumWidth(80);
    upd_MaxAppEmployee = new platform::ui::UpDown(tab);
    upd_MaxAppEmployee->setObjectName(QStringLiteral("upd_MaxAppEmployee"));
    upd_MaxAppEmployee->setRange(1, kPlacesUpDownTop);
    // The up-down is as tall as the text field beside it.
    upd_MaxAppEmployee->setFixedHeight(txt_MaxAppEmployee->sizeHint().height());
    auto* places = new QHBoxLayout;
    places->setSpacing(0);
    places->addWidget(txt_MaxAppEmployee);
    places->addWidget(upd_MaxAppEmployee);
    places->addStretch();
    lst_WeekDayOff = new platform::ui::ListBox(tab);
    lst_WeekDayOff->setObjectName(QStringLiteral("lst_WeekDayOff"));
    lst_WeekDayOff->setCheckBoxes(true);
    // Rows run from Sunday, so row i matches character i of the stored week-off string.
    for (int day = 0; day < 7; ++day)
        lst_WeekDayOff->addItem(WeekdayName(day));
    lst_WeekDayOff->setMaximumWidth(200);
    // Tall enough for all seven rows without a scroll bar: seven row heights, both frame edges and
    // 4 pixels more.
    lst_WeekDayOff->setFixedHeight(lst_WeekDayOff->sizeHintForRow(0) * 7 + 2 * lst_WeekDayOff->frameWidth() + 4);

    FieldGrid timings(tab, lbl_Star);
    timings.add(QStringLiteral("Start Time"), LeftAligned(dtp_TimeFrom), true);
    timings.add(QStringLiteral("Closing Time"), LeftAligned(dtp_TimeTo), true);
    timings.add(QStringLiteral("Appointment Interval"), LeftAligned(cmb_AppointmentInterval), true);
    timings.add(QStringLiteral("Max App. Screen Employee"), places, true);
    timings.add(QStringLiteral("Weekday Off"), LeftAligned(lst_WeekDayOff), true);
    timings.finish();
    return tab;
}

QWidget* frm_Setup::buildGeneralTab()
{
    auto* tab = new QWidget(SSTab1);
    cmb_DateFormat = MakeList(tab, QStringLiteral("cmb_DateFormat"));
    cmb_BaseCurrency = MakeList(tab, QStringLiteral("cmb_BaseCurrency"));
    cmb_FinanceMonth = MakeList(tab, QStringLiteral("cmb_FinanceMonth"));
    cmb_FinanceMonthTo = MakeList(tab, QStringLiteral("cmb_FinanceMonthTo"));
    // Disabled because the year's last month only follows the first month, through
    // cmb_FinanceMonth_Click.
    cmb_FinanceMonthTo->setEnabled(false);
    auto* year = new QHBoxLayout;
    year->addWidget(cmb_FinanceMonth);
    year->addWidget(new QLabel(QStringLiteral("-"), tab));
    year->addWidget(cmb_FinanceMonthTo);
    year->addStretch();

    FieldGrid general(tab, lbl_Star);
    general.add(QStringLiteral("Date Format"), LeftAligned(cmb_DateFormat), false);
    general.add(QStringLiteral("Base Currency"), LeftAligned(cmb_BaseCurrency), false);
    general.add(QStringLiteral("Financial Year"), year, false);
    general.finish();
    return tab;
}

QWidget* frm_Setup::buildNumberingTab()
{
    auto* tab = new QWidget(SSTab1);
    cmb_CustomerFileNumber = MakeList(tab, QStringLiteral("cmb_CustomerFileNumber"));
    cmb_InvoiceFileNumber = MakeList(tab, QStringLiteral("cmb_InvoiceFileNumber"));
    cmb_QuotationFileNumber = MakeList(tab, QStringLiteral("cmb_QuotationFileNumber"));
    cmb_ReceiptFileNumber = MakeList(tab, QStringLiteral("cmb_ReceiptFileNumber"));
    for (ComboBox* combo : NumberingCombos())
        combo->setMinimumWidth(200);

    FieldGrid numbering(tab, lbl_Star);
    numbering.add(QStringLiteral("Customer File Number"), LeftAligned(cmb_CustomerFileNumber), false);
    numbering.add(QStringLiteral("Invoice File Number"), LeftAligned(cmb_InvoiceFileNumber), false);
    // Quotations and receipts are numbered as invoices are: their lists stay hidden.
    numbering.add(QStringLiteral("Quotation File Number"), LeftAligned(cmb_QuotationFileNumber), false)->hide();
    numbering.add(QStringLiteral("Receipt File Number"), LeftAligned(cmb_ReceiptFileNumber), false)->hide();
    cmb_QuotationFileNumber->hide();
    cmb_ReceiptFileNumber->hide();
    numbering.finish();
    return tab;
}

void frm_Setup::connectHandlers()
{
    // Fields without a star are not watched, since they never change whether saving is allowed.
    for (QLineEdit* required : {txt_Name, txt_Phone, txt_City})
        connect(required, &QLineEdit::textChanged, this, &frm_Setup::ValidateCompanyData);
    connect(cmb_Country, &ComboBox::clicked, this, &frm_Setup::ValidateCompanyData);
    connect(dtp_TimeFrom, &QTimeEdit::timeChanged, this, &frm_Setup::ValidateCompanyData);
    connect(dtp_TimeTo, &QTimeEdit::timeChanged, this, &frm_Setup::ValidateCompanyData);
    connect(lst_WeekDayOff, &platform::ui::ListBox::clicked, this, &frm_Setup::ValidateCompanyData);
    connect(lst_WeekDayOff, &platform::ui::ListBox::itemCheck, this, &frm_Setup::ValidateCompanyData);
    connect(cmb_AppointmentInterval, &ComboBox::clicked, this, &frm_Setup::cmb_AppointmentInterval_Click);
    connect(txt_MaxAppEmployee, &QLineEdit::textChanged, this, &frm_Setup::txt_MaxAppEmployee_Change);
    connect(upd_MaxAppEmployee, &platform::ui::UpDown::valueChanged, this, &frm_Setup::upd_MaxAppEmployee_Change);
    connect(cmb_FinanceMonth, &ComboBox::clicked, this, &frm_Setup::cmb_FinanceMonth_Click);
    for (ComboBox* combo : NumberingCombos())
        connect(combo, &ComboBox::clicked, this, &frm_Setup::NumberingCombo_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_Setup::cmd_Modify_Click);
    connect(cmd_EditClose, &QPushButton::clicked, this, &frm_Setup::cmd_EditClose_Click);
}

void frm_Setup::LoadCompanyData()
{
    loading_ = true;
    platform::ui::TrapErrors([this] {
        // ValidateCompanyData accepts only a country at an index above 0.
        core::FillComboFromRows(cmb_Country, masters::CountryNames(), QStringLiteral("Select"));
        FillDateFormats();

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        cmb_FinanceMonth->clear();
        cmb_FinanceMonthTo->clear();
        // Both lists hold the twelve months in order, so a month's index + 1 is its number.
        for (int month = 1; month <= 12; ++month) {
            const QString name = english.standaloneMonthName(month, QLocale::LongFormat);
            cmb_FinanceMonth->addItem(name);
            cmb_FinanceMonthTo->addItem(name);
        }

        core::FillComboFromRows(cmb_BaseCurrency, ReadCurrencies());

        if (const std::optional<SetupRow> row = ReadSetupRow()) {
            txt_Name->setText(row->company);
            txt_Phone->setText(row->phone);
            txt_Fax->setText(row->fax);
            txt_Address->setText(row->address);
            txt_City->setText(row->city);
            txt_State->setText(row->state);
            txt_Zip->setText(row->zip);
            txt_Email->setText(row->email);
            // A row without a country leaves the list with no choice, which keeps the save buttons
            // disabled until one is picked.
            if (row->hasCountry && !row->country.isEmpty())
                core::SelectComboItem(cmb_Country, 0, row->country);
            else
                cmb_Country->setListIndex(-1);
        } else {
            // With no company row yet, every company field is emptied.
            for (QLineEdit* text : {txt_Name, txt_Phone, txt_Fax, txt_Address, txt_City, txt_State, txt_Zip, txt_Email})
                text->clear();
            core::SelectComboItem(cmb_Country, 0, QString());
        }

        FillNumberingCombos();
        // In the order of the settings: a value that cannot be shown ends the load there.
        for (const StoredSetting& setting : ReadCompanySettings())
            showSetting(setting);
    });
    // A load that failed half-way still leaves a working window: the buttons follow the fields filled so far.
    loading_ = false;
    ValidateCompanyData();
}

void frm_Setup::showSetting(const StoredSetting& setting)
{
    using core::Setting;
    const QString& value = setting.value;
    switch (setting.id) {
    case Setting::OfficeStart: dtp_TimeFrom->setValue(StoredTime(value, QStringLiteral("start time"))); break;
    case Setting::OfficeEnd: dtp_TimeTo->setValue(StoredTime(value, QStringLiteral("closing time"))); break;
    case Setting::AppInterval: {
        const int index = cmb_AppointmentInterval->findText(value);
        if (index < 0)
            throw std::runtime_error(
                QStringLiteral("The stored appointment interval \"%1\" is not one of the listed lengths")
                    .arg(value)
                    .toStdString());
        cmb_AppointmentInterval->setListIndex(index);
        break;
    }
    case Setting::WeekOff:
        // Only "1" ticks a day, and nothing here unticks one; for example, "0000011" ticks Friday
        // and Saturday, and characters past the seventh are ignored.
        for (int day = 0; day < 7 && day < value.size(); ++day)
            if (value[day] == QLatin1Char('1'))
                lst_WeekDayOff->setChecked(day, true);
        break;
    case Setting::DateFormat: {
        // The stored picture itself decides: two pictures can read alike on some days.
        const int index = DatePictures().indexOf(value);
        if (index >= 0)
            cmb_DateFormat->setListIndex(index);
        else
            core::SelectComboItem(cmb_DateFormat, 0, FormatDatePicture(platform::sys::Today(), value));
        break;
    }
    case Setting::BaseCurrency: SelectStoredCode(cmb_BaseCurrency, value); break;
    case Setting::FinanceStartMonth:
        // Stored months run from 1 to 12, so "4" chooses April at index 3.
        cmb_FinanceMonth->setListIndex(StoredWhole(value, QStringLiteral("first month")) - 1);
        break;
    case Setting::MaxAppEmployees: {
        const int places = StoredWhole(value, QStringLiteral("number of places"));
        // A number above the up-down's top shows as stored.
        {
            // Blocked so that the up-down's change does not write its own value into the text; the
            // stored number goes into the text next.
            const QSignalBlocker quiet(upd_MaxAppEmployee);
            upd_MaxAppEmployee->setValue(places);
        }
        txt_MaxAppEmployee->setText(QString::number(places));
        break;
    }
    case Setting::CustomerNumbering:
    case Setting::InvoiceNumbering:
    case Setting::QuotationNumbering:
    case Setting::ReceiptNumbering:
        // The four numbering settings must be consecutive ids from kSettingCustomerNumbering, in
        // the same order as NumberingCombos: the invoice setting maps to index 1.
        SelectStoredCode(NumberingCombos()[size_t(core::Number(setting.id) - kSettingCustomerNumbering)], value);
        break;
    // Settings this screen does not show are skipped.
    default: break;
    }
}

void frm_Setup::FillDateFormats()
{
    cmb_DateFormat->clear();
    const QDate today = platform::sys::Today();
    // Each picture is listed as today's date written in that picture.
    for (const QString& picture : DatePictures())
        cmb_DateFormat->addItem(FormatDatePicture(today, picture));
    // The second picture's rendering is chosen until a stored format is shown.
    core::SelectComboItem(cmb_DateFormat, 0, FormatDatePicture(today, DatePictures().at(1)));
}

std::array<ComboBox*, 4> frm_Setup::NumberingCombos() const
{
    return {cmb_CustomerFileNumber, cmb_InvoiceFileNumber, cmb_QuotationFileNumber, cmb_ReceiptFileNumber};
}

void frm_Setup::FillNumberingCombos()
{
    for (ComboBox* combo : NumberingCombos())
        FillNumberingCombo(combo);
}

void frm_Setup::FillNumberingCombo(ComboBox* combo)
{
    combo->clear();
    // The codes are 0 for "Auto Number", -1 for "Manual", the format's id for each format, and 0
    // again for "Add New", which NumberingCombo_Click tells apart only by its place as the last
    // item.
    combo->addItem(QStringLiteral("Auto Number"), 0);
    combo->addItem(QStringLiteral("Manual"), -1);
    for (const NumberingFormatRow& format : ReadNumberingFormats())
        combo->addItem(NumberingItemText(format.name, format.prefix, format.start, format.size, format.suffix),
                       format.id);
    combo->addItem(QStringLiteral("Add New"), 0);
    // Every refill starts the list on "Auto Number".
    combo->setListIndex(0);
}

void frm_Setup::ValidateCompanyData()
{
    // The start must be strictly earlier, so 09:00 to 09:00 keeps the buttons disabled; the number
    // of places must read as more than 0, and at least one weekday must be ticked.
    const bool complete = !txt_Name->text().trimmed().isEmpty() && !txt_Phone->text().trimmed().isEmpty() &&
                          !txt_City->text().trimmed().isEmpty() && cmb_Country->currentIndex() > 0 &&
                          dtp_TimeFrom->time() < dtp_TimeTo->time() && cmb_AppointmentInterval->currentIndex() >= 0 &&
                          core::LeadingNumber(txt_MaxAppEmployee->text()) > 0 && lst_WeekDayOff->checkedCount() > 0;
    cmd_Modify->setEnabled(complete);
    cmd_EditClose->setEnabled(complete);
}

void frm_Setup::SaveCompanyData(bool closeAfter)
{
    platform::ui::TrapErrors([&] {
        CompanyEntry entry;
        entry.setup.company = txt_Name->text();
        entry.setup.phone = txt_Phone->text();
        entry.setup.fax = txt_Fax->text();
        entry.setup.address = txt_Address->text();
        entry.setup.city = txt_City->text();
        entry.setup.state = txt_State->text();
        entry.setup.country = cmb_Country->currentIndex() >= 0 ? cmb_Country->currentText() : QString();
        entry.setup.zip = txt_Zip->text();
        entry.setup.email = txt_Email->text();
        entry.officeStart = dtp_TimeFrom->time();
        entry.officeEnd = dtp_TimeTo->time();
        entry.appInterval =
            cmb_AppointmentInterval->currentIndex() >= 0 ? cmb_AppointmentInterval->currentText() : QString();
        for (int day = 0; day < 7; ++day)
            entry.weekOff += lst_WeekDayOff->isChecked(day) ? QLatin1Char('1') : QLatin1Char('0');
        // Without a valid choice, datePicture is left as the entry was constructed.
        if (cmb_DateFormat->currentIndex() >= 0 && cmb_DateFormat->currentIndex() < DatePictures().size())
            entry.datePicture = DatePictures().at(cmb_DateFormat->currentIndex());
        entry.baseCurrency = ChosenCode(cmb_BaseCurrency, QStringLiteral("Base Currency"));
        if (cmb_FinanceMonth->currentIndex() < 0)
            throw std::runtime_error("No first month of the Financial Year is selected");
        // Index 0 (January) is stored as month 1.
        entry.financeStartMonth = cmb_FinanceMonth->currentIndex() + 1;
        entry.maxAppEmployees = core::LeadingNumber(txt_MaxAppEmployee->text());
        entry.numbering = {ChosenCode(cmb_CustomerFileNumber, QStringLiteral("Customer File Number")),
                           ChosenCode(cmb_InvoiceFileNumber, QStringLiteral("Invoice File Number")),
                           ChosenCode(cmb_QuotationFileNumber, QStringLiteral("Quotation File Number")),
                           ChosenCode(cmb_ReceiptFileNumber, QStringLiteral("Receipt File Number"))};

        // Saving comes only after every required choice has been read, so a missing choice stores
        // nothing; the copies are refreshed and the window closed only after a save that did not
        // throw.
        SaveCompanyEntry(entry);
        platform::ui::inform(QStringLiteral("Edited SuccessfullY"));
        RefreshSettingCopies(entry);
        if (closeAfter)
            close();
    });
}

void frm_Setup::cmb_AppointmentInterval_Click()
{
    // restoringInterval_ keeps a change made by the restore below from being treated as the
    // user's.
    if (loading_ || restoringInterval_)
        return;
    platform::ui::TrapErrors([this] {
        // The question comes only when appointments exist. A no puts the stored interval back; a
        // yes keeps the new one until it is saved.
        if (AppointmentsExist() && !platform::ui::question(kIntervalQuestion, core::kProgramExeTitle)) {
            // A failed read shows its box and leaves the list without a choice.
            std::optional<QString> stored;
            platform::ui::TrapErrors([&] { stored = core::ReadSetting(core::Setting::AppInterval); });
            restoringInterval_ = true;
            // An interval that cannot be read, or is not in the list, gives index -1 and leaves no
            // choice.
            cmb_AppointmentInterval->setListIndex(cmb_AppointmentInterval->findText(stored.value_or(QString())));
            restoringInterval_ = false;
        }
    });
    // Reset again in case the outer call threw between setting the flag and clearing it.
    restoringInterval_ = false;
    ValidateCompanyData();
}

void frm_Setup::txt_MaxAppEmployee_Change()
{
    platform::ui::TrapErrors([this] {
        const double places = core::LeadingNumber(txt_MaxAppEmployee->text());
        // Written as "not above zero" so that a NaN counts as wrong too; a typed "0" brings the
        // message and the text becomes "1".
        if (!(places > 0)) {
            platform::ui::inform(kPlacesMessage);
            // Setting the up-down can write "1" back through upd_MaxAppEmployee_Change, which runs
            // this handler again with a valid number.
            upd_MaxAppEmployee->setValue(1);
            // The up-down may already stand on 1, and then raises no change.
            if (txt_MaxAppEmployee->text() != QStringLiteral("1"))
                txt_MaxAppEmployee->setText(QStringLiteral("1"));
            return;
        }
        // The arrows go on from the typed number.
        const QSignalBlocker quiet(upd_MaxAppEmployee);
        // The blocker stops the up-down from writing its value back into the text being typed.
        upd_MaxAppEmployee->setValue(PlannerPlaces(places));
    });
    ValidateCompanyData();
}

void frm_Setup::upd_MaxAppEmployee_Change()
{
    // Writing the text runs txt_MaxAppEmployee_Change, which sets the up-down again under a
    // blocker, so the two handlers do not loop.
    txt_MaxAppEmployee->setText(QString::number(upd_MaxAppEmployee->value()));
}

void frm_Setup::cmb_FinanceMonth_Click()
{
    const int index = cmb_FinanceMonth->currentIndex();
    if (index < 0)
        return;
    // The year ends in the month before it starts: April (index 3) gives March (2), and January
    // (index 0) gives December (11).
    platform::ui::TrapErrors([&] { cmb_FinanceMonthTo->setListIndex(index > 0 ? index - 1 : 11); });
}

void frm_Setup::NumberingCombo_Click()
{
    auto* combo = qobject_cast<ComboBox*>(sender());
    // Only the last item, "Add New", opens the formats window; any other choice is kept as it is.
    if (!combo || combo->count() == 0 || combo->currentIndex() != combo->count() - 1)
        return;
    platform::ui::TrapErrors([this] {
        if (NumberingFormatsWindow())
            NumberingFormatsWindow()();
        // The refill reads the formats again, including any just added, and puts all four lists
        // back on "Auto Number".
        FillNumberingCombos();
    });
}

void frm_Setup::cmd_Modify_Click()
{
    SaveCompanyData(false);
}

void frm_Setup::cmd_EditClose_Click()
{
    SaveCompanyData(true);
}

} // namespace admin
