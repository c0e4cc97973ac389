// Builds the sample company's database for the program folder.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "core/CompanyDatabase.h"

namespace {

// The schema version of an existing file, -1 when it cannot be read.
int FileVersion(const QString& path)
{
    int version = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("PRAGMA user_version"), db);
            if (query.next())
                version = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return version;
}

int SchemaVersion()
{
    const auto match =
        QRegularExpression(QStringLiteral("PRAGMA user_version\\s*=\\s*(\\d+)")).match(core::SchemaText());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_company OUTPUT.db\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    // A sample company already made with this schema keeps its data; one
    // made with another schema is kept aside as company.db.old.
    if (QFile::exists(path)) {
        if (FileVersion(path) == SchemaVersion())
            return 0;
        QFile::remove(path + QStringLiteral(".old"));
        QFile::rename(path, path + QStringLiteral(".old"));
    }
    try {
        core::CreateSampleCompanyDatabase(path);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_company: %s\n", error.what());
        return 1;
    }
    return 0;
}
