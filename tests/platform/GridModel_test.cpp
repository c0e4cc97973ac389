#include <gtest/gtest.h>

#include <QDate>

#include "platform/ui/GridModel.h"

using platform::ui::GridModel;

TEST(GridModel, ValuesKeepTheirKindAndReadAsTheGridShowsThem)
{
    struct Case {
        const char* name;
        QVariant value;
        GridModel::Kind kind;
        QString text;
    };
    const Case cases[] = {
        {"null", QVariant(), GridModel::Kind::Null, ""},
        {"empty text is no value", QVariant(QString()), GridModel::Kind::Null, ""},
        {"text", QStringLiteral("Zoë & Co\r\nLtd"), GridModel::Kind::Text, "Zoë & Co\r\nLtd"},
        {"int", 42, GridModel::Kind::Integer, "42"},
        {"long long", qlonglong(9007199254740993LL), GridModel::Kind::Integer, "9007199254740993"},
        {"double without exponent", 1000000.0, GridModel::Kind::Real, "1000000"},
        {"double to 15 digits", 30.299999999999997, GridModel::Kind::Real, "30.3"},
        {"other kinds as their text", QDate(2026, 3, 1), GridModel::Kind::Text, "2026-03-01"},
    };
    GridModel cells(2);
    for (const Case& c : cases) {
        cells.append(c.value);
        cells.appendUtf8("x", 1);
    }
    ASSERT_EQ(cells.rows(), int(std::size(cases)));
    for (int row = 0; row < cells.rows(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cells.kind(row, 0), c.kind);
        EXPECT_EQ(cells.text(row, 0), c.text);
        EXPECT_EQ(cells.text(row, 1), "x");
        // Set again in place, the value reads the same.
        cells.setValue(row, 0, c.value);
        EXPECT_EQ(cells.text(row, 0), c.text);
    }
}

// Texts are overwritten in place or appended, rows come and go, and the
// block of texts is packed again: every cell must still read its own text.
TEST(GridModel, TextsSurviveOverwritingRemovingAndPacking)
{
    const int rows = 3000;
    GridModel cells(3);
    for (int row = 0; row < rows; ++row) {
        cells.appendInteger(row);
        cells.appendText(QStringLiteral("name %1").arg(row));
        cells.appendText(QString(400, QLatin1Char('a' + row % 26)));
    }
    // Shorter texts take the old place, longer ones go to the end; together
    // they leave most of the block unused, which packs it.
    for (int row = 0; row < rows; ++row) {
        cells.setText(row, 1, QStringLiteral("n%1").arg(row));
        cells.setText(row, 2, row % 2 ? QString() : QString(500, QLatin1Char('b')));
    }
    cells.removeRow(0);
    cells.insertRow(5);
    cells.setText(5, 1, QString(300000, QLatin1Char('z'))); // longer than a block
    cells.resize(rows, 4);
    ASSERT_EQ(cells.rows(), rows);
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        if (row == 5) {
            EXPECT_TRUE(cells.isNull(row, 0));
            EXPECT_EQ(cells.text(row, 1).size(), 300000);
            continue;
        }
        const int original = row < 5 ? row + 1 : row;
        if (original >= rows)
            break;
        EXPECT_EQ(cells.text(row, 0), QString::number(original));
        EXPECT_EQ(cells.text(row, 1), QStringLiteral("n%1").arg(original));
        EXPECT_EQ(cells.text(row, 2), original % 2 ? QString() : QString(500, QLatin1Char('b')));
        EXPECT_TRUE(cells.isNull(row, 3));
    }
    // Merging compares the texts themselves.
    EXPECT_TRUE(cells.sameText(2, 4, 2));
    EXPECT_FALSE(cells.sameText(2, 3, 2));

    // Texts appended after one longer than a block keep their own place.
    GridModel after(1);
    after.appendText(QString(300000, QLatin1Char('z')));
    after.appendText(u"next");
    after.appendText(QString(1000, QLatin1Char('y')));
    ASSERT_EQ(after.rows(), 3);
    EXPECT_EQ(after.text(0, 0), QString(300000, QLatin1Char('z')));
    EXPECT_EQ(after.text(1, 0), "next");
    EXPECT_EQ(after.text(2, 0), QString(1000, QLatin1Char('y')));
}
