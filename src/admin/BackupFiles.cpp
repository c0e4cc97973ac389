#include "admin/BackupFiles.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "core/SmallImages.h"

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
    if (path.isEmpty() || path.endsWith(QStringLiteral(".bk"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".bk");
}

QLabel* MakeSidePicture(QWidget* form, int picture, int height)
{
    constexpr int kWidth = 72;
    QPixmap side(kWidth, height);
    QPainter painter(&side);
    QLinearGradient shade(0, 0, 0, height);
    shade.setColorAt(0, QColor(0, 51, 128));
    shade.setColorAt(1, QColor(110, 160, 220));
    painter.fillRect(side.rect(), shade);
    const QPixmap scaled =
        core::SmallImages().picture(picture).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!scaled.isNull())
        painter.drawPixmap((kWidth - scaled.width()) / 2, 16, scaled);
    painter.end();
    auto* label = new QLabel(form);
    label->setObjectName(QStringLiteral("Image2"));
    label->setPixmap(side);
    label->setAlignment(Qt::AlignTop);
    return label;
}

void MakeProgressDisplay(QWidget* form, QProgressBar*& bar, QLabel*& status)
{
    bar = new QProgressBar(form);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setRange(0, 100);
    bar->setValue(0);
    status = new QLabel(form);
    status->setObjectName(QStringLiteral("Label3"));
    for (QWidget* part : {static_cast<QWidget*>(bar), static_cast<QWidget*>(status)}) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
        part->hide();
    }
}

void ShowProgress(QProgressBar* bar, QLabel* status, int percent, const QString& working, const QString& finishing)
{
    status->setText(working);
    bar->setValue(percent);
    if (bar->value() == 100)
        status->setText(finishing);
    QApplication::processEvents();
}

void PlaceChildWindow(QWidget* form)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
        frame->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    core::PlaceForm(form, false, nullptr, true);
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
