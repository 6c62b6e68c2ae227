#pragma once
// The codes a patch check ends with, as the analytics' "PatchStatus" and the log name them. The
// archive reader gives the codes of the entries it refuses, so they live apart from the manager.
#include <cstdint>

enum PatchErrorCode : int32_t {
    PATCH_ERROR_DOWNLOAD_INFO = 901,
    PATCH_ERROR_DOWNLOAD_FILES = 902,
    PATCH_ERROR_DOWNLOAD_NOSPACE = 903,
    PATCH_ERROR_EMPTY_TASK = 904,
    PATCH_ERROR_CHECKSUM = 905,
    // A name that is no plain file name of the patch folder (a folder part, a parent, an absolute
    // path, a control character, a folder's name there), wherever it is met: a line of a file list,
    // an entry of an archive, an archive of the patch list.
    PATCH_ERROR_LIST_NAME = 906,
    // An archive entry larger than an entry may be, or entries larger together than a patch may
    // bring.
    PATCH_ERROR_ENTRY_SIZE = 907,
    // A staged file its reader refuses (a damaged table, text table, JSON, XML, picture or sound).
    PATCH_ERROR_FILE_REFUSED = 908,
    // Two entries of one name, in one archive or across the patch's archives.
    PATCH_ERROR_ENTRY_TWICE = 909,
    PATCH_ERROR_UNZIP_COUNT = 911,
    PATCH_ERROR_UNKNOWN = 999,
};

// The report name of an error code ("PATCH_ERROR_UNKNOWN" for any code without one of its own).
const char* PatchErrorName(int32_t code);
