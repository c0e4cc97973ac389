#include "admin/BackupFiles.h"

#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLayout>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPainter>

#include "core/AppState.h"

namespace admin {

QString AutomaticBackupPath()
{
    const core::AppState& app = core::App();
    return QDir::cleanPath(app.DbFolder + QStringLiteral("/") + app.DbFileName + QStringLiteral("_Backup.bk"));
}

QString RestoreWorkFile()
{
    const core::AppState& app = core::App();
    return app.DbFolder + app.DbFileName + QStringLiteral("_bk.db");
}

QString WithBackupExtension(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".bk");
}

QPixmap SidePicture(const QPixmap& picture, int height)
{
    constexpr int kWidth = 72;
    QPixmap side(kWidth, height);
    QPainter painter(&side);
    QLinearGradient shade(0, 0, 0, height);
    shade.setColorAt(0, QColor(0, 51, 128));
    shade.setColorAt(1, QColor(110, 160, 220));
    painter.fillRect(side.rect(), shade);
    if (!picture.isNull()) {
        const QPixmap scaled = picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap((kWidth - scaled.width()) / 2, 16, scaled);
    }
    return side;
}

void FixChildFrame(QWidget* form)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!frame)
        return;
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    frame->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

EscapeKey::EscapeKey(QWidget* form, std::function<void()> onEscape) : QObject(form), onEscape_(std::move(onEscape))
{
    form->installEventFilter(this);
    for (QWidget* control : form->findChildren<QWidget*>())
        control->installEventFilter(this);
}

bool EscapeKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        onEscape_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace admin
