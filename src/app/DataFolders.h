#pragma once
#include <QDir>
#include <QStringList>

// The data folders the program needs beside and below its working folder, in the order
// they are made: the user's house templates and models one level up, the model folder
// and the house-template folder inside.
namespace DataFolders
{
inline constexpr const char* kUserHouseTmplDir = "../UserHouseTmpl/";
inline constexpr const char* kUserModelDir = "../UserModel/";
inline constexpr const char* kModelDir = "./model/";
inline constexpr const char* kHouseTmplDir = "./HouseTmpl/";

QStringList all();
// Makes every folder of all() that is missing under `workDir` (with any folders above
// it); one that cannot be made is skipped. Existing folders are left untouched.
void createMissing(const QDir& workDir);
} // namespace DataFolders
