// The main window's commands that take something out of the design or put a drawing under
// it: the picture and model exports, the DXF and picture underlays, a user's own model, and
// printing with its preview.
#include "app/MainWindow.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "app/PrintSetup.h"
#include "document/FurniturePlacement.h"
#include "app/ViewContextScope.h"
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"
#include "dxf/DXFReader.h"
#include "models/C3DSExporter.h"
#include "models/COBJExporter.h"
#include "platform/NativePath.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/WarningBox.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"
#include "view/MainViewWidget3.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QtDebug>

#include <list>
#include <vector>

namespace {

// Every export fails with the same plain box; what went wrong, and with which file, is for the
// debug log.
void informNotSaved(const char* what, const QString& fileName, const QString& why)
{
    qWarning().noquote() << what << "failed:" << fileName << why;
    Prompter::inform(nullptr, QObject::tr("保存失败"), QObject::tr("未能保存"), QObject::tr("确定"));
}

// A model export goes into a folder named after the file (room.3ds becomes room/room.3ds), not
// where the name was typed: the success box says where the file is.
void informModelSaved(bool saved, const QString& written, const QString& why)
{
    if (!saved) {
        informNotSaved("the model export", written, why);
        return;
    }
    Prompter::inform(nullptr, QObject::tr("保存完成"), QObject::tr("保存成功"), QObject::tr("确定"),
                     QObject::tr("模型保存在：%1").arg(QDir::toNativeSeparators(QFileInfo(written).absoluteFilePath())));
}

// The 3D view's frame as the screen shows it (without alpha, not drawn anew).
QPixmap grabView(GLWidget* view)
{
    if (!view)
        return QPixmap();
    return QPixmap::fromImage(view->presentedFrame());
}

// Landscape pages on a desktop wider than it is tall.
void orientForDesktop(QPrinter* printer)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->virtualGeometry().width() > screen->virtualGeometry().height())
        printer->setPageOrientation(QPageLayout::Landscape);
}

} // namespace

// ---- Exports ----

void MainWindow::ExportRendScene()
{
    FileQuestion question;
    question.mode = FileQuestion::Save;
    question.parent = this;
    question.caption = tr("保存渲染场景");
    question.folder = QStringLiteral(".");
    question.filter = tr("BMP图片(*.bmp *.BMP)");
    question.defaultSuffix = QStringLiteral("bmp");
    const QString fileName = Prompter::current().askFile(question);
    if (fileName.isEmpty())
        return;   // cancelled: nothing was asked to be saved
    frameGrab = grabView(mainView->glWidget());
    // The typed suffix names the format, whatever the filter offered.
    QString why = tr("无法取得三维视图的画面。");
    if (!frameGrab.isNull() && PictureFile::save(frameGrab.toImage(), fileName, &why)) {
        Prompter::inform(nullptr, tr("保存完成"), tr("保存成功"), tr("确定"));
        return;
    }
    informNotSaved("the picture export", QFileInfo(fileName).absoluteFilePath(), why);
}

void MainWindow::ExportModels()
{
    FileQuestion question;
    question.mode = FileQuestion::Save;
    question.parent = this;
    question.caption = tr("导出模型");
    question.folder = QStringLiteral("./Export/");
    question.filter = tr("OBJ模型(*.obj *.OBJ);;3DS模型(*.3ds *.3DS)");
    // The dialog adds the selected filter's suffix to a name typed without one.
    const QString fileName = Prompter::current().askFile(question);

    // The lower-case suffix names the format; any other name, a cancelled dialog included, does
    // nothing.
    if (fileName.endsWith(QLatin1String(".obj"))) {
        bool saved = false;
        QString written, why;
        {
            DocumentLock lock;
            COBJExporter exporter(fileName);
            saved = exporter.exportScene(g_sceneMan->objects()) && exporter.writeMtl(g_sceneMan->objects());
            written = exporter.objPath();
            why = exporter.errorString();
        }
        informModelSaved(saved, written, why);
    } else if (fileName.endsWith(QLatin1String(".3ds"))) {
        bool saved = false;
        QString written, why;
        {
            DocumentLock lock;
            C3DSExporter exporter(fileName);
            saved = exporter.exportScene(g_sceneMan->objects(), g_sceneMan->getLights());
            written = exporter.filePath();
            why = exporter.errorString();
        }
        informModelSaved(saved, written, why);
    }
}

// ---- Underlays ----

// Both underlays start alike: the plan page, the save question, the design cleared, then the
// file. Empty when the person stops: refusing the save question keeps the design (on the plan
// page), while a cancelled file question leaves the cleared design, as it does for a new one.
QString MainWindow::askUnderlayFile(const QString& caption, const QString& folder, const QString& filter)
{
    emit loadDXFtoScreen(false);
    if (!askToSave())
        return QString();
    startUnderlayDesign();
    FileQuestion question;
    question.parent = this;
    question.caption = caption;
    question.folder = folder;
    question.filter = filter;
    return Prompter::current().askFile(question);
}

void MainWindow::startUnderlayDesign()
{
    clearDesign();
    mainView->selectTab(QStringLiteral("DXF"));
    viewPlanAct->setChecked(true);
}

void MainWindow::openDxf()
{
    const QString fileName = askUnderlayFile(tr("导入DXF户型"), QStringLiteral("./HouseDXF/"), tr("DXF户型图 (*.dxf *.DXF)"));
    if (fileName.isEmpty())
        return;
    g_houseEditor->setUnderlayPath(fileName);

    // The drawing is read aside and then takes the place of the one on show, whole or not: a
    // file that is not a drawing lays what was read before the fault, and says why. So does
    // one with nothing drawn: only lines, circles and arcs are (a drawing made of polylines or
    // blocks, a paper-space sheet, gives an empty page).
    DXFDocument drawing;
    DXFReader reader(&drawing);
    QString why;
    if (!reader.readFile(fileName))
        why = reader.errorString();
    else if (drawing.getEntities().empty())
        why = tr("文件中没有可以显示的直线、圆或圆弧。");
    const DXFExtents extents = reader.computeExtents();
    DXFDocument* document = g_dxfDocument;
    document->takeDrawingOf(drawing);
    dxfExtents[0] = extents.top;
    dxfExtents[1] = extents.left;
    dxfExtents[2] = extents.bottom;
    dxfExtents[3] = extents.right;
    const QRect rect = mainView->glWidget()->geometry();
    for (const auto& entity : document->getEntities()) {
        if (entity)
            entity->setViewport(extents, rect);
    }
    update();
    switchToTopView();
    // Entities with broken coordinates were left out so that the rest could be shown; the
    // person is told, or a wall missing from the drawing would pass unexplained.
    const int leftOut = reader.unusableEntityCount();
    if (leftOut)
        qWarning().noquote() << fileName << leftOut << "entities left out for coordinates that are not usable";
    const QString leftOutText = tr("图纸中有 %1 个图元的坐标无效，已略去。").arg(leftOut);
    if (!why.isEmpty()) {
        qWarning().noquote() << fileName << why;
        if (leftOut)
            why += QLatin1Char('\n') + leftOutText;
        Prompter::inform(this, tr("导入失败"), tr("无法导入DXF户型 %1：%2").arg(QFileInfo(fileName).fileName(), why),
                         tr("确定"));
        return;
    }
    if (leftOut)
        Prompter::inform(this, tr("导入DXF户型"), leftOutText, tr("确定"));
}

void MainWindow::openBgPic()
{
    const QString fileName = askUnderlayFile(tr("导入图片户型"), QStringLiteral("./HouseImg/"),
                                             tr("图片户型图(*.jpg *.png *.bmp *.JPG *.PNG *.BMP)"));
    if (fileName.isEmpty())
        return;
    // The ground shows the picture, or a plain square where it cannot read it.
    g_houseEditor->setUnderlayPath(fileName);
    {
        ViewContextScope context(mainView->glWidget());
        g_houseEditor->reloadUnderlayTexture();
    }
    update();
    switchToTopView();

    // A file that is not a picture says so, and so does a picture beyond the pixels the
    // program reads (a large scan): its header gives its size before a pixel is read.
    QImageReader picture(fileName);
    const QSize size = picture.size();
    if (picture.read().isNull()) {
        const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        const bool tooLarge = limitBytes > 0 && size.isValid() && qint64(size.width()) * size.height() * 4 > limitBytes;
        const QString why = tooLarge ? tr("图片太大（%1 × %2 像素），请缩小后再导入。").arg(size.width()).arg(size.height())
                                     : tr("不是可以读取的图片。");
        qWarning().noquote() << fileName << "was not read as a picture:" << picture.errorString();
        Prompter::inform(this, tr("导入失败"), tr("无法导入图片户型 %1：%2").arg(QFileInfo(fileName).fileName(), why),
                         tr("确定"));
    }
}

// ---- A user's own model ----

void MainWindow::onUserModelsButtonClicked()
{
    // A user's model is shown alone: the design gives way first, as for a new one. A model
    // that is not chosen, or does not load, leaves the empty design.
    if (!newFile())
        return;
    FileQuestion question;
    question.parent = this;
    question.caption = tr("打开模型文件");
    question.folder = userModelDir;
    question.filter = tr("模型文件(*.3ds *.3DS)");
    const QString fileName = Prompter::current().askFile(question);
    if (fileName.isEmpty())
        return;
    // Whatever came in while the file question was open goes too.
    clearDesign();

    // The reader has said why it refused a file it read; a file gone since it was chosen is
    // told of here.
    FurniturePlacement::Request request;
    request.modelPath = fileName;
    QString error;
    ViewContextScope context(mainView->glWidget());
    std::unique_ptr<CFurniture> read = FurniturePlacement::readModel(request.modelPath, &error);
    if (!read) {
        qWarning().noquote() << "the user model was not read:" << error;
        if (!NativePath::isFile(fileName))
            WarningBox::show(tr("打开模型文件"), tr("找不到模型文件：%1").arg(fileName));
        return;
    }
    // A user's model stands at the plan's origin, scaled and booked as any piece of its
    // product would be (a model without a description beside it is no product: scale 100).
    CFurniture* piece = FurniturePlacement::place(std::move(read), request, &error);
    if (!piece) {
        qWarning().noquote() << "the user model was not placed:" << error;
        WarningBox::show(tr("打开模型文件"), tr("无法读取模型文件：") + request.modelPath);
        return;
    }
    qDebug().noquote() << QStringLiteral("\n当前测试模型:") + piece->getModelPath();
}

// ---- Printing ----

void MainWindow::paintViewOnPrinter(QPrinter* printer)
{
    QPainter painter(printer);
    frameGrab = grabView(mainView->glWidget());
    if (frameGrab.isNull())
        return;
    const QRect viewport = painter.viewport();
    QSize size = frameGrab.size();
    size.scale(viewport.size(), Qt::KeepAspectRatio);
    painter.setViewport(viewport.x(), viewport.y(), size.width(), size.height());
    painter.setWindow(frameGrab.rect());
    painter.drawPixmap(0, 0, frameGrab);

    // The caption is drawn in the page's own coordinates, so that it is 10 points on paper
    // and not 10 points of the grab enlarged to the page. It goes on the paper just below the
    // grab's bottom-left corner, where black print can be read whatever the view shows; when
    // the grab fills the page's height, one line above that corner.
    const QPoint corner = painter.combinedTransform().map(QPoint(0, frameGrab.height()));
    painter.resetTransform();
    painter.setViewport(viewport);
    painter.setWindow(viewport);
    QFont font(QStringLiteral("Helvetica"), 10, QFont::Bold, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font, printer);
    const bool roomBelow = corner.y() + metrics.height() <= viewport.bottom();
    const int baseline = roomBelow ? corner.y() + metrics.ascent() : corner.y() - metrics.height();
    painter.drawText(corner.x(), baseline, tr("TessalyV1.0"));
}

void MainWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    orientForDesktop(&printer);
    if (!PrintSetup::currentOrDialogs().choosePrinter(&printer, this))
        return;
    paintViewOnPrinter(&printer);
}

void MainWindow::printPre()
{
    QPrinter printer(QPrinter::HighResolution);
    orientForDesktop(&printer);
    PrintSetup::currentOrDialogs().preview(&printer, this, [this](QPrinter* target) { printPreview(target); });
}

void MainWindow::printPreview(QPrinter* printer)
{
    paintViewOnPrinter(printer);
}
