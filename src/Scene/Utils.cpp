#include "Scene/Utils.h"

#include "plan/Plan.h"
#include "Scene/ModelSource.h"
#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QtDebug>

#include <cstdlib>
#include <exception>

int Utils::pointInPolygon(int x, int y, const CPlanPoint* pts, int n)
{
    return ::pointInPolygon(x, y, pts, n);
}

// ---- The one object and model loading ----

Utils* Utils::instance()
{
    // A function-local static is made once even when threads ask at the same moment.
    static Utils* const s_instance = [] {
        auto* utils = new Utils;
        // Queued deliveries and timers of the object belong to the GUI thread, whichever
        // thread asked first.
        if (QCoreApplication* app = QCoreApplication::instance())
            utils->moveToThread(app->thread());
        return utils;
    }();
    return s_instance;
}

bool Utils::load3DS(CHomeObject* obj, QString& path)
{
    toForwardSlashes(path);
    QString message;
    // By the file system's own bytes, so a model whose name is not UTF-8 is read too.
    if (!NativePath::isFile(path)) {
        message = tr("无法找到3DS文件") + path;
        qDebug() << "model:" << path << "couldn't found";
    } else {
        ModelSource* source = ModelSource::current();
        const QByteArray local = NativePath::encode(path);
        const bool read = source && source->read3DS(obj, local.constData());
        if (read)
            return true;
        if (!source)
            qWarning() << "model:" << path << "no model reader is installed";
        message = tr("无法解析3DS") + path;
    }
    emit Load3dsFail(message);
    return false;
}

QMap<QString, QString> Utils::modelInfoLabels()
{
    return {
        {QStringLiteral("name"), QStringLiteral("01名称")},
        {QStringLiteral("categoryname"), QStringLiteral("02分类名称")},
        {QStringLiteral("categorypath"), QStringLiteral("03分类目录")},
        {QStringLiteral("brandname"), QStringLiteral("04商标名称")},
        {QStringLiteral("model"), QStringLiteral("05模型编号")},
        {QStringLiteral("keywords"), QStringLiteral("06关键字")},
        {QStringLiteral("label"), QStringLiteral("07标签")},
        {QStringLiteral("spec"), QStringLiteral("08规格")},
        {QStringLiteral("bulks"), QStringLiteral("09大小")},
        {QStringLiteral("price"), QStringLiteral("10价格")},
        {QStringLiteral("unit"), QStringLiteral("11单位")},
        {QStringLiteral("weight"), QStringLiteral("12重量")},
        {QStringLiteral("madein"), QStringLiteral("13生产地")},
        {QStringLiteral("color"), QStringLiteral("14颜色")},
        {QStringLiteral("stylename"), QStringLiteral("15风格")},
        {QStringLiteral("appliance"), QStringLiteral("16应用")},
        {QStringLiteral("length"), QStringLiteral("17长度")},
        {QStringLiteral("width"), QStringLiteral("18宽度")},
        {QStringLiteral("height"), QStringLiteral("19高度")},
        {QStringLiteral("position"), QStringLiteral("20位置")},
    };
}
