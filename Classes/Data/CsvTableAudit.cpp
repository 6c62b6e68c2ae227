#include "Data/CsvTableAudit.h"

namespace {
thread_local CsvTableAudit* t_audit = nullptr;
}  // namespace

CsvTableAudit::CsvTableAudit(std::string fileName, FileDataPtr bytes)
    : fileName_(std::move(fileName)), bytes_(std::move(bytes)), outer_(t_audit) {
    t_audit = this;
}

CsvTableAudit::~CsvTableAudit() { t_audit = outer_; }

CsvTableAudit* CsvTableAudit::Current() { return t_audit; }

bool CsvTableAudit::Audits(std::string_view fileName) {
    return t_audit != nullptr && fileName == t_audit->fileName_;
}

FileDataPtr CsvTableAudit::BytesFor(std::string_view fileName) {
    if (!Audits(fileName)) return nullptr;
    t_audit->read_ = true;
    if (!t_audit->bytes_) return nullptr;
    FileDataPtr copy = MakeFileData(t_audit->bytes_->view());
    if (copy) t_audit->handed_ = copy->bytes.get();
    return copy;
}

CsvTableAudit* CsvTableAudit::Of(std::string_view text) {
    if (t_audit == nullptr || t_audit->handed_ == nullptr) return nullptr;
    return text.data() == t_audit->handed_ ? t_audit : nullptr;
}
