/*
 * Keeps loaded models in three parallel lists, where one index names the same entry, so getModel,
 * releaseModel and clear must change all three together.
 */
#include "models/CModelMan.h"

#include "models/C3DModel.h"

#include <QFile>

#include <memory>

CModelMan::CModelMan() : cSingleton<CModelMan>(this) {}

CModelMan::~CModelMan()
{
    clear();
    m_spare.clear();
}

C3DModel* CModelMan::getModel(const QString& path)
{
    const int found = int(m_paths.indexOf(path));
    if (found >= 0) {
        ++m_useCounts[found];
        return m_models[found];
    }
    // Owned here until the lists are filled, so a failed load deletes the object and leaves the
    // lists untouched.
    auto model = std::make_unique<C3DModel>();
    if (!model->load(QFile::encodeName(path).constData()))
        return nullptr;
    m_models.append(model.get());
    m_paths.append(path);
    m_useCounts.append(1);
    return model.release();
}

void CModelMan::releaseModel(C3DModel* model)
{
    const int found = int(m_models.indexOf(model));
    if (found < 0)
        return;
    // With a count of 2 the first release leaves 1 and returns; the second reaches 0 and goes on
    // to delete.
    if (--m_useCounts[found] > 0)
        return;
    delete m_models[found];
    m_models.removeAt(found);
    m_useCounts.removeAt(found);
    m_paths.removeAt(found);
}

void CModelMan::clear()
{
    for (C3DModel* model : m_models)
        delete model;
    m_models.clear();
    m_useCounts.clear();
    m_paths.clear();
}

int CModelMan::useCount(const C3DModel* model) const
{
    const int found = int(m_models.indexOf(const_cast<C3DModel*>(model)));
    return found < 0 ? 0 : m_useCounts[found];
}

bool CModelMan::removeSpare(C3DModel* model)
{
    const int found = int(m_spare.indexOf(model));
    if (found < 0)
        return false;
    m_spare.removeAt(found);
    return true;
}
