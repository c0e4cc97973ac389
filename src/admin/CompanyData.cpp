/*
 * Reads and writes a company's setup row, its settings and its table of appointment slots, and
 * turns typed entries into the values stored. SaveCompanyEntry normalises the typed setup with
 * StoredSetup and computes the slot starts with SlotTimes before it opens a transaction; it then
 * writes the setup row, each setting and the rebuilt timings table, and commits them together.
 * RefreshSettingCopies copies some of the same values into core::App() for code that reads them
 * from memory. StoredTime and StoredWhole turn stored setting texts back into values and throw
 * std::runtime_error when they cannot.
 */
#include "admin/CompanyData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QLocale>
#include <QVariant>

#include "admin/DocumentNumbers.h"
#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"

namespace admin {

namespace {

using platform::db::Execute;
using platform::db::Statement;

// A database NULL is read as an empty QString, so callers cannot tell it from an empty value;
// ReadSetupRow keeps that difference for the country alone, in hasCountry.
QString Text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

void StoreSetting(int id, const QVariant& value)
{
    // A missing row changes nothing: every company database comes with its settings.
    Execute(core::DbConnection(), QStringLiteral("update settings set setting_value=:value where setting_id=:id"),
            {{QStringLiteral(":value"), value}, {QStringLiteral(":id"), id}});
}

void StoreSetup(const SetupRow& row)
{
    // One parameter list serves both the update and the fallback insert, so both write the same
    // values.
    const std::initializer_list<platform::db::Param> values = {
        {QStringLiteral(":company"), row.company}, {QStringLiteral(":phone"), row.phone},
        {QStringLiteral(":fax"), row.fax},         {QStringLiteral(":address"), row.address},
        {QStringLiteral(":city"), row.city},       {QStringLiteral(":state"), row.state},
        {QStringLiteral(":country"), row.country}, {QStringLiteral(":zip"), row.zip},
        {QStringLiteral(":email"), row.email}};
    // The update has no where clause, so it writes every row of setup; the insert with id 1 runs
    // only when the update changed no row.
    const int changed =
        Execute(core::DbConnection(),
                QStringLiteral("update setup set setup_company=:company,setup_phone=:phone,setup_fax=:fax,"
                               "setup_address=:address,setup_city=:city,setup_state=:state,"
                               "setup_country=:country,setup_zip=:zip,setup_email=:email"),
                values);
    // A company without its row gets it, so that what was saved is there to be read again.
    if (changed == 0)
        Execute(core::DbConnection(),
                QStringLiteral("insert into setup (setup_id,setup_company,setup_phone,setup_fax,setup_address,"
                               "setup_city,setup_state,setup_country,setup_zip,setup_email) values "
                               "(1,:company,:phone,:fax,:address,:city,:state,:country,:zip,:email)"),
                values);
}

void RebuildTimings(const QStringList& slotStarts)
{
    // Called only inside SaveCompanyEntry's transaction, so the emptying and the new slots are
    // committed together.
    Execute(core::DbConnection(), QStringLiteral("delete from timings"));
    // The table was just emptied, so the keys run 1, 2, 3 ... in time order.
    int timeId = 0;
    for (const QString& slot : slotStarts)
        Execute(core::DbConnection(), QStringLiteral("insert into timings(timeid,time_value) values(:id,:value)"),
                {{QStringLiteral(":id"), ++timeId}, {QStringLiteral(":value"), slot}});
}

} // namespace

std::optional<SetupRow> ReadSetupRow()
{
    Statement statement(core::DbConnection(),
                        QStringLiteral("select setup_company,setup_phone,setup_fax,setup_address,setup_city,"
                                       "setup_state,setup_country,setup_zip,setup_email from setup limit 1"));
    statement.exec();
    // An empty setup table gives nullopt rather than a row of blanks.
    if (!statement.next())
        return std::nullopt;
    SetupRow row;
    row.company = Text(statement.value(QStringLiteral("setup_company")));
    row.phone = Text(statement.value(QStringLiteral("setup_phone")));
    row.fax = Text(statement.value(QStringLiteral("setup_fax")));
    row.address = Text(statement.value(QStringLiteral("setup_address")));
    row.city = Text(statement.value(QStringLiteral("setup_city")));
    row.state = Text(statement.value(QStringLiteral("setup_state")));
    const QVariant country = statement.value(QStringLiteral("setup_country"));
    // Taken before Text turns NULL into an empty string, so an unset country stays distinguishable
    // from an empty one.
    row.hasCountry = !country.isNull();
    row.country = Text(country);
    row.zip = Text(statement.value(QStringLiteral("setup_zip")));
    row.email = Text(statement.value(QStringLiteral("setup_email")));
    return row;
}

std::vector<StoredSetting> ReadCompanySettings()
{
    Statement statement(core::DbConnection(), QStringLiteral("select setting_id,setting_value from settings "
                                                             "where setting_id between :first and :last "
                                                             "order by setting_id"));
    // The range runs from the office start setting to the fourth numbering setting,
    // kSettingCustomerNumbering + 3, which covers the four numbering entries SaveCompanyEntry
    // writes; the rows come back in id order.
    statement.bind(QStringLiteral(":first"), kSettingOfficeStart);
    statement.bind(QStringLiteral(":last"), kSettingCustomerNumbering + 3);
    statement.exec();
    std::vector<StoredSetting> settings;
    while (statement.next())
        settings.push_back({core::Setting(statement.value(QStringLiteral("setting_id")).toInt()),
                            Text(statement.value(QStringLiteral("setting_value")))});
    return settings;
}

QTime StoredTime(const QString& value, const QString& what)
{
    const QTime time = platform::db::ParseTime(value);
    if (!time.isValid())
        throw std::runtime_error(QStringLiteral("The stored %1 \"%2\" is not a time").arg(what, value).toStdString());
    return time;
}

int StoredWhole(const QString& value, const QString& what)
{
    bool ok = false;
    // The text is trimmed and parsed as a double, so " 30 " and "15.0" both pass. Magnitudes
    // beyond the int range are refused before the cast, and lround rounds half away from zero:
    // "2.5" gives 3.
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || std::abs(number) > 2147483647.0)
        throw std::runtime_error(QStringLiteral("The stored %1 \"%2\" is not a number").arg(what, value).toStdString());
    return static_cast<int>(std::lround(number));
}

std::vector<core::CodeName> ReadCurrencies()
{
    // Each name reads as the currency's name with its symbol in brackets, and the list is in name
    // order.
    return core::ReadCodeNames(QStringLiteral("select currency_id as code,currency_name||'('||currency_symbol||')' "
                                              "as name from currencies order by currency_name"));
}

SetupRow StoredSetup(const SetupRow& typed)
{
    SetupRow row;
    row.company = core::ProperCase(typed.company);
    row.phone = typed.phone.trimmed();
    row.fax = typed.fax.trimmed();
    row.address = core::ProperCase(typed.address);
    row.city = core::ProperCase(typed.city);
    row.state = core::ProperCase(typed.state);
    // The listed name as it stands: proper case would change names such as
    // "Trinidad and Tobago", which the screen then no longer finds.
    row.country = typed.country;
    row.hasCountry = true;
    row.zip = typed.zip.trimmed();
    row.email = typed.email.trimmed();
    return row;
}

QStringList SlotTimes(const QTime& start, const QTime& end, int minutes)
{
    if (minutes <= 0)
        throw std::invalid_argument("The appointment interval must be above 0 minutes");
    // Counted in minutes from midnight, so a slot past midnight is later than
    // any closing time and ends the day.
    const int last = end.hour() * 60 + end.minute();
    QStringList slotStarts;
    // Both ends count: from 09:00 to 10:00 in steps of 20 minutes, slot runs 540, 560, 580 and
    // 600, which gives four starts, the closing time included. A start after the end gives an
    // empty list.
    for (int slot = start.hour() * 60 + start.minute(); slot <= last; slot += minutes)
        slotStarts << platform::db::SlotText(QTime(slot / 60, slot % 60));
    return slotStarts;
}

int PlannerPlaces(double typed)
{
    // The negated test also catches NaN, so NaN, zero and negatives all give 0. Other values are
    // floored and then capped at kMaxPlannerPlaces: 3.7 gives 3.
    if (!(typed > 0))
        return 0;
    return static_cast<int>(std::min(std::floor(typed), double(kMaxPlannerPlaces)));
}

void SaveCompanyEntry(const CompanyEntry& entry)
{
    const SetupRow setup = StoredSetup(entry.setup);
    // The slots are computed before the transaction opens, so an interval of zero or less throws
    // from SlotTimes before anything is written.
    const QStringList slotStarts =
        SlotTimes(entry.officeStart, entry.officeEnd, static_cast<int>(core::LeadingNumber(entry.appInterval)));

    platform::db::Transaction transaction(core::DbConnection());
    StoreSetup(setup);
    StoreSetting(kSettingOfficeStart, platform::db::TimeText(entry.officeStart));
    StoreSetting(kSettingOfficeEnd, platform::db::TimeText(entry.officeEnd));
    StoreSetting(kSettingAppInterval, entry.appInterval.trimmed());
    RebuildTimings(slotStarts);
    StoreSetting(kSettingWeekOff, entry.weekOff);
    // Without a date picture, the stored date format is left as it was.
    if (entry.datePicture)
        StoreSetting(kSettingDateFormat, *entry.datePicture);
    StoreSetting(kSettingBaseCurrency, QString::number(entry.baseCurrency));
    StoreSetting(kSettingFinanceStartMonth, QString::number(entry.financeStartMonth));
    StoreSetting(kSettingMaxAppEmployees, QString::number(PlannerPlaces(entry.maxAppEmployees)));
    for (int i = 0; i < 4; ++i)
        StoreSetting(kSettingCustomerNumbering + i, QString::number(entry.numbering[i]));
    transaction.commit();

    // The in-memory company name is changed only after the commit has run, and it takes the
    // proper-cased value that was stored.
    core::App().SetupCompanyName = setup.company;
}

// Touches no database. It repeats the conversions SaveCompanyEntry uses, PlannerPlaces among them,
// so the copies in memory match the stored settings.
void RefreshSettingCopies(const CompanyEntry& entry)
{
    core::AppState& app = core::App();
    app.OfficeStartTime = platform::db::TimeText(entry.officeStart);
    app.OfficeEndTime = platform::db::TimeText(entry.officeEnd);
    app.FinanceStartMonth = entry.financeStartMonth;
    app.MaxAppEmployees = PlannerPlaces(entry.maxAppEmployees);
}

const QStringList& DatePictures()
{
    // The lower-case "mm" in the last two means the month, because FormatDatePicture treats m of
    // either case as a month letter.
    static const QStringList pictures = {QStringLiteral("dd-MMM-yyyy"), QStringLiteral("MMM dd, yyyy"),
                                         QStringLiteral("MMMM dd, yyyy"), QStringLiteral("dd/mm/yyyy"),
                                         QStringLiteral("mm/dd/yyyy")};
    return pictures;
}

QString FormatDatePicture(const QDate& date, const QString& picture)
{
    // Runs of d, m (either case) and y become Qt's letters of the same length;
    // everything else is written as it stands.
    QString format;
    QString literal;
    // Qt's date format takes literal text inside single quotes, with a quote in the text written
    // twice.
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        format +=
            QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        literal.clear();
    };
    // Worked example: "dd/mm/yyyy" becomes "dd" + "'/'" + "MM" + "'/'" + "yyyy", and "MMM dd,
    // yyyy" becomes "MMM' 'dd', 'yyyy".
    for (qsizetype i = 0; i < picture.size();) {
        const QChar letter = picture[i].toLower();
        if (letter == QLatin1Char('d') || letter == QLatin1Char('m') || letter == QLatin1Char('y')) {
            qsizetype run = i;
            while (run < picture.size() && picture[run].toLower() == letter)
                ++run;
            flushLiteral();
            // In Qt's format a lower-case m means minutes, so month runs are written as M; d and y
            // stay lower case.
            const QChar qtLetter = letter == QLatin1Char('m') ? QLatin1Char('M') : letter;
            format += QString(run - i, qtLetter);
            i = run;
        } else {
            literal += picture[i++];
        }
    }
    flushLiteral();
    // The program's own English month names, whatever the desktop's language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, format);
}

bool AppointmentsExist()
{
    // Scalar's result is valid only when the query returned a row, so a single appointment is
    // enough to give true.
    return platform::db::Scalar(core::DbConnection(), QStringLiteral("select app_id from appointments limit 1"))
        .isValid();
}

QString NumberingItemText(const QString& name, const QString& prefix, double start, double size, const QString& suffix)
{
    // The format's first number.
    return name + QStringLiteral(" [") + FormatDocumentNumber(prefix, start, size, suffix) + QLatin1Char(']');
}

} // namespace admin
