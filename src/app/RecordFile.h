#pragma once
#include <string>
#include <vector>

#include "records/ObjectInfo.h"

class ModelInfoList;

// A plain "key value" record file: one pair per line (the first two words; further words
// are ignored), "#" in the first column starts a comment, empty lines are skipped, and the
// key "名称" starts a new record (pairs before the first "名称" belong to the first record).
// The file is UTF-8 when it is valid UTF-8, else GB18030 (older files); keys and values are
// kept as UTF-8. A line with a key and no value is skipped.
std::vector<ObjectInfo> parseRecordFile(const std::string& bytes);
// Replaces the list's contents with the records of the file; a missing or unreadable file
// leaves the list empty.
void readRecordFile(const std::string& path, ModelInfoList& list);
