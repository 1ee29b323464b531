/*
 * Resolves a fixed list of relative folder paths against a given directory; once they all exist,
 * another call changes nothing.
 */
#include "app/DataFolders.h"

namespace DataFolders
{

QStringList all()
{
    return {QString::fromLatin1(kUserHouseTmplDir), QString::fromLatin1(kUserModelDir),
            QString::fromLatin1(kModelDir), QString::fromLatin1(kHouseTmplDir)};
}

void createMissing(const QDir& workDir)
{
    for (const QString& folder : all()) {
        if (!workDir.exists(folder))
            workDir.mkpath(folder);
    }
}

} // namespace DataFolders
