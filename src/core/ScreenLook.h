#pragma once

#include <QString>

class QColor;
class QEvent;
class QLabel;
class QWidget;

namespace platform::ui {
class CommandButton;
}

// The look the working screens share: their command buttons, the red star
// of a required entry, and a frame of fixed size in the main window.
namespace core {

// A command button in bold Verdana 8.25 on a Windows colour (&HBBGGRR), of a
// fixed size in twips.
platform::ui::CommandButton* MakeScreenButton(QWidget* parent, const QString& caption, const QString& name,
                                              unsigned int backColor, int widthTwips, int heightTwips);

// The caption of a required entry with the red star after it; the star is
// made with the given object name.
QWidget* StarredCaption(QWidget* parent, QLabel* caption, QLabel*& star, const QString& starName);

// The same two in the desktop's own font, for the screens drawn in it: a bold
// button 435 twips high (with a back colour when one is given), and an
// entry's caption with a red star ("lbl_Star") after it when it is required.
platform::ui::CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name,
                                            int widthTwips = 1200);
platform::ui::CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name,
                                            const QColor& backColor, int widthTwips = 1200);
QWidget* EntryCaption(QWidget* parent, const QString& text, bool required = false);

// For a screen with a fixed border: called from the screen's event(), it
// gives its frame in the main window no minimise or maximise box.
void KeepFrameFixed(QWidget* screen, QEvent* event);
// On the screen's first show: its frame takes the screen's size and keeps
// it, at the top left of the main window, with the main window's icon unless
// told otherwise.
void FixFrameAndPlace(QWidget* screen, bool takesMainIcon = true);

} // namespace core
