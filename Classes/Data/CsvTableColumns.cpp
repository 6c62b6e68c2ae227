#include "Data/CsvTableColumns.h"

#include "App/FileUtil.h"
#include "App/Log.h"
#include "Data/CsvTableAudit.h"

FileDataPtr LoadTableFile(std::string_view fileName) {
    // A table being checked is read from the bytes under check, never from the file in force.
    FileDataPtr file =
        CsvTableAudit::Audits(fileName) ? CsvTableAudit::BytesFor(fileName) : LoadResourceFile(fileName);
    if (!file || file->size <= 0) {
        LogPrintf("Error : master table missing or empty - %.*s\n", static_cast<int>(fileName.size()),
                  fileName.data());
        return nullptr;
    }
    return file;
}
