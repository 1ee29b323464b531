/*
 * Lays out a help window by hand and connects its picture buttons to slots that open local HTML
 * pages. The constructor creates the widgets, then sets their texts, then connects the signals;
 * the later steps use the pointers set by the first. Each slot passes a page number to one
 * function, which joins the page's path to the working folder and hands the result to the URL
 * opener.
 */
#include "app/HelpCenterDialog.h"

#include "platform/UrlOpener.h"

#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace
{

// The section captions' font; the clerical script is seldom installed, a Chinese font stands in.
QFont sectionFont()
{
    QFont font;
    // Qt tries the families in this order, so the fallback must stay last.
    font.setFamilies({QStringLiteral("隶书"), QStringLiteral("LiSu"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(16);
    font.setBold(true);
    return font;
}

// Labels and buttons get the dialog as parent, so Qt deletes them with it; the pointers kept in
// the class need no clean-up.
QLabel* makeLabel(QWidget* parent, const char* name, const QRect& geometry, bool section)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    if (section)
        label->setFont(sectionFont());
    return label;
}

QPushButton* makePageButton(QWidget* parent, const char* name, const QRect& geometry, const QString& icon)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(55, 55));
    return button;
}

} // namespace

HelpCenterDialog::HelpCenterDialog(QWidget* parent) : QDialog(parent)
{
    // Setting the flags explicitly leaves the close button as the only title bar button asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setupUi();
    retranslateUi();
    connect(pushB_cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(pushB_interface, &QPushButton::clicked, this, &HelpCenterDialog::openURL1);
    connect(pushB_flat, &QPushButton::clicked, this, &HelpCenterDialog::openURL2);
    connect(pushB_panel, &QPushButton::clicked, this, &HelpCenterDialog::openURL3);
    // The numbers are page slots, not button positions: the fourth picture button opens page 5 and
    // the fifth page 6.
    connect(pushB_functionKey, &QPushButton::clicked, this, &HelpCenterDialog::openURL5);
    connect(pushB_configuration, &QPushButton::clicked, this, &HelpCenterDialog::openURL6);
}

HelpCenterDialog::~HelpCenterDialog() = default;

void HelpCenterDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("HelpCenterDialog"));
    resize(622, 307);
    // Captions stand 19 pixels right of their buttons: a button at x 20 is 61 wide and ends at 81,
    // its caption starts at 100. In the right column 330 + 61 = 391 and the caption starts at 410.
    // Move both together.
    label_interface = makeLabel(this, "label_interface", QRect(100, 20, 141, 16), true);
    label_flat = makeLabel(this, "label_flat", QRect(100, 100, 141, 16), true);
    label_panel = makeLabel(this, "label_panel", QRect(100, 180, 161, 16), true);
    label_fuctionKey = makeLabel(this, "label_fuctionKey", QRect(410, 20, 161, 21), true);
    label_6 = makeLabel(this, "label_6", QRect(170, 260, 151, 16), false);
    label_7 = makeLabel(this, "label_7", QRect(170, 280, 101, 16), false);
    pushB_cancel = new QPushButton(this);
    pushB_cancel->setObjectName(QStringLiteral("pushB_cancel"));
    pushB_cancel->setGeometry(450, 270, 131, 23);
    pushB_cancel->setIcon(QIcon(QStringLiteral("icon_1.jpg")));
    // The icon paths are relative, so they are looked up from the working folder, as the help
    // pages are.
    pushB_interface = makePageButton(this, "pushB_interface", QRect(20, 20, 61, 61), QStringLiteral("style/icon_1.jpg"));
    pushB_flat = makePageButton(this, "pushB_flat", QRect(20, 100, 61, 61), QStringLiteral("style/icon_2.jpg"));
    pushB_panel = makePageButton(this, "pushB_panel", QRect(20, 180, 61, 61), QStringLiteral("style/icon_3.jpg"));
    pushB_functionKey =
        makePageButton(this, "pushB_functionKey", QRect(330, 20, 61, 61), QStringLiteral("style/icon_5.jpg"));
    pushB_configuration =
        makePageButton(this, "pushB_configuration", QRect(330, 100, 61, 61), QStringLiteral("style/icon_6.jpg"));
    label_configuration = makeLabel(this, "label_configuration", QRect(410, 100, 211, 21), true);
}

void HelpCenterDialog::retranslateUi()
{
    setWindowTitle(tr("HelpCenterDialog"));
    label_interface->setText(tr("软件界面介绍"));
    label_flat->setText(tr("户型制作步骤"));
    label_panel->setText(tr("产品工具箱介绍"));
    label_fuctionKey->setText(tr("功能键及快捷键"));
    label_6->setText(tr("你可以寻求客服人员帮助。"));
    // The contact is shown as returned, without passing through tr. It is read while the dialog is
    // built, so a changed environment variable shows in the next dialog created.
    label_7->setText(serviceContact());
    pushB_cancel->setText(tr("学会了，不看了！"));
    // The picture buttons carry no text; the caption labels beside them name the pages.
    pushB_interface->setText(QString());
    pushB_flat->setText(QString());
    pushB_panel->setText(QString());
    pushB_functionKey->setText(QString());
    pushB_configuration->setText(QString());
    label_configuration->setText(tr("软件运行及配置要求"));
}

QString HelpCenterDialog::pageOf(int n)
{
    static const char* const pages[] = {"/HelpCenter/softwareInterface.html", "/HelpCenter/flat.html",
                                        "/HelpCenter/panel.html",             "/HelpCenter/flash.html",
                                        "/HelpCenter/functionKey.html",       "/HelpCenter/configuration.html"};
    // Slots count from 1 and the array from 0, so 2 reads pages[1]. The check must come before the
    // lookup, and its upper limit must match the array's length.
    if (n < 1 || n > 6)
        return QString();
    return QLatin1String(pages[n - 1]);
}

QString HelpCenterDialog::serviceContact()
{
    const QString configured = qEnvironmentVariable("TESSALY_SERVICE_CONTACT");
    // A variable that is set but empty counts as not set.
    return configured.isEmpty() ? QStringLiteral("客服QQ： 860010") : configured;
}

// The page paths begin with the slash that joins them to the folder: "/data/app" and slot 2 give
// "/data/app/HelpCenter/flat.html". Callers must pass 1 to 6, since any other number adds nothing
// and would leave the folder itself as the target.
void HelpCenterDialog::openPage(int n)
{
    // A file URL, not "file:///" + path, so that spaces and Chinese names survive.
    UrlOpener::open(QUrl::fromLocalFile(QDir::currentPath() + pageOf(n)));
}

// These slots are virtual, and a connection made through a member pointer respects that, so an
// override in a subclass receives the click.
void HelpCenterDialog::openURL1() { openPage(1); }
void HelpCenterDialog::openURL2() { openPage(2); }
void HelpCenterDialog::openURL3() { openPage(3); }
void HelpCenterDialog::openURL4() { openPage(4); }
void HelpCenterDialog::openURL5() { openPage(5); }
void HelpCenterDialog::openURL6() { openPage(6); }
