#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include "support/ScriptedResponder.h"

namespace testsupport {

// A fresh program folder in a temporary directory with the sample company's
// database (Database/company.db, made from the schema), the shared
// connection open on it, a fixed clock, the scripted message responder, and
// the shell, dialogs and EndProgram seams recorded. Everything is undone at
// the end of the test.
class CompanyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixed "now" of the test (2026-03-10 10:15:30, a Tuesday).
    static QDateTime FixedNow();
    void setNow(const QDateTime& now);

    QString programFolder() const;
    QString databasePath() const;
    // Copies shipped report templates (file names in data/Reports) into the
    // program folder's Reports folder, as the build lays them beside the program.
    ::testing::AssertionResult installTemplates(const QStringList& fileNames) const;
    // The file names of every shipped report template.
    static QStringList ShippedTemplates();

    // Runs a statement on the shared connection (test set-up and checks).
    void exec(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params = {});
    QVariant scalar(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params = {});
    int count(const QString& table);

    ScriptedResponder messages;
    // Calls recorded by the seams.
    QStringList shellOpened;
    QStringList programsStarted;
    int endProgramCalls = 0;
    // Answers of the file dialogs, taken in order; an empty text means Cancel.
    QStringList openFileAnswers;
    QStringList saveFileAnswers;
    QStringList folderAnswers;

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QDateTime now_;
};

} // namespace testsupport
