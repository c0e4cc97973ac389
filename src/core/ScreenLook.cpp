#include "core/ScreenLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>

#include "core/InputRoutines.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Twips.h"

namespace core {

using platform::ui::TwipsToPixels;

platform::ui::CommandButton* MakeScreenButton(QWidget* parent, const QString& caption, const QString& name,
                                              unsigned int backColor, int widthTwips, int heightTwips)
{
    auto* button = new platform::ui::CommandButton(caption, platform::ui::WinColor(backColor), parent);
    button->setObjectName(name);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    button->setFont(font);
    button->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    return button;
}

QWidget* StarredCaption(QWidget* parent, QLabel* caption, QLabel*& star, const QString& starName)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    star = new QLabel(QStringLiteral("*"), box);
    star->setObjectName(starName);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    star->setFont(font);
    star->setStyleSheet(QStringLiteral("color: red;"));
    caption->setParent(box);
    row->addWidget(caption);
    row->addWidget(star);
    row->addStretch();
    return box;
}

platform::ui::CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name,
                                            int widthTwips)
{
    auto* button = new platform::ui::CommandButton(caption, parent);
    button->setObjectName(name);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(435));
    return button;
}

platform::ui::CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name,
                                            const QColor& backColor, int widthTwips)
{
    platform::ui::CommandButton* button = MakeBoldButton(parent, caption, name, widthTwips);
    button->setBackColor(backColor);
    return button;
}

QWidget* EntryCaption(QWidget* parent, const QString& text, bool required)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new QLabel(text, box));
    if (required) {
        auto* star = new QLabel(QStringLiteral("*"), box);
        star->setObjectName(QStringLiteral("lbl_Star"));
        star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        row->addWidget(star);
    }
    row->addStretch();
    return box;
}

void KeepFrameFixed(QWidget* screen, QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        if (auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void FixFrameAndPlace(QWidget* screen, bool takesMainIcon)
{
    // The frame's border cannot be dragged to another size either.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        frame->adjustSize();
        frame->setFixedSize(frame->size());
    }
    PlaceForm(screen, false, nullptr, takesMainIcon);
}

} // namespace core
