/*
 * Builds the dialog in which a person picks a pattern, fills its regions with tiles and confirms
 * the result. A pattern chosen in the pattern list goes to the pattern view by signal, and
 * confirming takes the shape from that view. An incompletely filled pattern is turned back with a
 * warning; a complete one is written to the shared house under the document lock, and the receiver
 * is signalled after the lock's block has closed. The four scroll buttons share one timer and one
 * stored connection, so a new press replaces the repeat before it.
 */
#include "view/Collocation.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "view/CollocationMaterial.h"
#include "view/CollocationModel.h"
#include "view/CollocationView.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The style takes away background and border so that the picture alone shows. Without a focus
// policy, a click on the button leaves the keyboard focus where it was.
QPushButton* scrollButtonWith(QWidget* parent, const QString& picture)
{
    auto* b = new QPushButton(QIcon(picture), QString(), parent);
    b->setStyleSheet(QStringLiteral("QPushButton{background-color:rgba(255, 255, 255, 0);border-style: solid;"
                                    "border-width: 0px;") +
                     QStringLiteral(" ") + QStringLiteral("border-color: rgba(255, 255, 255, 0)}"));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Collocation::Collocation(QWidget* receiver) : QDialog(nullptr)
{
    m_patternView = new CollocationView(this);
    m_patternList = new CollocationModel(this);
    m_tileList = new CollocationMaterial(this);

    materialPreButton = scrollButtonWith(this, QStringLiteral("./style/model/materialPre.png"));
    materialNextButton = scrollButtonWith(this, QStringLiteral("./style/model/materialNext.png"));
    modelPreButton = scrollButtonWith(this, QStringLiteral("./style/model/modelPre.png"));
    modelNextButton = scrollButtonWith(this, QStringLiteral("./style/model/modelNext.png"));

    tileCaption = new QPushButton(tr("瓷砖材料"), this);
    tileCaption->setFixedSize(50, 30);
    tileCaption->setFlat(true);
    tileCaption->setFocusPolicy(Qt::NoFocus);

    // The layouts start without a parent: adding one to an outer layout hands it over, and
    // setLayout() finally gives the whole tree to the dialog, which deletes it.
    tileHeaderLayout = new QHBoxLayout;
    tileHeaderLayout->addWidget(tileCaption);
    tileHeaderLayout->addWidget(materialPreButton, 0, Qt::AlignRight);
    tileHeaderLayout->addWidget(materialNextButton, 0, Qt::AlignRight);
    tileColumnLayout = new QVBoxLayout;
    tileColumnLayout->addLayout(tileHeaderLayout);
    tileColumnLayout->addWidget(m_tileList);
    topLayout = new QHBoxLayout;
    topLayout->addLayout(tileColumnLayout);
    topLayout->addWidget(m_patternView);

    patternLayout = new QHBoxLayout;
    patternLayout->addWidget(modelPreButton);
    patternLayout->addWidget(m_patternList);
    patternLayout->addWidget(modelNextButton);

    sureButton = new QPushButton(tr("确认"), this);
    sureButton->setFixedSize(50, 30);
    clearButton = new QPushButton(tr("清除"), this);
    clearButton->setFixedSize(50, 30);
    warningLabel = new QLabel(QStringLiteral("<font color=red>%1</font>").arg(tr("部分区域没有选择纹理")), this);
    warningLabel->setFixedSize(150, 30);
    warningLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    warningLabel->hide();
    buttonLayout = new QHBoxLayout;
    buttonLayout->addWidget(sureButton);
    buttonLayout->addWidget(warningLabel);
    buttonLayout->addWidget(clearButton);

    mainLayout = new QVBoxLayout;
    mainLayout->addLayout(topLayout);
    mainLayout->addLayout(patternLayout);
    mainLayout->addLayout(buttonLayout);
    setLayout(mainLayout);

    setWindowTitle(tr("DIY铺设"));
    setFixedWidth(600);
    setFixedHeight(500);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    // A window of its own that belongs to the view's texture panel: left open, it must not
    // keep the program running once the main window is closed (the panel deletes it).
    setAttribute(Qt::WA_QuitOnClose, false);

    connect(m_patternList, &CollocationModel::itemSelected, m_patternView, &CollocationView::spliceShapeChanged);
    // The receiver is known here just as a QWidget, so its slot is looked up by name at run time:
    // a misspelt or missing slot shows as a runtime warning, not as a compile error.
    if (receiver)
        connect(this, SIGNAL(spliceShapeCreated()), receiver, SLOT(clickCreateSpliceShape()));
    // Each scroll button starts the repeat on pressed, stops it on released and makes one step on
    // clicked. A tap shorter than 100 ms therefore moves one step, through clicked alone; holding
    // for about 350 ms gives three timer steps and one more from the click.
    connect(materialPreButton, &QPushButton::pressed, this, &Collocation::materialPreButtonPressed);
    connect(materialPreButton, &QPushButton::released, this, &Collocation::materialPreButtonReleased);
    connect(materialPreButton, &QPushButton::clicked, m_tileList, &CollocationMaterial::preButtonClicked);
    connect(materialNextButton, &QPushButton::pressed, this, &Collocation::materialNextButtonPressed);
    connect(materialNextButton, &QPushButton::released, this, &Collocation::materialNextButtonReleased);
    connect(materialNextButton, &QPushButton::clicked, m_tileList, &CollocationMaterial::nextButtonClicked);
    connect(modelPreButton, &QPushButton::pressed, this, &Collocation::modelPreButtonPressed);
    connect(modelPreButton, &QPushButton::released, this, &Collocation::modelPreButtonReleased);
    connect(modelPreButton, &QPushButton::clicked, m_patternList, &CollocationModel::preButtonClicked);
    connect(modelNextButton, &QPushButton::pressed, this, &Collocation::modelNextButtonPressed);
    connect(modelNextButton, &QPushButton::released, this, &Collocation::modelNextButtonReleased);
    connect(modelNextButton, &QPushButton::clicked, m_patternList, &CollocationModel::nextButtonClicked);
    connect(clearButton, &QPushButton::clicked, this, &Collocation::clearButtonClicked);
    connect(sureButton, &QPushButton::clicked, this, &Collocation::sureButtonClicked);
    repeatTimer = new QTimer(this);
}

// The three widgets are also children of the dialog. Deleting a child takes it out of its parent's
// child list, so the base destructor does not delete it a second time.
Collocation::~Collocation()
{
    delete m_patternView;
    delete m_patternList;
    delete m_tileList;
}

QPushButton* Collocation::scrollButton(bool tiles, bool next) const
{
    if (tiles)
        return next ? materialNextButton : materialPreButton;
    return next ? modelNextButton : modelPreButton;
}

// An earlier repeat is dropped first; its connection would otherwise stay on the shared timer and
// run at every tick beside the new one. `step` is a plain function pointer that cannot capture, so
// it receives the list and casts it back: the list passed must be of the type that step expects.
void Collocation::startRepeat(QMetaObject::Connection& slot, QObject* list, void (*step)(QObject*))
{
    stopRepeat(slot);
    // The list is the connection's context object, so Qt drops the connection when the list is
    // destroyed.
    slot = connect(repeatTimer, &QTimer::timeout, list, [list, step] { step(list); });
    repeatTimer->start(100);
}

// May be called with nothing running: an empty connection is skipped, and the handle is reset so
// that a later stop finds nothing to disconnect.
void Collocation::stopRepeat(QMetaObject::Connection& slot)
{
    if (slot)
        disconnect(slot);
    slot = QMetaObject::Connection();
    if (repeatTimer->isActive())
        repeatTimer->stop();
}

void Collocation::materialPreButtonPressed()
{
    startRepeat(m_repeat, m_tileList, [](QObject* l) { static_cast<CollocationMaterial*>(l)->preButtonClicked(); });
}

void Collocation::materialPreButtonReleased()
{
    stopRepeat(m_repeat);
}

void Collocation::materialNextButtonPressed()
{
    startRepeat(m_repeat, m_tileList, [](QObject* l) { static_cast<CollocationMaterial*>(l)->nextButtonClicked(); });
}

void Collocation::materialNextButtonReleased()
{
    stopRepeat(m_repeat);
}

void Collocation::modelPreButtonPressed()
{
    startRepeat(m_repeat, m_patternList, [](QObject* l) { static_cast<CollocationModel*>(l)->preButtonClicked(); });
}

void Collocation::modelPreButtonReleased()
{
    stopRepeat(m_repeat);
}

void Collocation::modelNextButtonPressed()
{
    startRepeat(m_repeat, m_patternList, [](QObject* l) { static_cast<CollocationModel*>(l)->nextButtonClicked(); });
}

void Collocation::modelNextButtonReleased()
{
    stopRepeat(m_repeat);
}

void Collocation::sureButtonClicked()
{
    // With three of four regions filled the warning appears, the house keeps its former shape and
    // no signal goes out.
    if (m_patternView->filledRegionCount() != m_patternView->spliceShape().regionCount()) {
        warningLabel->show();
        return;
    }
    warningLabel->hide();
    {
        // The lock covers the test of g_house as well as the write. Without a house the method
        // ends here, unsignalled.
        DocumentLock lock;
        if (!g_house)
            return;
        g_house->spliceShape = m_patternView->spliceShape();
        // Scaling follows the assignment, which would overwrite it in the other order. The 10
        // turns centimetres into millimetres: a unit scale of 0.5 gives the factor 5, so a length
        // of 80 becomes 400.
        g_house->spliceShape.scale(10.0 * m_patternView->unitScale());
    }
    // The receiver may release the dialog inside this emission: nothing after it.
    emit spliceShapeCreated();
}

void Collocation::clearButtonClicked()
{
    warningLabel->hide();
    m_patternView->clearTiles();
}
