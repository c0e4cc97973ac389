/*
 * Gives a window the program's dark blue look with white text, and stacks centred credit labels
 * (program name, credit lines, maker, web address) into the caller's layout. Each label is made a
 * child of the window.
 */
#include "core/MakerInfo.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/AppState.h"

namespace core {

namespace {

// The caller gets the label back; its size and weight are set on a copy of the label's own font.
QLabel* AddLabel(QWidget* window, QVBoxLayout* layout, const QString& text, const QString& name, int pointSize,
                 bool bold)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    layout->addWidget(label);
    return label;
}

} // namespace

void ApplyProgramColours(QWidget* window)
{
    QPalette palette = window->palette();
    const QColor darkBlue(0x00, 0x00, 0x80);
    palette.setColor(QPalette::Window, darkBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    // Without auto-fill the palette's Window colour is not painted behind the widget.
    window->setAutoFillBackground(true);
}

CreditLabels AddCreditLabels(QWidget* window, QVBoxLayout* layout)
{
    CreditLabels labels;
    labels.title = AddLabel(window, layout, kProgramName, QStringLiteral("lbl_tarnwick_title"), 24, true);
    // A 16-pixel gap parts the title from the credit lines below it.
    layout->addSpacing(16);
    labels.developed =
        AddLabel(window, layout, QStringLiteral("Developed & Managed"), QStringLiteral("Label1"), 11, false);
    labels.by = AddLabel(window, layout, QStringLiteral("By"), QStringLiteral("Label2"), 11, false);
    labels.maker = AddLabel(window, layout, kMakerName, QStringLiteral("lbl_maker"), 14, true);
    labels.web = AddLabel(window, layout, kMakerWebAddress, QStringLiteral("lbl_www"), 11, false);
    // Ampersands are shown as typed, not taken as hot-key marks.
    for (QLabel* label : {labels.title, labels.developed, labels.by, labels.maker, labels.web})
        label->setTextFormat(Qt::PlainText);
    return labels;
}

} // namespace core
