-- Vellmark Software company database: one SQLite file per company.
-- Types: keys and ids INTEGER; money, quantities, percentages and hours REAL;
-- texts TEXT; dates TEXT 'yyyy-MM-dd'; date and time TEXT 'yyyy-MM-dd HH:mm:ss';
-- times of day TEXT 'HH:mm:ss' (planner slots 'HH:mm').
-- No NOT NULL (except the keys), no DEFAULT, no FOREIGN KEY or CHECK, and one
-- UNIQUE index only (one attendance row per employee and day): the program
-- relies on Nulls and keeps its rules itself.

PRAGMA user_version = 7;

-- ---------------------------------------------------------------- company administration (subsystem 2)

CREATE TABLE settings (
    setting_id            INTEGER PRIMARY KEY,  -- SettingId 1..16
    setting_value         TEXT                  -- always text (unquoted numeric writes become text)
);

CREATE TABLE setup (
    setup_id              INTEGER PRIMARY KEY,  -- 1
    setup_company         TEXT,                 -- company name (ProperCase)
    setup_phone           TEXT,
    setup_fax             TEXT,
    setup_address         TEXT,
    setup_city            TEXT,
    setup_state           TEXT,
    setup_country         TEXT,                 -- the country's NAME, not its location_id
    setup_zip             TEXT,
    setup_email           TEXT
);

CREATE TABLE numbering (
    numbering_id          INTEGER PRIMARY KEY,
    numbering_name        TEXT COLLATE NOCASE,
    numbering_prefix      TEXT,                 -- at most 5 characters, may be ''
    numbering_start       INTEGER,              -- > 0, at most 6 digits
    numbering_size        INTEGER,              -- 0..6 (0 = no padding)
    numbering_suffix      TEXT,                 -- at most 5 characters, may be ''
    date_created          TEXT,
    date_modified         TEXT
);

CREATE TABLE rights (
    rights_id             INTEGER PRIMARY KEY,
    emp_id                INTEGER,              -- employees.emp_id; 0 = no employee (row 1 only)
    emp_login             TEXT COLLATE NOCASE,  -- ProperCase, untrimmed; row 1 'Admin'
    emp_password          TEXT,                 -- salted password hash (Argon2id string)
    emp_rights            TEXT,                 -- ScrambleText(RightsString)
    emp_discount          REAL,                 -- highest discount percent
    emp_status            INTEGER,              -- 1 on insert, never read
    emp_date_created      TEXT,
    emp_date_modified     TEXT
);

CREATE TABLE timings (
    timeid                INTEGER PRIMARY KEY,
    time_value            TEXT                  -- slot start 'HH:mm'
);

-- ---------------------------------------------------------------- master data (subsystem 3)

CREATE TABLE employees (
    emp_id                INTEGER PRIMARY KEY,
    emp_title             INTEGER,              -- titles.titleid; 0 = no title
    emp_firstname         TEXT COLLATE NOCASE,
    emp_lastname          TEXT COLLATE NOCASE,
    emp_dept              INTEGER,
    emp_desig             INTEGER,              -- designations.desig_id
    emp_order             INTEGER,              -- planner place 1..MaxAppEmployees; -1 Hide; <=0 or >max hidden
    emp_date_created      TEXT,
    emp_date_modified     TEXT
);

CREATE TABLE departments (
    dept_id               INTEGER PRIMARY KEY,
    dept_name             TEXT COLLATE NOCASE
);

CREATE TABLE designations (
    desig_id              INTEGER PRIMARY KEY,
    desig_name            TEXT COLLATE NOCASE,
    desig_date_created    TEXT,
    desig_date_modified   TEXT
);

CREATE TABLE business_fields (
    business_field_id            INTEGER PRIMARY KEY,
    business_field_name          TEXT COLLATE NOCASE,
    business_field_status        INTEGER,       -- 1 on insert
    business_field_date_created  TEXT,
    business_field_date_modified TEXT
);

CREATE TABLE suppliers (
    supplier_id           INTEGER PRIMARY KEY,
    supplier_name         TEXT COLLATE NOCASE,
    status                INTEGER,              -- 1 on insert
    date_created          TEXT,
    date_modified         TEXT
);

CREATE TABLE service_category (
    srv_cat_id            INTEGER PRIMARY KEY,
    srv_cat_name          TEXT COLLATE NOCASE,
    srv_cat_parentid      INTEGER,              -- 0 = top level
    srv_cat_status        INTEGER               -- 1; the trees show status 1 only
);

CREATE TABLE services (
    service_id            INTEGER PRIMARY KEY,
    service_name          TEXT COLLATE NOCASE,
    service_price         REAL,                 -- current unit price
    service_parentid      INTEGER,              -- service_category.srv_cat_id (> 0)
    service_status        INTEGER,              -- 1 on insert, never read
    service_date_created  TEXT,
    service_date_modified TEXT
);

CREATE TABLE expense_category (
    exp_cat_id            INTEGER PRIMARY KEY,
    exp_name              TEXT COLLATE NOCASE,
    exp_parentid          INTEGER,              -- 0 = top level
    exp_status            INTEGER               -- 1; NOT the payment status of expenses.exp_status
);

-- ---------------------------------------------------------------- customers and sales calls (subsystem 4)

CREATE TABLE customers (
    customer_id             INTEGER PRIMARY KEY,
    customer_name           TEXT COLLATE NOCASE,
    customer_parent_company INTEGER,            -- customers.customer_id; 0 = none; NULL in bare rows
    customer_file           TEXT COLLATE NOCASE,-- File #; NULL in bare rows (must stay NULL, not '')
    customer_date           TEXT,               -- file date
    customer_grade          TEXT,               -- 'A'..'E'
    customer_phone          TEXT,
    customer_fax            TEXT,
    customer_address        TEXT,
    customer_city           TEXT,
    customer_state          TEXT,
    customer_zip            TEXT,
    customer_country        INTEGER,            -- locations.location_id of a country; 0 = none; NULL in bare rows
    customer_website        TEXT,
    customer_email          TEXT,
    customer_notes          TEXT,
    customer_status         INTEGER,            -- 1 on insert, never changed
    customer_date_created   TEXT,
    customer_date_modified  TEXT
);

CREATE TABLE contact_persons (
    contact_id            INTEGER PRIMARY KEY,
    customer_id           INTEGER,
    contact_name          TEXT,
    contact_designation   INTEGER,              -- designations.desig_id (0 = none)
    contact_department    INTEGER,
    contact_mobile        TEXT,
    contact_phone         TEXT,
    contact_extension     TEXT
);

CREATE TABLE customer_reps (
    customer_rep_id       INTEGER PRIMARY KEY,
    customer_id           INTEGER,
    emp_id                INTEGER
);

CREATE TABLE customer_business_fields (
    customer_business_fields_id INTEGER PRIMARY KEY,
    customer_id           INTEGER,
    business_field_id     INTEGER               -- 0 in the one row of a customer without business field
);

CREATE TABLE appointments (
    app_id                INTEGER PRIMARY KEY,
    app_customer_id       INTEGER,
    app_employee_id       INTEGER,
    app_service_id        INTEGER,
    app_time_from         INTEGER,              -- timings.timeid of the first slot
    app_time_to           INTEGER,              -- timeid after the last slot (end exclusive; may be n + 1)
    app_date              TEXT,
    app_status            INTEGER,              -- 1 Call, 2 Follow up, 3 Meeting, 4 Cancel
    app_date_created      TEXT,
    app_date_modified     TEXT                  -- set at insert only
);

-- ---------------------------------------------------------------- sales documents (subsystem 5)

CREATE TABLE invoices (
    inv_id                INTEGER PRIMARY KEY,
    inv_number            TEXT COLLATE NOCASE,  -- shared by the quotation, invoice and receipt of one deal
    inv_customer_id       INTEGER,
    inv_employee_id       INTEGER,
    inv_date              TEXT,
    inv_discount          REAL,                 -- percent of the gross total
    inv_notes             TEXT,
    inv_status            INTEGER,              -- PaymentStatus 1..4; 0 possible for a quotation
    inv_mode_id           INTEGER,              -- payment_modes.payment_mode_id (insert only)
    inv_madeby_id         INTEGER,              -- employees.emp_id (insert only)
    inv_type              INTEGER,              -- 1 Quotation, 2 Invoice, 3 Receipt (insert only)
    inv_date_created      TEXT,
    inv_date_modified     TEXT
);

CREATE TABLE inv_services (
    inv_services_id       INTEGER PRIMARY KEY,
    inv_id                INTEGER,
    inv_service_id        INTEGER,              -- services.service_id
    inv_qty               REAL,                 -- > 0; the editor lets decimals through
    inv_price             REAL                  -- unit price of the line
);

CREATE TABLE inv_payments (
    inv_pay_id            INTEGER PRIMARY KEY,
    inv_id                INTEGER,
    inv_pay_date          TEXT,
    inv_pay_amount        REAL,
    inv_pay_mode_id       INTEGER,
    inv_pay_madeby_id     INTEGER,
    inv_pay_date_created  TEXT,
    inv_pay_date_modified TEXT
);

CREATE TABLE inv_amounts (
    inv_id                INTEGER PRIMARY KEY,  -- one row per document inserted by Save; twins have none
    inv_amount            REAL                  -- gross total before discount
);

-- document totals begin
-- Each document's line and payment totals, kept by the triggers below inside
-- the transaction of every write to invoices, inv_services and inv_payments,
-- so the reminders read only the documents with an open balance. The net and
-- the balance are the document's one figure that the screen, the list, every
-- print and the reminders show: the net is the gross less the discount,
-- rounded once to the cent; the balance that net less the payments. They are
-- rounded by round_half_away, the program's one rounding, which every
-- connection of the program offers.
CREATE TABLE inv_totals (
    inv_id                INTEGER PRIMARY KEY,  -- invoices.inv_id; no row while it has no line and no payment
    inv_gross             REAL,                 -- sum of quantity times price of its lines; Null without lines
    inv_paid              REAL,                 -- sum of its payments; Null without payments
    inv_open              INTEGER,              -- 1: a document with lines and payments whose balance is above 0
    inv_net               REAL,                 -- round_half_away(gross - gross * discount / 100.0, 2); Null without lines
    inv_balance           REAL                  -- round_half_away(net - paid, 2), each counted 0 when Null
);

CREATE INDEX ix_inv_totals_open ON inv_totals (inv_id) WHERE inv_open = 1;

-- Inserting a document id here recomputes its totals row.
CREATE VIEW inv_totals_refresh AS SELECT inv_id FROM inv_totals;

CREATE TRIGGER tr_inv_totals_refresh INSTEAD OF INSERT ON inv_totals_refresh
BEGIN
    DELETE FROM inv_totals WHERE inv_id = NEW.inv_id;
    INSERT INTO inv_totals (inv_id, inv_gross, inv_paid, inv_open, inv_net, inv_balance)
    SELECT NEW.inv_id, gross, paid, coalesce(round_half_away(net - paid, 2) > 0, 0), net,
           round_half_away(coalesce(net, 0) - coalesce(paid, 0), 2)
    FROM (SELECT gross, paid,
                 round_half_away(gross - gross * coalesce((SELECT inv_discount FROM invoices WHERE inv_id = NEW.inv_id), 0)
                                               / 100.0, 2) AS net
          FROM (SELECT (SELECT sum(inv_qty * inv_price) FROM inv_services WHERE inv_id = NEW.inv_id) AS gross,
                       (SELECT sum(inv_pay_amount) FROM inv_payments WHERE inv_id = NEW.inv_id) AS paid))
    WHERE gross IS NOT NULL OR paid IS NOT NULL;
END;

CREATE TRIGGER tr_invoices_totals_insert AFTER INSERT ON invoices
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) VALUES (NEW.inv_id);
END;

CREATE TRIGGER tr_invoices_totals_update AFTER UPDATE OF inv_id, inv_discount ON invoices
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) SELECT OLD.inv_id WHERE OLD.inv_id IS NOT NEW.inv_id;
    INSERT INTO inv_totals_refresh (inv_id) VALUES (NEW.inv_id);
END;

CREATE TRIGGER tr_invoices_totals_delete AFTER DELETE ON invoices
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) VALUES (OLD.inv_id);
END;

CREATE TRIGGER tr_inv_services_totals_insert AFTER INSERT ON inv_services
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) VALUES (NEW.inv_id);
END;

CREATE TRIGGER tr_inv_services_totals_update AFTER UPDATE OF inv_id, inv_qty, inv_price ON inv_services
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) SELECT OLD.inv_id WHERE OLD.inv_id IS NOT NEW.inv_id;
    INSERT INTO inv_totals_refresh (inv_id) VALUES (NEW.inv_id);
END;

CREATE TRIGGER tr_inv_services_totals_delete AFTER DELETE ON inv_services
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) VALUES (OLD.inv_id);
END;

CREATE TRIGGER tr_inv_payments_totals_insert AFTER INSERT ON inv_payments
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) VALUES (NEW.inv_id);
END;

CREATE TRIGGER tr_inv_payments_totals_update AFTER UPDATE OF inv_id, inv_pay_amount ON inv_payments
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) SELECT OLD.inv_id WHERE OLD.inv_id IS NOT NEW.inv_id;
    INSERT INTO inv_totals_refresh (inv_id) VALUES (NEW.inv_id);
END;

CREATE TRIGGER tr_inv_payments_totals_delete AFTER DELETE ON inv_payments
BEGIN
    INSERT INTO inv_totals_refresh (inv_id) VALUES (OLD.inv_id);
END;
-- document totals end

-- ---------------------------------------------------------------- expenses, forecast, profit and loss (subsystem 6)

CREATE TABLE expenses (
    exp_id                INTEGER PRIMARY KEY,
    exp_category          INTEGER,              -- expense_category.exp_cat_id (any level)
    exp_details           TEXT,
    exp_quantity          REAL,
    exp_price             REAL,                 -- unit price
    exp_mode              INTEGER,              -- payment_modes.payment_mode_id
    exp_date              TEXT,
    exp_madeby            INTEGER,              -- employees.emp_id
    exp_status            INTEGER,              -- PaymentStatus (2 and 3 are due)
    exp_supplier          INTEGER,              -- suppliers.supplier_id
    exp_date_created      TEXT,
    exp_date_modified     TEXT
);

CREATE TABLE forecast (
    forecast_id           INTEGER PRIMARY KEY,
    service_id            INTEGER,
    forecast_year         INTEGER,              -- calendar year
    forecast_month        INTEGER,              -- 1..12
    forecast_quantity     REAL                  -- units (whole numbers in practice)
);

CREATE TABLE expense_forecast (
    forecast_id           INTEGER PRIMARY KEY,
    exp_cat_id            INTEGER,
    forecast_year         INTEGER,
    forecast_month        INTEGER,
    forecast_value        REAL                  -- money (whole numbers in practice)
);

-- Work tables: emptied and refilled by the prints, read by the report templates only.
-- forecast_report and forecast_screen are filled by position: keep the column count and order.

CREATE TABLE forecast_report (
    service_id            INTEGER,              -- service_id (sales) or exp_cat_id (expenses)
    inv_qty               REAL,                 -- actual quantity of the period
    inv_price             REAL,                 -- actual MONEY of the period (not a unit price)
    forecast_qty          REAL,
    forecast_value        REAL
);

CREATE TABLE forecast_screen (
    sl_no                 INTEGER,              -- 1 month row, n + 1 for sheet row n
    row_label             TEXT,                 -- 'Forecast', 'Actual', 'Last Year' or ''
    item_name             TEXT,                 -- item name, 'Total Values', or ''
    month1                REAL,                 -- sheet month columns 3..14 (month row: calendar month number)
    month2                REAL,
    month3                REAL,
    month4                REAL,
    month5                REAL,
    month6                REAL,
    month7                REAL,
    month8                REAL,
    month9                REAL,
    month10               REAL,
    month11               REAL,
    month12               REAL,
    total1                REAL,                 -- sheet column 15 (Tot.Unit or Tot.Value)
    total2                REAL                  -- sheet column 16 (sales Tot.Value), else 0
);

CREATE TABLE p_l_report (
    sl_no                 INTEGER,
    report_id             INTEGER,              -- 0 = Sales row, else exp_cat_id
    report_description    TEXT,                 -- 'Sales' or the category's exp_name
    report_value1         REAL,
    report_value2         REAL,
    report_value3         REAL,
    report_value4         REAL,
    report_value5         REAL,
    report_value6         REAL                  -- also holds the percentage column
);

CREATE TABLE expense_forecast_report (
    service_id            INTEGER,
    inv_qty               REAL,
    inv_price             REAL,
    forecast_qty          REAL,
    forecast_value        REAL
);

-- ---------------------------------------------------------------- attendance, projects, work time (subsystem 7)

CREATE TABLE attendance (
    attendance_id         INTEGER PRIMARY KEY,
    emp_id                INTEGER,
    attendance_date       TEXT,
    in_time               TEXT,                 -- 'HH:mm:ss'
    out_time              TEXT,                 -- 'HH:mm:ss'; NULL until the day's close (arrival rows)
    status                INTEGER,              -- DayStatus 1/2, or a kind (> 2) for rows made by an application
    date_created          TEXT,
    date_changed          TEXT,                 -- named date_changed here, date_modified in time_entry
    no_arrival            INTEGER,              -- 1: made by an application, no arrival recorded (yet)
    out_date              TEXT                  -- the date of the close (after midnight: a later date); NULL: the day's own
);

CREATE TABLE time_entry (
    time_entry_id         INTEGER PRIMARY KEY,
    attendance_id         INTEGER,
    time_from             TEXT,                 -- 'HH:mm:ss'
    time_to               TEXT,                 -- 'HH:mm:ss'
    timing_status         INTEGER,              -- the kind: attendance_status.attendance_status_id
    reason                TEXT,
    hr_comment            TEXT,                 -- NULL until a decision is saved
    status                INTEGER,              -- ApprovalStatus 1 Pending, 2 Approved, 3 Rejected
    date_created          TEXT,
    date_modified         TEXT
);

CREATE TABLE projects (
    project_id            INTEGER PRIMARY KEY,
    project_name          TEXT COLLATE NOCASE,
    date_created          TEXT,
    date_modified         TEXT
);

CREATE TABLE tasks (
    task_id               INTEGER PRIMARY KEY,
    project_id            INTEGER,
    task_name             TEXT COLLATE NOCASE,
    total_hours           REAL,                 -- estimated hours
    cost_hour             REAL,                 -- cost of one hour
    starting_date         TEXT,                 -- estimated start
    closing_date          TEXT,                 -- estimated close
    date_created          TEXT,
    date_modified         TEXT,
    actual_start          TEXT,                 -- 'yyyy-MM-dd HH:mm:ss'; NULL until first started
    actual_close          TEXT                  -- 'yyyy-MM-dd HH:mm:ss'; NULL until a period is closed
);

CREATE TABLE project_employee (
    project_employee_id   INTEGER PRIMARY KEY,
    task_id               INTEGER,
    emp_id                INTEGER,              -- 0 for a login without employee
    starting_date         TEXT,
    date_created          TEXT,
    date_modified         TEXT
);

CREATE TABLE project_log (
    project_log_id        INTEGER PRIMARY KEY,
    task_id               INTEGER,
    emp_id                INTEGER,
    log_date              TEXT,                 -- day the period opened
    in_time               TEXT,                 -- 'HH:mm:ss'
    out_time              TEXT,                 -- 'HH:mm:ss'; NULL while open
    status                INTEGER,              -- always 1
    out_date              TEXT                  -- the date it closed; NULL while open
);

-- ---------------------------------------------------------------- look-up tables (ship filled; nothing writes them)

CREATE TABLE attendance_status (
    attendance_status_id   INTEGER PRIMARY KEY, -- 1, 2 = DayStatus; > 2 = kinds of time entry
    attendance_status_name TEXT COLLATE NOCASE,
    status                 INTEGER              -- group; 2 and 3 = late-arrival reasons
);

CREATE TABLE payment_status (
    payment_status_id     INTEGER PRIMARY KEY,
    payment_status_name   TEXT COLLATE NOCASE
);

CREATE TABLE payment_modes (
    payment_mode_id       INTEGER PRIMARY KEY,
    payment_mode_name     TEXT COLLATE NOCASE
);

CREATE TABLE titles (
    titleid               INTEGER PRIMARY KEY,
    title                 TEXT COLLATE NOCASE
);

CREATE TABLE locations (
    location_id           INTEGER PRIMARY KEY,
    location_name         TEXT COLLATE NOCASE,
    country_id            INTEGER
);

CREATE TABLE currencies (
    currency_id           INTEGER PRIMARY KEY,
    currency_name         TEXT COLLATE NOCASE,
    currency_symbol       TEXT
);

CREATE TABLE modules (
    module_id             INTEGER PRIMARY KEY,  -- = position in the RightsString = ScreenNumber
    module_name           TEXT,
    parent_id             INTEGER               -- 0 = top level
);

-- ---------------------------------------------------------------- indexes (one unique: a day per employee)

CREATE INDEX ix_employees_order            ON employees (emp_order);
CREATE INDEX ix_services_parent            ON services (service_parentid);
CREATE INDEX ix_service_category_parent    ON service_category (srv_cat_parentid);
CREATE INDEX ix_expense_category_parent    ON expense_category (exp_parentid);
CREATE INDEX ix_customers_name             ON customers (customer_name);
CREATE INDEX ix_customers_file             ON customers (customer_file);
CREATE INDEX ix_customers_file_length      ON customers (length(customer_file), customer_file);  -- next File #
CREATE INDEX ix_customers_name_trimmed     ON customers (trim(customer_name) COLLATE NOCASE);   -- duplicate tests
CREATE INDEX ix_customers_file_trimmed     ON customers (trim(customer_file) COLLATE NOCASE);
CREATE INDEX ix_customers_parent           ON customers (customer_parent_company);
CREATE INDEX ix_contact_persons_customer   ON contact_persons (customer_id);
CREATE INDEX ix_customer_reps_customer     ON customer_reps (customer_id);
CREATE INDEX ix_customer_reps_emp          ON customer_reps (emp_id);
CREATE INDEX ix_cust_bfields_customer      ON customer_business_fields (customer_id);
CREATE INDEX ix_cust_bfields_field         ON customer_business_fields (business_field_id);
CREATE INDEX ix_appointments_date          ON appointments (app_date, app_employee_id);
CREATE INDEX ix_appointments_customer      ON appointments (app_customer_id);
CREATE INDEX ix_invoices_number            ON invoices (inv_number, inv_type);
CREATE INDEX ix_invoices_number_length     ON invoices (length(inv_number), inv_number);  -- next document number
CREATE INDEX ix_invoices_number_trimmed    ON invoices (trim(inv_number) COLLATE NOCASE);  -- a deal's documents
CREATE INDEX ix_invoices_customer          ON invoices (inv_customer_id);
CREATE INDEX ix_invoices_employee          ON invoices (inv_employee_id);
CREATE INDEX ix_invoices_date              ON invoices (inv_date);
CREATE INDEX ix_invoices_madeby            ON invoices (inv_madeby_id);
CREATE INDEX ix_inv_services_inv           ON inv_services (inv_id);
CREATE INDEX ix_inv_services_service       ON inv_services (inv_service_id);
CREATE INDEX ix_inv_payments_inv           ON inv_payments (inv_id);
CREATE INDEX ix_inv_payments_madeby        ON inv_payments (inv_pay_madeby_id);
CREATE INDEX ix_expenses_date              ON expenses (exp_date);
CREATE INDEX ix_expenses_category          ON expenses (exp_category);
CREATE INDEX ix_expenses_supplier          ON expenses (exp_supplier);
CREATE INDEX ix_expenses_status            ON expenses (exp_status);
CREATE INDEX ix_expenses_madeby            ON expenses (exp_madeby);
CREATE INDEX ix_forecast_key               ON forecast (service_id, forecast_year, forecast_month);
CREATE INDEX ix_expense_forecast_key       ON expense_forecast (exp_cat_id, forecast_year, forecast_month);
CREATE INDEX ix_forecast_year              ON forecast (forecast_year, forecast_month);
CREATE INDEX ix_expense_forecast_year      ON expense_forecast (forecast_year, forecast_month);
CREATE UNIQUE INDEX ux_attendance_emp_date ON attendance (emp_id, attendance_date);
CREATE INDEX ix_attendance_date            ON attendance (attendance_date);
CREATE INDEX ix_time_entry_attendance      ON time_entry (attendance_id);
CREATE INDEX ix_tasks_project              ON tasks (project_id);
CREATE INDEX ix_tasks_starting             ON tasks (starting_date);
CREATE INDEX ix_project_employee_task      ON project_employee (task_id, emp_id);
CREATE INDEX ix_project_log_emp            ON project_log (emp_id, log_date);
CREATE INDEX ix_project_log_task           ON project_log (task_id);
CREATE INDEX ix_p_l_report_id              ON p_l_report (report_id);

INSERT INTO attendance_status (attendance_status_id, attendance_status_name, status) VALUES
    (1, 'Present',     1),   -- DayStatus 1: office hours covered
    (2, 'Short Hours', 1),   -- DayStatus 2: short
    (3, 'Permission',  2),
    (4, 'Break',       2),
    (5, 'Leave',       3),
    (6, 'On Duty',     2),
    (7, 'Over Time',   2);

INSERT INTO payment_status (payment_status_id, payment_status_name) VALUES
    (0, ''),
    (1, 'Paid'),
    (2, 'Partially Paid'),
    (3, 'Unpaid'),
    (4, 'Advance Paid');

INSERT INTO payment_modes (payment_mode_id, payment_mode_name) VALUES
    (1, 'Cash'),
    (2, 'Cheque'),
    (3, 'Credit Card'),
    (4, 'Bank Transfer');

INSERT INTO titles (titleid, title) VALUES
    (0, ''),                 -- needed: the seed employee has emp_title 0 and the employee list joins titles
    (1, 'Mr.'),
    (2, 'Mrs.'),
    (3, 'Ms.'),
    (4, 'Miss'),
    (5, 'Dr.');

-- Countries: location_id = country_id > 0. No row 0. Names must survive ProperCase unchanged
-- (capital after every blank) and hold no apostrophe.
INSERT INTO locations (location_id, location_name, country_id) VALUES
    ( 1, 'Australia', 1),
    ( 2, 'Bahrain', 2),
    ( 3, 'Bangladesh', 3),
    ( 4, 'Canada', 4),
    ( 5, 'China', 5),
    ( 6, 'Egypt', 6),
    ( 7, 'France', 7),
    ( 8, 'Germany', 8),
    ( 9, 'India', 9),
    (10, 'Indonesia', 10),
    (11, 'Ireland', 11),
    (12, 'Italy', 12),
    (13, 'Japan', 13),
    (14, 'Kenya', 14),
    (15, 'Kuwait', 15),
    (16, 'Malaysia', 16),
    (17, 'Netherlands', 17),
    (18, 'New Zealand', 18),
    (19, 'Nigeria', 19),
    (20, 'Oman', 20),
    (21, 'Pakistan', 21),
    (22, 'Philippines', 22),
    (23, 'Qatar', 23),
    (24, 'Saudi Arabia', 24),
    (25, 'Singapore', 25),
    (26, 'South Africa', 26),
    (27, 'Spain', 27),
    (28, 'Sri Lanka', 28),
    (29, 'Switzerland', 29),
    (30, 'United Arab Emirates', 30),
    (31, 'United Kingdom', 31),
    (32, 'United States', 32);

INSERT INTO currencies (currency_id, currency_name, currency_symbol) VALUES
    ( 1, 'US Dollar', '$'),
    ( 2, 'Euro', 'EUR'),
    ( 3, 'Pound Sterling', 'GBP'),
    ( 4, 'Indian Rupee', 'Rs'),
    ( 5, 'UAE Dirham', 'AED'),
    ( 6, 'Saudi Riyal', 'SAR'),
    ( 7, 'Japanese Yen', 'JPY'),
    ( 8, 'Australian Dollar', 'AUD'),
    ( 9, 'Canadian Dollar', 'CAD'),
    (10, 'Singapore Dollar', 'SGD');

-- Module tree of the access-rights screen. module_id = position in the RightsString = ScreenNumber.
-- Screens: 5-14, 16, 18, 19, 20, 23, 25, 27, 28, 30 (reminders), 31, 32. The others are group nodes
INSERT INTO modules (module_id, module_name, parent_id) VALUES
    ( 1, 'System Task', 0),
    ( 2, 'Company', 1),
    ( 3, 'Switch to Project', 1),
    ( 4, 'Masters', 0),
    ( 5, 'Company Data', 4),
    ( 6, 'Service/Product Category', 4),
    ( 7, 'Services/Products', 4),
    ( 8, 'Employees', 4),
    ( 9, 'Expense Category', 4),
    (10, 'Business Fields', 4),
    (11, 'Departments', 4),
    (12, 'Designations', 4),
    (13, 'Suppliers', 4),
    (14, 'Access Rights', 4),
    (15, 'Customers', 0),
    (16, 'Customer File', 15),
    (17, 'Employee', 0),
    (18, 'Attendance', 17),
    (19, 'Project/Task', 17),
    (20, 'Sales Calls', 17),
    (21, 'Attendance Approval', 17),
    (22, 'Sales', 0),
    (23, 'Invoices', 22),
    (24, 'Finance', 0),
    (25, 'Expenses', 24),
    (26, 'Business Plan', 0),
    (27, 'Forecast', 26),
    (28, 'Profit & Loss', 26),
    (29, 'Tools', 0),
    (30, 'Reminder', 29),
    (31, 'Backup Database', 29),
    (32, 'Restore Database', 29);

-- ---------------------------------------------------------------- settings (the 16 rows every company database holds)

INSERT INTO settings (setting_id, setting_value) VALUES
    ( 1, '0'),              -- database location not chosen yet: the login asks at first start
    ( 2, NULL),             -- server folder
    ( 3, '09:00:00'),       -- office start
    ( 4, '17:00:00'),       -- office end
    ( 5, '30'),             -- planner slot length in minutes
    ( 6, '1000001'),        -- weekdays off from Sunday: Sunday and Saturday
    ( 7, 'MMM dd, yyyy'),   -- date format (stored only)
    ( 8, '1'),              -- base currency: currencies.currency_id
    ( 9, '1'),              -- first month of the financial year
    (10, '5'),              -- places in the sales-call planner
    (11, '0'),              -- customer file numbers: automatic
    (12, '0'),              -- sales-document numbers: automatic
    (13, '0'),              -- quotation numbers (hidden choice)
    (14, '0'),              -- receipt numbers (hidden choice)
    (15, '1'),              -- show the reminders window at start-up
    (16, '1234');           -- the administrator's default password until its row is saved

-- Planner slots matching settings 3, 4 and 5 (what a company-data save would write).
INSERT INTO timings (timeid, time_value) VALUES
    ( 1, '09:00'), ( 2, '09:30'), ( 3, '10:00'), ( 4, '10:30'), ( 5, '11:00'), ( 6, '11:30'),
    ( 7, '12:00'), ( 8, '12:30'), ( 9, '13:00'), (10, '13:30'), (11, '14:00'), (12, '14:30'),
    (13, '15:00'), (14, '15:30'), (15, '16:00'), (16, '16:30'), (17, '17:00');

-- ---------------------------------------------------------------- sample company seed rows

INSERT INTO setup (setup_id, setup_company) VALUES (1, 'Sample Company');
INSERT INTO departments (dept_id, dept_name) VALUES (1, 'Administration');
INSERT INTO designations (desig_id, desig_name) VALUES (1, 'Administrator');
INSERT INTO employees (emp_id, emp_title, emp_firstname, emp_lastname, emp_dept, emp_desig, emp_order)
    VALUES (1, 0, 'Administrator', ' ', 1, 1, 0);

-- ---------------------------------------------------------------- keys given (every table NextId draws keys for)

-- keys given begin
-- The highest key ever given in each table whose keys NextId draws, so that
-- no key is given twice in a company file: not after the newest row is
-- deleted, and not after a restore of an earlier backup (the restore keeps,
-- for each table, the larger of the live file's and the backup's figure).
-- NextId gives the larger of this and the column's maximum, plus one. The
-- triggers below record every insert, whoever makes it (this program, the
-- sqlite3 shell, another program: plain SQL only), at the cost of a few
-- look-ups of this small table per row. A file made before them gets this
-- block, its rows seeded from the keys present, by the upgrade to version 4.
CREATE TABLE keys_given (
    table_name            TEXT PRIMARY KEY,     -- a table whose keys NextId draws
    highest_key           INTEGER               -- the highest key it has ever held
) WITHOUT ROWID;

INSERT INTO keys_given (table_name, highest_key) VALUES
    ('appointments', (SELECT ifnull(max(app_id), 0) FROM appointments)),
    ('attendance', (SELECT ifnull(max(attendance_id), 0) FROM attendance)),
    ('business_fields', (SELECT ifnull(max(business_field_id), 0) FROM business_fields)),
    ('contact_persons', (SELECT ifnull(max(contact_id), 0) FROM contact_persons)),
    ('customer_business_fields', (SELECT ifnull(max(customer_business_fields_id), 0) FROM customer_business_fields)),
    ('customer_reps', (SELECT ifnull(max(customer_rep_id), 0) FROM customer_reps)),
    ('customers', (SELECT ifnull(max(customer_id), 0) FROM customers)),
    ('departments', (SELECT ifnull(max(dept_id), 0) FROM departments)),
    ('designations', (SELECT ifnull(max(desig_id), 0) FROM designations)),
    ('employees', (SELECT ifnull(max(emp_id), 0) FROM employees)),
    ('expense_category', (SELECT ifnull(max(exp_cat_id), 0) FROM expense_category)),
    ('expense_forecast', (SELECT ifnull(max(forecast_id), 0) FROM expense_forecast)),
    ('expenses', (SELECT ifnull(max(exp_id), 0) FROM expenses)),
    ('forecast', (SELECT ifnull(max(forecast_id), 0) FROM forecast)),
    ('inv_payments', (SELECT ifnull(max(inv_pay_id), 0) FROM inv_payments)),
    ('inv_services', (SELECT ifnull(max(inv_services_id), 0) FROM inv_services)),
    ('invoices', (SELECT ifnull(max(inv_id), 0) FROM invoices)),
    ('numbering', (SELECT ifnull(max(numbering_id), 0) FROM numbering)),
    ('project_employee', (SELECT ifnull(max(project_employee_id), 0) FROM project_employee)),
    ('project_log', (SELECT ifnull(max(project_log_id), 0) FROM project_log)),
    ('projects', (SELECT ifnull(max(project_id), 0) FROM projects)),
    ('rights', (SELECT ifnull(max(rights_id), 0) FROM rights)),
    ('service_category', (SELECT ifnull(max(srv_cat_id), 0) FROM service_category)),
    ('services', (SELECT ifnull(max(service_id), 0) FROM services)),
    ('suppliers', (SELECT ifnull(max(supplier_id), 0) FROM suppliers)),
    ('tasks', (SELECT ifnull(max(task_id), 0) FROM tasks)),
    ('time_entry', (SELECT ifnull(max(time_entry_id), 0) FROM time_entry));

CREATE TRIGGER tr_appointments_key_given AFTER INSERT ON appointments
WHEN NEW.app_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'appointments'), NEW.app_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.app_id WHERE table_name = 'appointments';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'appointments', NEW.app_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'appointments');
END;

CREATE TRIGGER tr_attendance_key_given AFTER INSERT ON attendance
WHEN NEW.attendance_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'attendance'), NEW.attendance_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.attendance_id WHERE table_name = 'attendance';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'attendance', NEW.attendance_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'attendance');
END;

CREATE TRIGGER tr_business_fields_key_given AFTER INSERT ON business_fields
WHEN NEW.business_field_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'business_fields'), NEW.business_field_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.business_field_id WHERE table_name = 'business_fields';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'business_fields', NEW.business_field_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'business_fields');
END;

CREATE TRIGGER tr_contact_persons_key_given AFTER INSERT ON contact_persons
WHEN NEW.contact_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'contact_persons'), NEW.contact_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.contact_id WHERE table_name = 'contact_persons';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'contact_persons', NEW.contact_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'contact_persons');
END;

CREATE TRIGGER tr_customer_business_fields_key_given AFTER INSERT ON customer_business_fields
WHEN NEW.customer_business_fields_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'customer_business_fields'), NEW.customer_business_fields_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.customer_business_fields_id WHERE table_name = 'customer_business_fields';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'customer_business_fields', NEW.customer_business_fields_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'customer_business_fields');
END;

CREATE TRIGGER tr_customer_reps_key_given AFTER INSERT ON customer_reps
WHEN NEW.customer_rep_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'customer_reps'), NEW.customer_rep_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.customer_rep_id WHERE table_name = 'customer_reps';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'customer_reps', NEW.customer_rep_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'customer_reps');
END;

CREATE TRIGGER tr_customers_key_given AFTER INSERT ON customers
WHEN NEW.customer_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'customers'), NEW.customer_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.customer_id WHERE table_name = 'customers';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'customers', NEW.customer_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'customers');
END;

CREATE TRIGGER tr_departments_key_given AFTER INSERT ON departments
WHEN NEW.dept_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'departments'), NEW.dept_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.dept_id WHERE table_name = 'departments';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'departments', NEW.dept_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'departments');
END;

CREATE TRIGGER tr_designations_key_given AFTER INSERT ON designations
WHEN NEW.desig_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'designations'), NEW.desig_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.desig_id WHERE table_name = 'designations';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'designations', NEW.desig_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'designations');
END;

CREATE TRIGGER tr_employees_key_given AFTER INSERT ON employees
WHEN NEW.emp_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'employees'), NEW.emp_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.emp_id WHERE table_name = 'employees';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'employees', NEW.emp_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'employees');
END;

CREATE TRIGGER tr_expense_category_key_given AFTER INSERT ON expense_category
WHEN NEW.exp_cat_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'expense_category'), NEW.exp_cat_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.exp_cat_id WHERE table_name = 'expense_category';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'expense_category', NEW.exp_cat_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'expense_category');
END;

CREATE TRIGGER tr_expense_forecast_key_given AFTER INSERT ON expense_forecast
WHEN NEW.forecast_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'expense_forecast'), NEW.forecast_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.forecast_id WHERE table_name = 'expense_forecast';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'expense_forecast', NEW.forecast_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'expense_forecast');
END;

CREATE TRIGGER tr_expenses_key_given AFTER INSERT ON expenses
WHEN NEW.exp_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'expenses'), NEW.exp_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.exp_id WHERE table_name = 'expenses';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'expenses', NEW.exp_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'expenses');
END;

CREATE TRIGGER tr_forecast_key_given AFTER INSERT ON forecast
WHEN NEW.forecast_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'forecast'), NEW.forecast_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.forecast_id WHERE table_name = 'forecast';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'forecast', NEW.forecast_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'forecast');
END;

CREATE TRIGGER tr_inv_payments_key_given AFTER INSERT ON inv_payments
WHEN NEW.inv_pay_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'inv_payments'), NEW.inv_pay_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.inv_pay_id WHERE table_name = 'inv_payments';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'inv_payments', NEW.inv_pay_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'inv_payments');
END;

CREATE TRIGGER tr_inv_services_key_given AFTER INSERT ON inv_services
WHEN NEW.inv_services_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'inv_services'), NEW.inv_services_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.inv_services_id WHERE table_name = 'inv_services';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'inv_services', NEW.inv_services_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'inv_services');
END;

CREATE TRIGGER tr_invoices_key_given AFTER INSERT ON invoices
WHEN NEW.inv_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'invoices'), NEW.inv_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.inv_id WHERE table_name = 'invoices';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'invoices', NEW.inv_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'invoices');
END;

CREATE TRIGGER tr_numbering_key_given AFTER INSERT ON numbering
WHEN NEW.numbering_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'numbering'), NEW.numbering_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.numbering_id WHERE table_name = 'numbering';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'numbering', NEW.numbering_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'numbering');
END;

CREATE TRIGGER tr_project_employee_key_given AFTER INSERT ON project_employee
WHEN NEW.project_employee_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'project_employee'), NEW.project_employee_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.project_employee_id WHERE table_name = 'project_employee';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'project_employee', NEW.project_employee_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'project_employee');
END;

CREATE TRIGGER tr_project_log_key_given AFTER INSERT ON project_log
WHEN NEW.project_log_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'project_log'), NEW.project_log_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.project_log_id WHERE table_name = 'project_log';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'project_log', NEW.project_log_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'project_log');
END;

CREATE TRIGGER tr_projects_key_given AFTER INSERT ON projects
WHEN NEW.project_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'projects'), NEW.project_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.project_id WHERE table_name = 'projects';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'projects', NEW.project_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'projects');
END;

CREATE TRIGGER tr_rights_key_given AFTER INSERT ON rights
WHEN NEW.rights_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'rights'), NEW.rights_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.rights_id WHERE table_name = 'rights';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'rights', NEW.rights_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'rights');
END;

CREATE TRIGGER tr_service_category_key_given AFTER INSERT ON service_category
WHEN NEW.srv_cat_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'service_category'), NEW.srv_cat_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.srv_cat_id WHERE table_name = 'service_category';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'service_category', NEW.srv_cat_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'service_category');
END;

CREATE TRIGGER tr_services_key_given AFTER INSERT ON services
WHEN NEW.service_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'services'), NEW.service_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.service_id WHERE table_name = 'services';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'services', NEW.service_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'services');
END;

CREATE TRIGGER tr_suppliers_key_given AFTER INSERT ON suppliers
WHEN NEW.supplier_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'suppliers'), NEW.supplier_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.supplier_id WHERE table_name = 'suppliers';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'suppliers', NEW.supplier_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'suppliers');
END;

CREATE TRIGGER tr_tasks_key_given AFTER INSERT ON tasks
WHEN NEW.task_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'tasks'), NEW.task_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.task_id WHERE table_name = 'tasks';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'tasks', NEW.task_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'tasks');
END;

CREATE TRIGGER tr_time_entry_key_given AFTER INSERT ON time_entry
WHEN NEW.time_entry_id > coalesce((SELECT highest_key FROM keys_given WHERE table_name = 'time_entry'), NEW.time_entry_id - 1)
BEGIN
    UPDATE keys_given SET highest_key = NEW.time_entry_id WHERE table_name = 'time_entry';
    INSERT INTO keys_given (table_name, highest_key) SELECT 'time_entry', NEW.time_entry_id
    WHERE NOT EXISTS (SELECT 1 FROM keys_given WHERE table_name = 'time_entry');
END;
-- keys given end

-- ---------------------------------------------------------------- restore stamp

-- restore stamp begin
-- One row: a figure that every restore of the company file writes anew, a
-- random one that no backup can carry. A screen reads it before it reads the
-- record it opens and keeps it; its Edit or Delete reads it again inside its
-- write and writes nothing when it changed, so a restore (of an earlier
-- backup, or of another company's with other records under the same keys)
-- is never overwritten by what a screen read before it. 0 until the first
-- restore. A file made before it gets this block by the upgrade to version 6.
CREATE TABLE restore_stamp (
    stamp_id              INTEGER PRIMARY KEY,  -- 1
    stamp                 INTEGER               -- the last restore's figure
);

INSERT INTO restore_stamp (stamp_id, stamp) VALUES (1, 0);
-- restore stamp end
