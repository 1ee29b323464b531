#pragma once
// The set-up of the tests that drop from the catalogue onto the live view: a document session,
// the local catalogue service, the 3D view shown and painted, and a model folder of the test's
// own that the view's catalogue drop fetches into. Every box is answered with its first button
// and every warning kept, for the test to read.
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "document/DocumentSession.h"
#include "platform/Prompter.h"
#include "platform/WarningBox.h"
#include "support/ChineseTexts.h"
#include "support/LocalCatalogue.h"
#include "support/RequestedFrames.h"
#include "view/CatalogueDrop.h"
#include "view/GLWidget.h"
#include "view/GroundSlabView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace viewtest {

// Answers every box with its first button and keeps the texts it was asked.
class AnsweringPrompter : public Prompter
{
public:
    int ask(const PromptBox& box) override
    {
        EXPECT_EQ(chinese::missingIn(box), "") << box.text.toStdString();
        texts.append(box.text);
        return 0;
    }
    QStringList texts;
};

class CatalogueViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(models.isValid());
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        ASSERT_TRUE(service.start());
        view = std::make_unique<GLWidget>();
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view did not paint";
        modelDir = models.path() + QStringLiteral("/model/");
        ASSERT_TRUE(QDir().mkpath(modelDir));
        view->catalogueDrop().setModelDir(modelDir);
    }
    void TearDown() override
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroundSlabView::switchTo(0);
        g_sceneMan->getLights().clear();
        service.stop();
        session.reset();
    }

    QTemporaryDir models;
    QString modelDir;
    std::unique_ptr<DocumentSession> session;
    CHouse* house = nullptr;
    LocalCatalogue service;
    std::unique_ptr<GLWidget> view;
    AnsweringPrompter prompter;
    PrompterScope prompterScope{&prompter};
    QStringList warnings;
    WarningPresenterFunction warningRecorder{[this](const QString&, const QString& text) { warnings.append(text); }};
    WarningPresenter::Scope warningScope{&warningRecorder};
};

} // namespace viewtest
