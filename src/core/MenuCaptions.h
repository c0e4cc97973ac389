#pragma once

#include <QString>

class QAction;

// Menu captions are stored with the tags that the owner-drawn menus read: a
// "{SIDEBAR:...}" caption is a side bar, a leading "{IMG:n}" names picture n
// of SmallImages. Each menu action keeps its stored caption; the text shown
// has the tags taken away.
namespace core {

// Action properties: the caption as stored, and whether it is a literal text
// (a company name) to which no tag or hot-key rule applies.
inline constexpr const char* kStoredCaptionProperty = "storedCaption";
inline constexpr const char* kLiteralCaptionProperty = "literalCaption";

bool IsSideBarCaption(const QString& stored);
// The picture number of a leading "{IMG:n}" tag; 0 when there is none.
int CaptionImage(const QString& stored);
// The caption without its tags ("&&" stays: the menu shows it as "&").
QString ShownCaption(const QString& stored);

// Gives an action its stored caption and the text, picture and visibility that
// go with it; "-" makes it a separator.
void SetStoredCaption(QAction* action, const QString& stored);
// Gives an action a literal caption: shown exactly as it stands.
void SetLiteralCaption(QAction* action, const QString& text);
QString StoredCaption(const QAction* action);

} // namespace core
