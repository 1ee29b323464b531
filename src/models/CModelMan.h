#pragma once
#include "platform/Singleton.h"

#include <QString>
#include <QVector>

class C3DModel;

// The model cache: C3DModel objects loaded by path, each with a use count. The cache owns its
// models. GUI thread only.
class CModelMan : public cSingleton<CModelMan>
{
public:
    CModelMan();
    virtual ~CModelMan();
    CModelMan(const CModelMan&) = delete;
    CModelMan& operator=(const CModelMan&) = delete;

    static CModelMan* instance() { return cSingleton<CModelMan>::instance(); }

    // The model of `path` (relative to the working folder, starting with a separator; compared
    // case-sensitively) with one use more, or a newly loaded one with one use; null when the file
    // cannot be loaded (nothing is kept then).
    C3DModel* getModel(const QString& path);
    // One use less of the model; at no uses it is deleted and forgotten. A model that is not in
    // the cache is left alone.
    void releaseModel(C3DModel* model);
    // Deletes every model and empties the cache.
    void clear();

    // Uses of the model, 0 when it is not in the cache.
    int useCount(const C3DModel* model) const;
    int modelCount() const { return int(m_models.size()); }

    // A spare list of models that the cache neither fills nor owns.
    C3DModel* firstSpare() const { return m_spare.isEmpty() ? nullptr : m_spare.first(); }
    void addSpare(C3DModel* model) { m_spare.append(model); }
    // Removes the first entry equal to `model`; true when there was one.
    bool removeSpare(C3DModel* model);

private:
    QVector<C3DModel*> m_spare;
    QVector<C3DModel*> m_models;
    QVector<int> m_useCounts;
    QVector<QString> m_paths;
};

// The model cache the document session made (null while there is none), always
// CModelMan::instance().
inline constexpr cSingletonHandle<CModelMan> g_modelMan{};
