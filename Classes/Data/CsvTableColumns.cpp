#include "Data/CsvTableColumns.h"

#include "App/FileUtil.h"
#include "App/Log.h"

FileDataPtr LoadTableFile(std::string_view fileName) {
    FileDataPtr file = LoadResourceFile(fileName);
    if (!file || file->size <= 0) {
        LogPrintf("Error : master table missing or empty - %.*s\n", static_cast<int>(fileName.size()),
                  fileName.data());
        return nullptr;
    }
    return file;
}
