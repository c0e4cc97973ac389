/*
 * Turns a menu caption as stored into what an action shows, and keeps the stored form on the
 * action in a property. A leading image tag becomes the action's icon, and a side-bar caption
 * hides the action. A literal caption skips the tags and has its ampersands doubled.
 */
#include "core/MenuCaptions.h"

#include <QAction>
#include <QRegularExpression>

#include "core/SmallImages.h"

namespace core {

namespace {
const QRegularExpression& ImageTag()
{
    // Anchored at the start, so only a leading tag counts: "{IMG:3}Save" gives 3, "Save{IMG:3}"
    // gives 0.
    static const QRegularExpression tag(QStringLiteral("^\\{IMG:(\\d+)\\}"));
    return tag;
}
} // namespace

bool IsSideBarCaption(const QString& stored)
{
    return stored.startsWith(QStringLiteral("{SIDEBAR:"));
}

int CaptionImage(const QString& stored)
{
    const QRegularExpressionMatch match = ImageTag().match(stored);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString ShownCaption(const QString& stored)
{
    if (IsSideBarCaption(stored) || stored == QStringLiteral("-"))
        return QString();
    QString shown = stored;
    // The anchor lets remove take away only the leading tag: "{IMG:12}&Print" shows as "&Print".
    return shown.remove(ImageTag());
}

void SetStoredCaption(QAction* action, const QString& stored)
{
    action->setProperty(kStoredCaptionProperty, stored);
    // Cleared here, so an action that once held a literal caption is read as tagged again.
    action->setProperty(kLiteralCaptionProperty, false);
    action->setText(ShownCaption(stored));
    const int image = CaptionImage(stored);
    // Image 0, or no tag, leaves the action without an icon.
    action->setIcon(image > 0 ? QIcon(SmallImages().picture(image)) : QIcon());
    action->setSeparator(stored == QStringLiteral("-"));
    // A side bar is painted along its menu, never shown as an item.
    if (IsSideBarCaption(stored))
        action->setVisible(false);
}

void SetLiteralCaption(QAction* action, const QString& text)
{
    action->setProperty(kStoredCaptionProperty, text);
    action->setProperty(kLiteralCaptionProperty, true);
    QString shown = text;
    // Each & is doubled so the menu shows it and takes no hot key from it: "A&B Ltd" shows as
    // typed.
    action->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QString StoredCaption(const QAction* action)
{
    return action->property(kStoredCaptionProperty).toString();
}

} // namespace core
