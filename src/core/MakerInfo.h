#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// Who makes the program, as the splash and the about box show it, and the
// look the two windows share: white text on dark blue.
namespace core {

inline const QString kMakerName = QStringLiteral("Vellmark Systems Ltd.");
inline const QString kMakerWebAddress = QStringLiteral("www.vellmark.example");
// What the shell is asked to open for the web address.
inline const QString kMakerWebUrl = QStringLiteral("https://www.vellmark.example/");

// The labels of the program's credit, laid out in order into layout; the web
// address label is returned so that a window can make it a link.
struct CreditLabels {
    QLabel* title = nullptr;
    QLabel* developed = nullptr;
    QLabel* by = nullptr;
    QLabel* maker = nullptr;
    QLabel* web = nullptr;
};
CreditLabels AddCreditLabels(QWidget* window, QVBoxLayout* layout);

// White text on dark blue (the program's own colours).
void ApplyProgramColours(QWidget* window);

} // namespace core
