/*
 * Collects the failures noted in StoredMaterials while a house is loaded, logs them all and shows
 * the user a shortened list. forget() belongs before a load and report() after it, since both
 * empty the same list.
 */
#include "app/UnrestoredMaterials.h"

#include "housefile/MaterialEventRelay.h"
#include "platform/Prompter.h"
#include "view/StoredMaterials.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QtDebug>

namespace UnrestoredMaterials {

void forget()
{
    StoredMaterials::takeFailures();
}

void report(QWidget* parent)
{
    // The loaders have stopped: every event they queued is waiting as one queued call.
    QCoreApplication::sendPostedEvents(MaterialEventRelay::instance(), QEvent::MetaCall);
    // Taken after the queued calls have run, so that failures they record are included.
    const QStringList failures = StoredMaterials::takeFailures();
    if (failures.isEmpty())
        return;
    for (const QString& line : failures)
        qWarning("material not restored: %s", qUtf8Printable(line));
    constexpr int shown = 12;
    QStringList lines = failures.mid(0, shown);
    // With 15 failures the box has 12 lines and a closing one giving the total, 15.
    if (failures.size() > shown)
        lines << QObject::tr("……共 %1 处").arg(failures.size());
    Prompter::inform(parent, QObject::tr("部分材质无法恢复"),
                     QObject::tr("以下表面的材质无法恢复，其余部分已正常打开：\n") + lines.join(QLatin1Char('\n')),
                     QObject::tr("确定"));
}

}  // namespace UnrestoredMaterials
