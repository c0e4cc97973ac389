/*
 * Builds a large synthetic company in a SQLite file for the benchmarks, and keeps finished files
 * in a cache keyed by size, seed, last day and schema. GenerateCompany starts from the sample
 * company database, drops its indexes and triggers, and runs Generator inside one transaction. It
 * then rebuilds the indexes and triggers and refills the document totals and recorded keys.
 * Generator fills the tables in a fixed order, each step reading counts left by earlier steps, and
 * draws every value from one seeded engine, so the same options give the same rows. Writer wraps
 * the raw sqlite3 handle, binding values by position and throwing DbError on any failure.
 */
#include "LargeCompany.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <sqlite3.h>

#include "core/CompanyDatabase.h"
#include "core/KeysGiven.h"
#include "platform/db/Db.h"
#include "sales/SalesRecords.h"

namespace bench {

using platform::db::DbError;

namespace {

// ------------------------------------------------------------------ random values

class Random {
public:
    explicit Random(quint64 seed) : engine_(seed) {}
    // 0 .. n - 1 (n > 0).
    int below(int n) { return int(engine_() % quint64(std::max(n, 1))); }
    // lo .. hi inclusive.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // below(100) yields 0..99, so chance(10) is true for the ten values 0..9; chance(0) is never
    // true and chance(100) always is.
    bool chance(int percent) { return below(100) < percent; }
    // N is deduced from the array's own length, so every entry can be picked; a plain pointer does
    // not match this template.
    template <std::size_t N> const char* pick(const char* const (&words)[N]) { return words[below(int(N))]; }

private:
    // A single 64-bit Mersenne Twister seeded once: every value the generator writes comes from
    // this one stream, so adding, removing or reordering any draw changes all the rows drawn after
    // it.
    std::mt19937_64 engine_;
};

const char* const kFirstNames[] = {
    "James",  "Mary",   "Robert", "Patricia", "John",  "Jennifer", "Michael", "Linda", "David", "Anna",  "Richard",
    "Susan",  "Joseph", "Karen",  "Thomas",   "Nancy", "Ahmed",    "Fatima",  "Ravi",  "Priya", "Wei",   "Li",
    "Carlos", "Maria",  "Pierre", "Claire",   "Hans",  "Greta",    "Kenji",   "Yuki",  "Omar",  "Leila", "Samuel",
    "Grace",  "Daniel", "Sofia",  "Peter",    "Helen", "Ivan",     "Natalia", "Tariq", "Noor"};
const char* const kLastNames[] = {"Smith",  "Johnson",  "Williams", "Brown",    "Jones", "Miller",    "Davis",
                                  "Wilson", "Anderson", "Taylor",   "Thomas",   "Moore", "Martin",    "Jackson",
                                  "Khan",   "Patel",    "Sharma",   "Chen",     "Wang",  "Garcia",    "Lopez",
                                  "Dubois", "Muller",   "Schmidt",  "Tanaka",   "Sato",  "Rahman",    "Haddad",
                                  "Okafor", "Mensah",   "Novak",    "Kowalski", "Rossi", "Fernandes", "Silva"};
const char* const kNameWords[] = {
    "Amber",   "Atlas",   "Blue",     "Bright",  "Cedar",  "Coastal",  "Crown",  "Delta",  "Eagle",    "Evergreen",
    "First",   "Global",  "Golden",   "Granite", "Harbor", "Horizon",  "Iron",   "Jade",   "Keystone", "Lake",
    "Liberty", "Maple",   "Meridian", "Metro",   "North",  "Oak",      "Ocean",  "Orchid", "Pacific",  "Pioneer",
    "Prime",   "Quantum", "Red",      "River",   "Royal",  "Sapphire", "Silver", "Star",   "Summit",   "Sun",
    "Titan",   "Union",   "United",   "Valley",  "Vertex", "West",     "Zenith"};
const char* const kNameTrades[] = {"Trading",   "Systems",  "Logistics", "Foods",      "Motors",      "Textiles",
                                   "Builders",  "Pharma",   "Electric",  "Consulting", "Shipping",    "Hotels",
                                   "Furniture", "Printing", "Plastics",  "Steel",      "Telecom",     "Travel",
                                   "Security",  "Software", "Medical",   "Packaging",  "Engineering", "Foods"};
const char* const kNameForms[] = {"LLC", "Ltd", "Inc", "Co", "Group", "Corp", "Partners", "Enterprises"};
const char* const kStreets[] = {"Main Street",  "King Road",     "Park Avenue",  "Harbour Road", "Mill Lane",
                                "Station Road", "Market Street", "Airport Road", "Hill View",    "Garden Street"};
const char* const kCities[] = {"Dubai",  "London",   "Mumbai", "Sydney",   "Toronto", "Singapore", "Doha",
                               "Riyadh", "Berlin",   "Paris",  "Chicago",  "Nairobi", "Lagos",     "Karachi",
                               "Manila", "Auckland", "Osaka",  "Shanghai", "Colombo", "Muscat",    "Dublin"};
const char* const kGrades[] = {"A", "B", "C", "D", "E"};
// Entry 0 stands for the department already in the sample company; masters() inserts only the
// others, as ids 2 onward.
const char* const kDepartments[] = {"Administration", "Sales",           "Marketing", "Service",
                                    "Accounts",       "Human Resources", "Stores",    "Purchase",
                                    "Engineering",    "Support",         "Logistics", "Quality"};
// As with departments, entry 0 is not inserted; the rest become ids 2 onward.
const char* const kDesignations[] = {
    "Administrator", "Manager",    "Assistant Manager", "Sales Executive", "Engineer", "Technician", "Accountant",
    "Clerk",         "Supervisor", "Director",          "Coordinator",     "Analyst",  "Driver",     "Storekeeper",
    "Receptionist",  "Consultant", "Team Leader",       "Area Manager",    "Trainee",  "Officer"};
const char* const kBusinessFields[] = {
    "Agriculture", "Automotive",    "Banking",   "Chemicals",  "Construction", "Education",   "Electronics",
    "Energy",      "Fashion",       "Food",      "Government", "Healthcare",   "Hospitality", "Insurance",
    "Logistics",   "Manufacturing", "Media",     "Mining",     "Oil And Gas",  "Pharmacy",    "Real Estate",
    "Retail",      "Shipping",      "Software",  "Sports",     "Telecom",      "Textiles",    "Tourism",
    "Transport",   "Utilities",     "Wholesale", "Water",      "Aviation",     "Publishing",  "Printing",
    "Security",    "Recycling",     "Furniture", "Jewellery",  "Marine"};
// Each of these 15 kinds gets one child category per service item, giving 300 leaf categories
// under 15 parents.
const char* const kServiceKinds[] = {"Installation", "Maintenance", "Repair",  "Training",   "Consulting",
                                     "Licence",      "Support",     "Upgrade", "Inspection", "Delivery",
                                     "Design",       "Audit",       "Hosting", "Cleaning",   "Calibration"};
const char* const kServiceItems[] = {
    "Air Conditioner", "Server",      "Printer",     "Generator",      "Network",    "Lift",     "Pump",
    "Camera",          "Fire Alarm",  "Switchboard", "Software Suite", "Website",    "Database", "Vehicle",
    "Boiler",          "Solar Panel", "Scanner",     "Router",         "Compressor", "Chiller"};
// Each of these 10 groups gets one child per expense item, so masters() writes 110 categories with
// ids 1..110.
const char* const kExpenseGroups[] = {"Office",    "Travel",    "Staff",   "Vehicles", "Premises",
                                      "Marketing", "Utilities", "Finance", "Supplies", "Services"};
const char* const kExpenseItems[] = {"Rent",      "Electricity", "Water",   "Fuel",     "Stationery",
                                     "Telephone", "Internet",    "Repairs", "Salaries", "Insurance"};
// One entry is empty, so about one expense in twelve has no details text.
const char* const kExpenseDetails[] = {"Monthly bill",
                                       "Paid in cash",
                                       "As per invoice",
                                       "Urgent purchase",
                                       "Quarterly fee",
                                       "Advance",
                                       "Site visit",
                                       "Replacement parts",
                                       "Annual charge",
                                       "Office supplies",
                                       "",
                                       "Reimbursement"};
// Three of the eight entries are empty, which makes a document without notes three times as likely
// as any single text.
const char* const kNotes[] = {"",
                              "",
                              "",
                              "Thank You!",
                              "Valid for 30 days",
                              "Delivery within a week",
                              "Payment on delivery",
                              "Prices include installation"};
const char* const kReasons[] = {"Doctor visit", "Bank work", "Client meeting", "Family matter", "Traffic"};

// QString::arg takes QStrings, so every picked word passes through here.
QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// ------------------------------------------------------------------ the database

struct Stmt {
    sqlite3_stmt* handle = nullptr;
    int column = 0;
};

// Owns every statement it prepares and finalizes them all when destroyed, so a Writer must be gone
// before its connection is closed, since SQLite refuses to close a connection that still has
// unfinalized statements.
class Writer {
public:
    // The connection is only borrowed; the Writer never closes it.
    explicit Writer(sqlite3* db) : db_(db) {}
    ~Writer()
    {
        // Statements stay prepared for the Writer's whole life so each can be stepped for many
        // rows.
        for (auto* statement : statements_)
            sqlite3_finalize(statement);
    }

    void exec(const std::string& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // SQLite may leave the message null, so a fixed text stands in.
            const QString text = QString::fromUtf8(message ? message : "error");
            // The message was allocated by SQLite and must be released with sqlite3_free before
            // the throw leaves this frame.
            sqlite3_free(message);
            // The failing SQL is appended so a broken index or trigger text can be told apart in
            // the error.
            throw DbError(text + QStringLiteral(" (") + QString::fromStdString(sql) + QLatin1Char(')'));
        }
    }

    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        // The persistent flag hints that the statement is reused many times; -1 lets SQLite read
        // the SQL up to its terminating NUL.
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            fail();
        // Only reached on success, because fail() throws; a failed prepare leaves nothing to
        // finalize.
        statements_.push_back(statement);
        return statement;
    }

    // Binds the values in order and runs the insert.
    template <typename... Values> void insert(sqlite3_stmt* statement, const Values&... values)
    {
        // The fold expression binds left to right from position 1, so the arguments must follow
        // the order of the ? marks; insert(s, 5, "x") binds 5 to ?1 and "x" to ?2.
        int position = 0;
        (bind(statement, ++position, values), ...);
        // An insert yields no row, so any result other than SQLITE_DONE, such as a constraint
        // error, is thrown.
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail();
        // Reset makes the statement ready for the next row; old bindings remain, but every call
        // rebinds all of them.
        sqlite3_reset(statement);
    }

    // Binds the values in order and gives the first column of the first row as a number.
    template <typename... Values> double number(sqlite3_stmt* statement, const Values&... values)
    {
        // Bound exactly as in insert, by position from 1.
        int position = 0;
        (bind(statement, ++position, values), ...);
        const int step = sqlite3_step(statement);
        // SQLITE_DONE means the query gave no row, which is accepted and reported as 0.
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            fail();
        // sqlite3_column_double turns SQL NULL into 0.0, so a sum over an empty range also comes
        // back as 0.
        const double value = step == SQLITE_ROW ? sqlite3_column_double(statement, 0) : 0;
        sqlite3_reset(statement);
        return value;
    }

private:
    // The overload is chosen by each argument's static type: int ids go here, qint64 ids to the
    // 64-bit overload below.
    void bind(sqlite3_stmt* s, int i, int value) { sqlite3_bind_int(s, i, value); }
    void bind(sqlite3_stmt* s, int i, qint64 value) { sqlite3_bind_int64(s, i, value); }
    // Money, quantities and forecast values are bound as doubles, so they are stored as REAL.
    void bind(sqlite3_stmt* s, int i, double value) { sqlite3_bind_double(s, i, value); }
    // Chosen when a plain nullptr is passed.
    void bind(sqlite3_stmt* s, int i, std::nullptr_t) { sqlite3_bind_null(s, i); }
    void bind(sqlite3_stmt* s, int i, const QString& value)
    {
        // Text is bound as UTF-8 bytes with its byte length, not its character count.
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is required because utf8 is
        // destroyed when this function returns.
        sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // Length -1 reads up to the NUL; SQLITE_TRANSIENT copies the text.
    void bind(sqlite3_stmt* s, int i, const char* value) { sqlite3_bind_text(s, i, value, -1, SQLITE_TRANSIENT); }
    // A null QVariant becomes SQL NULL and anything else its text form; used for optional columns
    // such as hr_comment and actual_start.
    void bind(sqlite3_stmt* s, int i, const QVariant& value)
    {
        if (value.isNull())
            sqlite3_bind_null(s, i);
        else
            bind(s, i, value.toString());
    }

    // Reads the latest error message of this connection, so it must be called right after the
    // failing call.
    [[noreturn]] void fail() { throw DbError(QString::fromUtf8(sqlite3_errmsg(db_))); }

    sqlite3* db_;
    // Grows with every prepare and is emptied only by the destructor.
    std::vector<sqlite3_stmt*> statements_;
};

// Rounds full * fraction to the nearest whole count but never below least: Scaled(200, 0.5, 3) is
// 100, and Scaled(200, 0.004, 3) rounds 0.8 to 1 and so gives 3.
int Scaled(int full, double fraction, int least)
{
    return std::max(least, int(std::lround(full * fraction)));
}

QString DateText(const QDate& date)
{
    // ISO form, yyyy-MM-dd, which also sorts as text in date order.
    return date.toString(Qt::ISODate);
}

QString Stamp(const QDate& date, Random& random)
{
    // The date followed by an hh:mm:ss time whose hour is 08..18, each field padded to two digits.
    return DateText(date) + QStringLiteral(" %1:%2:%3")
                                .arg(random.between(8, 18), 2, 10, QLatin1Char('0'))
                                .arg(random.below(60), 2, 10, QLatin1Char('0'))
                                .arg(random.below(60), 2, 10, QLatin1Char('0'));
}

QString Counter(qint64 number)
{
    // Zero-padded to at least six digits: Counter(42) is "000042"; numbers with more digits keep
    // all of them, as the width is only a minimum.
    return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

QString Phone(Random& random)
{
    // Shaped "+CC D NNNNNNN": a code 1..99, one digit 2..9 and seven digits.
    return QStringLiteral("+%1 %2 %3")
        .arg(random.between(1, 99))
        .arg(random.between(2, 9))
        .arg(random.between(1000000, 9999999));
}

double Money(double value)
{
    // Rounds to whole cents in binary floating point: Money(12.3456) is 12.35.
    return std::round(value * 100.0) / 100.0;
}

// ------------------------------------------------------------------ the generator

class Generator {
public:
    // firstDay_ is five years before lastDay_ plus one day, so the range holds five full years of
    // days ending on lastDay_; it reads options.lastDay directly and so does not depend on member
    // order.
    Generator(sqlite3* db, const CompanyOptions& options)
        : w_(db), random_(options.seed), sizes_(ScaledSizes(options.fraction)), fraction_(options.fraction),
          lastDay_(options.lastDay), firstDay_(options.lastDay.addYears(-5).addDays(1))
    {
    }

    // The order of these steps is required: employees() needs the department and designation
    // counts, documents() needs customers, employees, services and their prices, and expenses()
    // needs the suppliers and categories; reordering also shifts every random draw.
    GeneratedCompany run()
    {
        masters();
        employees();
        services();
        customers();
        documents();
        expenses();
        appointments();
        attendance();
        forecasts();
        projects();
        return made_;
    }

private:
    // Picks a day uniformly from from..to inclusive: from Monday to Wednesday, daysTo is 2 and
    // below(3) adds 0, 1 or 2 days.
    QDate dayIn(const QDate& from, const QDate& to) { return from.addDays(random_.below(int(from.daysTo(to)) + 1)); }
    QDate anyDay() { return dayIn(firstDay_, lastDay_); }
    // Can also pick employee 1, the sample company's administrator.
    int anyEmployee() { return random_.between(1, employeeCount_); }

    void masters()
    {
        auto* department = w_.prepare("insert into departments(dept_id,dept_name) values(?,?)");
        // Starting at 1 skips the department already in the sample company and gives the rest ids
        // 2..12.
        for (int i = 1; i < int(std::size(kDepartments)); ++i) // row 1 is the sample company's
            w_.insert(department, i + 1, kDepartments[i]);
        // The count includes the existing row, so between(1, departmentCount_) may also pick
        // department 1.
        departmentCount_ = int(std::size(kDepartments));
        auto* designation = w_.prepare("insert into designations(desig_id,desig_name,desig_date_created,"
                                       "desig_date_modified) values(?,?,?,?)");
        const QString created = DateText(firstDay_);
        for (int i = 1; i < int(std::size(kDesignations)); ++i)
            w_.insert(designation, i + 1, kDesignations[i], created, created);
        designationCount_ = int(std::size(kDesignations));
        auto* field = w_.prepare("insert into business_fields(business_field_id,business_field_name,"
                                 "business_field_status,business_field_date_created,business_field_date_modified) "
                                 "values(?,?,1,?,?)");
        // All business fields are new, so ids start at 1.
        for (int i = 0; i < int(std::size(kBusinessFields)); ++i)
            w_.insert(field, i + 1, kBusinessFields[i], created, created);
        businessFieldCount_ = int(std::size(kBusinessFields));
        auto* supplier = w_.prepare("insert into suppliers(supplier_id,supplier_name,status,date_created,"
                                    "date_modified) values(?,?,1,?,?)");
        // Each supplier's name ends with its id, so names stay distinct even when the random words
        // repeat.
        supplierCount_ = sizes_.suppliers;
        for (int i = 1; i <= supplierCount_; ++i)
            w_.insert(supplier, i,
                      QStringLiteral("%1 %2 Supplies %3")
                          .arg(Text(random_.pick(kNameWords)), Text(random_.pick(kNameWords)), QString::number(i)),
                      created, created);
        // Expense categories: a group per kind with its items below.
        auto* category =
            w_.prepare("insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(?,?,?,1)");
        // One counter serves groups and items alike, so ids are contiguous: the first group is 1,
        // its items are 2..11, and the next group is 12.
        int id = 0;
        for (const char* group : kExpenseGroups) {
            const int groupId = ++id;
            // Parent 0 marks a top-level group; items name their group's id as parent.
            w_.insert(category, groupId, group, 0);
            for (const char* item : kExpenseItems)
                w_.insert(category, ++id, QStringLiteral("%1 %2").arg(Text(group), Text(item)), groupId);
        }
        // Here 110, as every group is followed by all of its items.
        expenseCategoryCount_ = id;
    }

    void employees()
    {
        // Employee 1 is the sample company's administrator; the first five
        // others hold the planner's places.
        auto* employee = w_.prepare("insert into employees(emp_id,emp_title,emp_firstname,emp_lastname,emp_dept,"
                                    "emp_desig,emp_order,emp_date_created,emp_date_modified) "
                                    "values(?,?,?,?,?,?,?,?,?)");
        // The scaled count includes employee 1, who already exists.
        employeeCount_ = sizes_.employees;
        for (int id = 2; id <= employeeCount_; ++id) {
            const QString created = DateText(anyDay());
            // The last name carries the id so every name is distinct; emp_order is 1..5 for ids
            // 2..6 and 0 for everyone else.
            w_.insert(employee, id, random_.between(1, 5), random_.pick(kFirstNames),
                      QStringLiteral("%1 %2").arg(Text(random_.pick(kLastNames))).arg(id),
                      random_.between(1, departmentCount_), random_.between(1, designationCount_), id <= 6 ? id - 1 : 0,
                      created, created);
        }
        made_.employees = employeeCount_;
    }

    void services()
    {
        auto* category = w_.prepare("insert into service_category(srv_cat_id,srv_cat_name,srv_cat_parentid,"
                                    "srv_cat_status) values(?,?,?,1)");
        int id = 0;
        // Only item categories are gathered, never the kinds above them, so every service hangs
        // under a leaf.
        std::vector<int> leaves;
        for (const char* kind : kServiceKinds) {
            const int kindId = ++id;
            w_.insert(category, kindId, kind, 0);
            for (const char* item : kServiceItems) {
                w_.insert(category, ++id, QStringLiteral("%1 %2").arg(Text(item), Text(kind)), kindId);
                leaves.push_back(id);
            }
        }
        auto* service = w_.prepare("insert into services(service_id,service_name,service_price,service_parentid,"
                                   "service_status,service_date_created,service_date_modified) "
                                   "values(?,?,?,?,1,?,?)");
        serviceCount_ = sizes_.services;
        // Indexed by service id with slot 0 unused; documents() copies these prices so its lines
        // agree with the services table.
        prices_.assign(serviceCount_ + 1, 0);
        for (int i = 1; i <= serviceCount_; ++i) {
            // A whole part of 10..5000 plus 0..99 cents.
            prices_[i] = Money(random_.between(10, 5000) + random_.below(100) / 100.0);
            const QString created = DateText(anyDay());
            w_.insert(service, i,
                      QStringLiteral("%1 %2 Model %3")
                          .arg(Text(random_.pick(kNameWords)), Text(random_.pick(kServiceItems)), QString::number(i)),
                      prices_[i], leaves[std::size_t(random_.below(int(leaves.size())))], created, created);
        }
        made_.services = serviceCount_;
    }

    void customers()
    {
        auto* customer = w_.prepare(
            "insert into customers(customer_id,customer_name,customer_parent_company,customer_file,customer_date,"
            "customer_grade,customer_phone,customer_fax,customer_address,customer_city,customer_state,customer_zip,"
            "customer_country,customer_website,customer_email,customer_notes,customer_status,customer_date_created,"
            "customer_date_modified) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,?)");
        auto* contact = w_.prepare("insert into contact_persons(contact_id,customer_id,contact_name,"
                                   "contact_designation,contact_department,contact_mobile,contact_phone,"
                                   "contact_extension) values(?,?,?,?,?,?,?,?)");
        auto* rep = w_.prepare("insert into customer_reps(customer_rep_id,customer_id,emp_id) values(?,?,?)");
        auto* field = w_.prepare("insert into customer_business_fields(customer_business_fields_id,customer_id,"
                                 "business_field_id) values(?,?,?)");
        customerCount_ = sizes_.customers;
        // Customers are numbered in the order they were filed, so their file
        // dates rise with their keys.
        const qint64 span = firstDay_.daysTo(lastDay_);
        qint64 contactId = 0;
        qint64 fieldId = 0;
        for (int id = 1; id <= customerCount_; ++id) {
            // Spread evenly by id across the five years: with a span of 1825 days and 10
            // customers, customer 1 is filed on day 0 and customer 10 on day 1642.
            const QDate filed = firstDay_.addDays(span * (id - 1) / std::max(customerCount_, 1));
            const QString name = QStringLiteral("%1 %2 %3 %4")
                                     .arg(Text(random_.pick(kNameWords)), Text(random_.pick(kNameTrades)),
                                          Text(random_.pick(kNameForms)), QString::number(id));
            // Only customers past the tenth may get a parent, one in ten of them, and the parent
            // is always an earlier id so it already exists; 0 means none.
            const int parent = id > 10 && random_.chance(10) ? random_.between(1, id - 1) : 0;
            const QString web = QStringLiteral("www.customer%1.com").arg(id);
            const QString city = Text(random_.pick(kCities));
            const QString notes = random_.chance(20) ? QStringLiteral("Prefers calls in the morning") : QString();
            const QString stamp = Stamp(filed, random_);
            // The city also fills the state column, and the country is a number 1..32.
            w_.insert(customer, id, name, parent, Counter(id), DateText(filed), random_.pick(kGrades), Phone(random_),
                      random_.chance(50) ? Phone(random_) : QString(),
                      QStringLiteral("%1 %2").arg(random_.between(1, 999)).arg(Text(random_.pick(kStreets))), city,
                      city, QString::number(random_.between(10000, 99999)), random_.between(1, 32), web,
                      QStringLiteral("info@customer%1.com").arg(id), notes, stamp, stamp);
            // One or two contacts each; contactId runs on across customers, so its final value is
            // the total written.
            const int contacts = random_.between(1, 2);
            for (int c = 0; c < contacts; ++c)
                w_.insert(contact, ++contactId, id,
                          QStringLiteral("%1 %2").arg(Text(random_.pick(kFirstNames)), Text(random_.pick(kLastNames))),
                          random_.between(1, designationCount_), random_.between(1, departmentCount_), Phone(random_),
                          Phone(random_), QString::number(random_.between(100, 999)));
            // One representative per customer, whose row id equals the customer id.
            w_.insert(rep, qint64(id), id, anyEmployee());
            w_.insert(field, ++fieldId, id, random_.between(1, businessFieldCount_));
        }
        made_.customers = customerCount_;
        made_.contacts = contactId;
    }

    // Deals of one to three documents sharing a number: a quotation alone,
    // an invoice, or an invoice with its receipt (the twin copies the
    // invoice's lines and payments and has no inv_amounts row).
    void documents()
    {
        auto* document = w_.prepare(
            "insert into invoices(inv_id,inv_number,inv_customer_id,inv_employee_id,inv_date,inv_discount,inv_notes,"
            "inv_status,inv_mode_id,inv_madeby_id,inv_type,inv_date_created,inv_date_modified) "
            "values(?,?,?,?,?,?,?,?,?,?,?,?,?)");
        auto* line = w_.prepare(
            "insert into inv_services(inv_services_id,inv_id,inv_service_id,inv_qty,inv_price) values(?,?,?,?,?)");
        auto* payment =
            w_.prepare("insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_amount,inv_pay_mode_id,"
                       "inv_pay_madeby_id,inv_pay_date_created,inv_pay_date_modified) values(?,?,?,?,?,?,?,?)");
        auto* amount = w_.prepare("insert into inv_amounts(inv_id,inv_amount) values(?,?)");
        // A document's gross as the totals add it up: its lines in the order they were stored.
        auto* storedGross =
            w_.prepare("select sum(inv_qty*inv_price) from inv_services where inv_services_id between ? and ?");
        // Counts documents, not deals, so a receipt uses up one of them as well.
        const qint64 target = sizes_.documents;
        const qint64 span = firstDay_.daysTo(lastDay_);
        qint64 docId = 0;
        qint64 lineId = 0;
        qint64 payId = 0;
        qint64 deal = 0;
        struct Line {
            int service;
            double qty;
            double price;
        };
        struct Payment {
            QString date;
            double amount;
            int mode;
            int madeBy;
        };
        std::vector<Line> lines;
        std::vector<Payment> payments;
        while (docId < target) {
            ++deal;
            // Dates follow docId, so they rise with the document id: with 1000 documents over 1825
            // days, document 500 falls on day 912.
            const QDate date = firstDay_.addDays(span * docId / std::max<qint64>(target, 1));
            // Both documents of a deal share this number, taken from the deal counter rather than
            // the document id.
            const QString number = Counter(deal);
            const int customer = random_.between(1, customerCount_);
            const int employee = anyEmployee();
            const int madeBy = anyEmployee();
            // No discount in 70 of 100 deals, otherwise 5, 10, 15 or 20.
            const double discount = random_.chance(70) ? 0.0 : double(random_.between(1, 4) * 5);
            const char* notes = random_.pick(kNotes);
            const int mode = random_.between(1, 4);
            lines.clear();
            const int lineCount = random_.between(1, 5);
            double gross = 0;
            for (int l = 0; l < lineCount; ++l) {
                const int service = random_.between(1, serviceCount_);
                const double qty = random_.between(1, 10);
                // The line takes the service's price from prices_, the same value stored in the
                // services table.
                lines.push_back({service, qty, prices_[service]});
                gross += qty * prices_[service];
            }
            // This gross is summed in the generator's own order and then rounded; it is stored in
            // inv_amounts.
            gross = Money(gross);
            const int kind = random_.below(10); // 0-2 quotation, 3-6 invoice, 7-9 invoice and receipt
            const int type = kind < 3 ? 1 : 2;
            payments.clear();
            int status = 0;
            // A quotation keeps 2 and status 0, so it never gets a payment.
            int paid = 2; // 0 paid, 1 part, 2 none
            QString paidOn;
            if (type == 2) {
                // A deal with a receipt is always fully paid; a lone invoice is paid, part paid or
                // unpaid with equal chance.
                paid = kind >= 7 ? 0 : random_.below(3);
                status = paid + 1; // Paid, Partially Paid, Unpaid
                if (paid < 2)
                    paidOn = DateText(date.addDays(random_.below(30)));
            }
            const QString stamp = Stamp(date, random_);
            // Writes one document with the deal's shared values, then its lines, payments and, if
            // asked, its amount row; it captures all by reference, so both calls see the same
            // lines and payments.
            auto write = [&](int docType, bool withAmount) {
                ++docId;
                w_.insert(document, docId, number, customer, employee, DateText(date), discount, notes, status, mode,
                          madeBy, docType, stamp, stamp);
                // Line ids are consecutive within a document, so firstLine..lineId covers exactly
                // this document's lines for storedGross.
                const qint64 firstLine = lineId + 1;
                for (const Line& each : lines)
                    w_.insert(line, ++lineId, docId, each.service, each.qty, each.price);
                // The net by the program's rule, from the lines as stored: a
                // paid document's balance is then 0.00 in its totals, never -0.01.
                if (paid < 2 && payments.empty()) {
                    const double net = sales::DocumentNet(w_.number(storedGross, firstLine, lineId), discount);
                    // A part payment is half the net rounded to cents: a net of 250.00 gives
                    // 125.00.
                    payments.push_back({paidOn, paid == 0 ? net : Money(net / 2), mode, madeBy});
                }
                for (const Payment& each : payments)
                    w_.insert(payment, ++payId, docId, each.date, each.amount, each.mode, each.madeBy, each.date,
                              each.date);
                // Only the first document of a deal gets an inv_amounts row.
                if (withAmount)
                    w_.insert(amount, docId, gross);
            };
            write(type, true);
            // The receipt is skipped if the invoice filled the target, so docId never passes it;
            // the last deal may then end with an invoice alone.
            if (kind >= 7 && docId < target)
                write(3, false);
        }
        made_.documents = docId;
        made_.documentLines = lineId;
        made_.payments = payId;
    }

    void expenses()
    {
        auto* expense = w_.prepare(
            "insert into expenses(exp_id,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,"
            "exp_madeby,exp_status,exp_supplier,exp_date_created,exp_date_modified) values(?,?,?,?,?,?,?,?,?,?,?,?)");
        const qint64 count = sizes_.expenses;
        const qint64 span = firstDay_.daysTo(lastDay_);
        for (qint64 id = 1; id <= count; ++id) {
            // Spread evenly over the five years, the same way as documents.
            const QDate date = firstDay_.addDays(span * (id - 1) / std::max<qint64>(count, 1));
            // Most are paid; one in twenty is still due (partly paid or unpaid).
            const int status = random_.chance(95) ? 1 : random_.between(2, 3);
            const QString stamp = Stamp(date, random_);
            // Quantity 1..20, unit price 1..2000 plus cents, and mode 1..4.
            w_.insert(expense, id, random_.between(1, expenseCategoryCount_), random_.pick(kExpenseDetails),
                      double(random_.between(1, 20)), Money(random_.between(1, 2000) + random_.below(100) / 100.0),
                      random_.between(1, 4), DateText(date), anyEmployee(), status, random_.between(1, supplierCount_),
                      stamp, stamp);
        }
        made_.expenses = count;
    }

    // Sales calls of the planner's employees and of others, up to a month
    // after the last day; a handful on the last day itself.
    void appointments()
    {
        auto* call = w_.prepare("insert into appointments(app_id,app_customer_id,app_employee_id,app_service_id,"
                                "app_time_from,app_time_to,app_date,app_status,app_date_created,app_date_modified) "
                                "values(?,?,?,?,?,?,?,?,?,?)");
        const qint64 count = sizes_.appointments;
        // Calls run up to 30 days past the last day, so some appointments lie in the future.
        const QDate lastCall = lastDay_.addDays(30);
        const qint64 span = firstDay_.daysTo(lastCall);
        for (qint64 id = 1; id <= count; ++id) {
            QDate date = firstDay_.addDays(span * (id - 1) / std::max<qint64>(count, 1));
            // Four calls in ten go to employees 1..6, capped by the employee count; the chance is
            // drawn even for the first eight ids, which ignore the result.
            const int employee = random_.chance(40) ? random_.between(1, std::min(6, employeeCount_)) : anyEmployee();
            // Ids 1..8 are forced to the last day and to employee 1 in the insert below.
            if (id <= 8) // the administrator's calls of the last day, for the reminders
                date = lastDay_;
            const int from = random_.between(1, 15);
            // The record stamp falls 0..9 days before the call date.
            const QString stamp = Stamp(date.addDays(-random_.below(10)), random_);
            w_.insert(call, id, random_.between(1, customerCount_), id <= 8 ? 1 : employee,
                      random_.between(1, serviceCount_), from, from + random_.between(1, 2), DateText(date),
                      random_.between(1, 4), stamp, stamp);
        }
        made_.appointments = count;
    }

    // The last working days of every employee, most recent first, until the
    // rows run out; one day in ten has a time entry.
    void attendance()
    {
        auto* day = w_.prepare("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status,"
                               "date_created,date_changed) values(?,?,?,?,?,?,?,?)");
        auto* entry = w_.prepare("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,"
                                 "reason,hr_comment,status,date_created,date_modified) values(?,?,?,?,?,?,?,?,?,?)");
        const qint64 count = sizes_.attendance;
        // Rows per employee, at least 1: 1000 rows over 30 employees gives 33, so 33 weekdays and
        // 990 rows.
        const int perEmployee = int(std::max<qint64>(1, count / std::max(employeeCount_, 1)));
        std::vector<QDate> workdays;
        // Qt numbers Monday as 1 and Sunday as 7, so this walks back from lastDay_ keeping
        // weekdays only.
        for (QDate d = lastDay_; int(workdays.size()) < perEmployee; d = d.addDays(-1))
            if (d.dayOfWeek() <= 5)
                workdays.push_back(d);
        // After the reverse the earliest day comes first, so attendance ids rise with the date
        // and, within a day, with the employee.
        std::reverse(workdays.begin(), workdays.end());
        qint64 id = 0;
        qint64 entryId = 0;
        for (const QDate& date : workdays)
            for (int emp = 1; emp <= employeeCount_ && id < count; ++emp) {
                ++id;
                // One day in ten is late by 5..50 minutes, otherwise 0..4, which keeps the minute
                // field valid.
                const int late = random_.chance(10) ? random_.between(5, 50) : random_.below(5);
                const QString in = QStringLiteral("09:%1:00").arg(late, 2, 10, QLatin1Char('0'));
                const QString out = QStringLiteral("17:%1:00").arg(random_.below(60), 2, 10, QLatin1Char('0'));
                const QString stamp = DateText(date) + QLatin1Char(' ') + in;
                // Status 2 marks a late arrival of 5 minutes or more, 1 anything earlier.
                w_.insert(day, id, emp, DateText(date), in, out, late >= 5 ? 2 : 1, stamp, stamp);
                // The time entry is a fixed 11:00 to 12:00 span tied to this attendance row.
                if (random_.chance(10)) {
                    const int status = random_.between(1, 3);
                    // When status is 1 the hr_comment is NULL, otherwise "Seen".
                    w_.insert(entry, ++entryId, id, QStringLiteral("11:00:00"), QStringLiteral("12:00:00"),
                              random_.between(3, 7), random_.pick(kReasons),
                              status == 1 ? QVariant() : QStringLiteral("Seen"), status, stamp, stamp);
                }
            }
        made_.attendance = id;
        made_.timeEntries = entryId;
    }

    // Forecasts of one service in twenty and of every expense category, for
    // the last two years and the next.
    void forecasts()
    {
        auto* sales = w_.prepare("insert into forecast(forecast_id,service_id,forecast_year,forecast_month,"
                                 "forecast_quantity) values(?,?,?,?,?)");
        auto* costs = w_.prepare("insert into expense_forecast(forecast_id,exp_cat_id,forecast_year,forecast_month,"
                                 "forecast_value) values(?,?,?,?,?)");
        qint64 id = 0;
        // Three calendar years around the last day's year, services 1, 21, 41 and so on, twelve
        // months each: 300 services give 15 services and 540 rows.
        for (int year = lastDay_.year() - 1; year <= lastDay_.year() + 1; ++year)
            for (int service = 1; service <= serviceCount_; service += 20)
                for (int month = 1; month <= 12; ++month)
                    w_.insert(sales, ++id, service, year, month, double(random_.between(0, 40)));
        made_.forecasts = id;
        id = 0;
        // Every expense category for the same three years: 110 categories give 3960 rows.
        for (int year = lastDay_.year() - 1; year <= lastDay_.year() + 1; ++year)
            for (int category = 1; category <= expenseCategoryCount_; ++category)
                for (int month = 1; month <= 12; ++month)
                    w_.insert(costs, ++id, category, year, month, double(random_.between(1, 100) * 100));
        made_.expenseForecasts = id;
    }

    void projects()
    {
        auto* project =
            w_.prepare("insert into projects(project_id,project_name,date_created,date_modified) values(?,?,?,?)");
        auto* task = w_.prepare("insert into tasks(task_id,project_id,task_name,total_hours,cost_hour,starting_date,"
                                "closing_date,date_created,date_modified,actual_start,actual_close) "
                                "values(?,?,?,?,?,?,?,?,?,?,?)");
        auto* member = w_.prepare("insert into project_employee(project_employee_id,task_id,emp_id,starting_date,"
                                  "date_created,date_modified) values(?,?,?,?,?,?)");
        // Scaled from 200 projects, never fewer than 3.
        const int projects = Scaled(200, fraction_, 3);
        qint64 taskId = 0;
        qint64 memberId = 0;
        for (int id = 1; id <= projects; ++id) {
            const QDate start = anyDay();
            const QString created = DateText(start);
            w_.insert(project, id,
                      QStringLiteral("%1 %2 Project %3")
                          .arg(Text(random_.pick(kNameWords)), Text(random_.pick(kServiceItems)), QString::number(id)),
                      created, created);
            // Three to eight tasks per project; taskId runs on across projects.
            const int tasks = random_.between(3, 8);
            for (int t = 1; t <= tasks; ++t) {
                ++taskId;
                // Six tasks in ten have an actual start stamped on the project's start day, the
                // rest NULL; actual_close is always NULL.
                const QString started = random_.chance(60) ? Stamp(start, random_) : QString();
                w_.insert(task, taskId, id, QStringLiteral("%1 Stage %2").arg(Text(random_.pick(kServiceKinds))).arg(t),
                          double(random_.between(8, 400)), double(random_.between(10, 80)), created,
                          DateText(start.addDays(random_.between(10, 120))), created, created,
                          started.isEmpty() ? QVariant() : QVariant(started), QVariant());
                // One to three members per task; the same employee may be drawn twice for one
                // task.
                for (int m = random_.between(1, 3); m > 0; --m)
                    w_.insert(member, ++memberId, taskId, anyEmployee(), created, created, created);
            }
        }
        made_.tasks = taskId;
    }

    // Every statement the steps prepare stays alive until the Generator is destroyed.
    Writer w_;
    Random random_;
    CompanySizes sizes_;
    double fraction_;
    QDate lastDay_;
    QDate firstDay_;
    GeneratedCompany made_;
    // These counts start at 1 so between(1, n) is well defined; each step sets its own before
    // later steps read it.
    int departmentCount_ = 1;
    int designationCount_ = 1;
    int businessFieldCount_ = 1;
    int supplierCount_ = 1;
    int expenseCategoryCount_ = 1;
    int employeeCount_ = 1;
    int serviceCount_ = 1;
    int customerCount_ = 1;
    // Filled by services() and read by documents().
    std::vector<double> prices_;
};

} // namespace

// A default CompanySizes holds the full counts; each is scaled with a floor of 10, suppliers with
// a floor of 5, so even a tiny fraction still gives a usable company.
CompanySizes ScaledSizes(double fraction)
{
    const CompanySizes full;
    CompanySizes sizes;
    sizes.customers = Scaled(full.customers, fraction, 10);
    sizes.services = Scaled(full.services, fraction, 10);
    sizes.documents = Scaled(full.documents, fraction, 10);
    sizes.expenses = Scaled(full.expenses, fraction, 10);
    sizes.employees = Scaled(full.employees, fraction, 10);
    sizes.appointments = Scaled(full.appointments, fraction, 10);
    sizes.attendance = Scaled(full.attendance, fraction, 10);
    sizes.suppliers = Scaled(full.suppliers, fraction, 5);
    return sizes;
}

GeneratedCompany GenerateCompany(const QString& path, const CompanyOptions& options)
{
    // Written as !(fraction > 0) so that zero, negative values and NaN are all rejected.
    if (!(options.fraction > 0) || !options.lastDay.isValid())
        throw DbError(QStringLiteral("A company needs a size above 0 and a valid last day."));
    // The generated rows are added on top of the freshly created sample company.
    core::CreateSampleCompanyDatabase(path);
    // A unique connection name keeps repeated or concurrent runs from clashing in Qt's connection
    // registry.
    const QString connection = QStringLiteral("LargeCompany-") + QUuid::createUuid().toString();
    GeneratedCompany made;
    try {
        QSqlDatabase db = platform::db::OpenDatabase(path, connection);
        // Rows go through the raw handle and prepared statements rather than through QtSql
        // queries.
        sqlite3* handle = platform::db::SqliteHandle(db);
        {
            Writer writer(handle);
            // No rollback journal and no syncing; on any error the catch below deletes the file
            // anyway.
            writer.exec("PRAGMA journal_mode=OFF");
            writer.exec("PRAGMA synchronous=OFF");
            // The indexes are built once at the end: much faster than keeping
            // them up to date row by row.
            std::vector<std::string> indexes;
            {
                // Indexes with NULL SQL are the ones SQLite makes for UNIQUE and PRIMARY KEY
                // constraints, which cannot be dropped and are left alone.
                sqlite3_stmt* list = writer.prepare("select sql from sqlite_master where type='index' and sql "
                                                    "is not null");
                while (sqlite3_step(list) == SQLITE_ROW)
                    indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
                sqlite3_reset(list);
                // Names are gathered in full before anything is dropped, so the schema does not
                // change while a select over it is being stepped.
                sqlite3_stmt* names = writer.prepare("select name from sqlite_master where type='index' and sql "
                                                     "is not null");
                std::vector<std::string> dropped;
                while (sqlite3_step(names) == SQLITE_ROW)
                    dropped.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
                sqlite3_reset(names);
                for (const auto& name : dropped)
                    writer.exec("drop index \"" + name + "\"");
            }
            // So are the documents' totals: their triggers go during the load
            // and come back after the indexes, and every document's totals are
            // then computed once.
            std::vector<std::string> triggers;
            {
                // Names and texts are saved so each trigger can be dropped now and recreated from
                // its text after the load.
                sqlite3_stmt* list = writer.prepare("select name, sql from sqlite_master where type='trigger'");
                std::vector<std::string> dropped;
                while (sqlite3_step(list) == SQLITE_ROW) {
                    dropped.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
                    triggers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
                }
                sqlite3_reset(list);
                for (const auto& name : dropped)
                    writer.exec("drop trigger \"" + name + "\"");
            }
            // The whole load, the rebuilt indexes and triggers and the refilled totals form one
            // transaction.
            writer.exec("BEGIN");
            made = Generator(handle, options).run();
            // Indexes come back before the triggers, so the totals computed afterwards can use
            // them.
            for (const auto& sql : indexes)
                writer.exec(sql);
            for (const auto& sql : triggers)
                writer.exec(sql);
            // Runs on the same connection, inside the open transaction, once all documents and
            // lines are in.
            core::RefillDocumentTotals(db);
            // The highest keys given were not recorded during the load either.
            core::RecordKeysPresent(db);
            writer.exec("COMMIT");
            // Brings back the normal rollback journal for whoever opens the file next.
            writer.exec("PRAGMA journal_mode=DELETE");
        }
        // Drops this copy of the connection so no handle to it remains when it is closed; the
        // Writer's statements were already finalized when its block ended.
        db = QSqlDatabase();
        platform::db::CloseDatabase(connection);
    } catch (...) {
        // On any failure the connection is closed, the half-built file deleted and the error
        // passed on.
        platform::db::CloseDatabase(connection);
        QFile::remove(path);
        throw;
    }
    return made;
}

void CopyOfCompany(const QString& path, const CompanyOptions& options)
{
    // The cache folder comes from the environment if set, otherwise a folder under the system temp
    // directory.
    QString folder = qEnvironmentVariable("VELLMARK_BENCH_CACHE");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("vellmark-bench"));
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Could not make the folder '%1'.").arg(folder));
    // Ten hex digits of the schema text's SHA-1 enter the file name, so a schema change leads to a
    // new cached company instead of reusing an old one.
    const QByteArray schema =
        QCryptographicHash::hash(core::SchemaText().toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    // The name joins the fraction with up to six significant digits, the seed, the last day as
    // yyyyMMdd and the schema digest.
    const QString cached = QDir(folder).filePath(
        QStringLiteral("company-%1-%2-%3-%4.db")
            .arg(options.fraction, 0, 'g', 6)
            .arg(options.seed)
            .arg(options.lastDay.toString(QStringLiteral("yyyyMMdd")), QString::fromLatin1(schema)));
    if (!QFile::exists(cached)) {
        // The file is built under a .part name and renamed only once complete, so an interrupted
        // run never leaves a file under the cached name; a leftover .part is removed first.
        const QString part = cached + QStringLiteral(".part");
        QFile::remove(part);
        GenerateCompany(part, options);
        // Failure to rename is thrown as a DbError.
        if (!QFile::rename(part, cached))
            throw DbError(QStringLiteral("Could not write '%1'.").arg(cached));
    }
    // QFile::copy does not overwrite an existing file, so any old copy is removed first.
    QFile::remove(path);
    if (!QFile::copy(cached, path))
        throw DbError(QStringLiteral("Could not copy '%1' to '%2'.").arg(cached, path));
    // Makes the copy readable and writable by its owner so the benchmark can change it.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace bench
