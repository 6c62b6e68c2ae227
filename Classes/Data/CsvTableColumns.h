#pragma once
// Column bindings of the master table readers: each column name comes with the setter that puts
// its field into the row being read. A row is a new record plus its key, so no field carries a
// value over from the row before.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/FileData.h"
#include "Data/CsvTableAudit.h"
#include "Data/CsvTableReader.h"

// A map node holding one record, outside any table.
template <class Record>
using CsvRecordNode = typename std::map<int32_t, Record>::node_type;

// The nodes of a table's earlier rows, taken out of the table (which is left empty) to hold the
// rows read next. A reload then reuses the nodes, and the text storage of their records, instead of
// freeing all of it and allocating it again. Whatever is not reused is freed with this.
//
// ReadCsvTable goes further while the rows come in the order and under the keys of the earlier
// ones, as they do when the same file is read again: the earlier rows go back into the table, and
// each row is built over the next of them and kept where it stands, so the table's tree is not
// touched at all. At the first row that is not the next earlier key, the earlier rows still ahead
// become spare nodes and the reading goes on as above.
template <class Record>
class CsvSpareNodes {
public:
    using Table = std::map<int32_t, Record>;
    using Node = typename Table::node_type;
    explicit CsvSpareNodes(Table& table) : table_(table) { spare_.swap(table); }
    // A spare node (its record still holding the earlier row), or an empty node when none is left.
    Node Take() {
        EndInPlace();
        return spare_.empty() ? Node{} : spare_.extract(spare_.begin());
    }

    // Puts the earlier rows back for building over them, unless the table took rows meanwhile.
    void BeginInPlace() {
        if (!table_.empty() || spare_.empty()) return;
        table_.swap(spare_);
        next_ = table_.begin();
        inPlace_ = true;
    }
    // The earlier record the next row is built over, or null once no earlier row is left ahead.
    Record* NextInPlace() {
        if (inPlace_ && next_ == table_.end()) EndInPlace();
        return inPlace_ ? &next_->second : nullptr;
    }
    // Keeps the row built over the next earlier record when it has that record's key.
    bool KeepInPlace(int32_t key) {
        if (!inPlace_ || next_->first != key) return false;
        ++next_;
        return true;
    }
    // The node the row was built in, out of the table; the earlier rows ahead become spare nodes.
    Node DetachInPlace() {
        Node node = table_.extract(next_++);
        EndInPlace();
        return node;
    }
    // The earlier rows no row was built over become spare nodes.
    void EndInPlace() {
        if (!inPlace_) return;
        inPlace_ = false;
        while (next_ != table_.end()) spare_.insert(spare_.end(), table_.extract(next_++));
    }

private:
    Table& table_;
    Table spare_;
    bool inPlace_ = false;
    typename Table::iterator next_;
};

// Makes the node ready for the next row: when the last row's node went into a table, a spare node
// or else a new one. A reused node has its record reset, so no field carries over.
template <class Record>
void ResetRecordNode(CsvRecordNode<Record>& node, CsvSpareNodes<Record>* spare = nullptr) {
    if (!node && spare) node = spare->Take();
    if (node) {
        node.mapped() = Record{};
        return;
    }
    std::map<int32_t, Record> holder;
    holder.try_emplace(0);
    node = holder.extract(holder.begin());
}

// The row being read. Its record is built inside a free map node, so a table keyed by number
// takes the node itself (StoreLastWins, StoreAlongside): the record is never moved or copied into
// the table, and the table allocates nothing of its own.
template <class Record>
struct CsvRow {
    int32_t key = 0;
    // A view into the table's text, which outlives the row: a key is copied only when it is kept.
    std::string_view textKey;
    CsvRecordNode<Record>& node;
    Record& rec;
    // Set while the row is built over an earlier record still in its table (see CsvSpareNodes).
    CsvSpareNodes<Record>* inPlace = nullptr;

    CsvRow(int32_t startKey, CsvRecordNode<Record>& freeNode)
        : key(startKey), node(freeNode), rec(freeNode.mapped()) {}
    CsvRow(int32_t startKey, CsvRecordNode<Record>& freeNode, Record& earlier, CsvSpareNodes<Record>& spare)
        : key(startKey), node(freeNode), rec(earlier), inPlace(&spare) {}
};

template <class Record>
using CsvSetter = std::function<void(CsvRow<Record>&, std::string_view)>;

// What a column does with its field. The common kinds are applied in the field loop itself: a
// call through a std::function for every field cost more than reading the field.
enum class CsvColumnKind : uint8_t { Custom, Key, TextKey, Int, Float, NumberFlag, Text, LineBreaks };

template <class Record>
struct CsvColumn {
    std::string name;
    // The setter of a Custom column.
    CsvSetter<Record> custom = {};
    CsvColumnKind kind = CsvColumnKind::Custom;
    // The field a typed column writes (only the one of its kind is set).
    int32_t Record::*intMember = nullptr;
    float Record::*floatMember = nullptr;
    bool Record::*flagMember = nullptr;
    std::string Record::*textMember = nullptr;
    // The range the column's users accept and the use that needs it, where one does (a divisor
    // above 0, a footprint within the town's grid); an installed table past it is refused.
    int64_t least = INT32_MIN;
    int64_t most = INT32_MAX;
    const char* use = nullptr;

    void Set(CsvRow<Record>& row, std::string_view field) const {
        switch (kind) {
            case CsvColumnKind::Key:
                row.key = CsvInt(field);
                return;
            case CsvColumnKind::TextKey:
                row.textKey = field;
                return;
            case CsvColumnKind::Int:
                row.rec.*intMember = CsvInt(field);
                return;
            case CsvColumnKind::Float:
                row.rec.*floatMember = CsvFloat(field);
                return;
            case CsvColumnKind::NumberFlag:
                row.rec.*flagMember = CsvNumberFlag(field);
                return;
            case CsvColumnKind::Text:
                (row.rec.*textMember).assign(field);
                return;
            case CsvColumnKind::LineBreaks:
                AssignLineBreaks(row.rec.*textMember, field);
                return;
            case CsvColumnKind::Custom:
                custom(row, field);
                return;
        }
    }
};

// A group of columns with the way it takes fields (see CsvColumnGroup).
template <class Record>
struct CsvColumnSet {
    std::vector<CsvColumn<Record>> columns;
    bool takeAllMatching = false;
    bool skipAbsentNames = false;
    bool onlyUntakenFields = true;
};

template <class Record>
CsvColumn<Record> KeyColumn(std::string name) {
    return {.name = std::move(name), .kind = CsvColumnKind::Key};
}

template <class Record>
CsvColumn<Record> TextKeyColumn(std::string name) {
    return {.name = std::move(name), .kind = CsvColumnKind::TextKey};
}

template <class Record>
CsvColumn<Record> IntColumn(std::string name, int32_t Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::Int, .intMember = member};
}

template <class Record>
CsvColumn<Record> FloatColumn(std::string name, float Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::Float, .floatMember = member};
}

template <class Record>
CsvColumn<Record> NumberFlagColumn(std::string name, bool Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::NumberFlag, .flagMember = member};
}

template <class Record>
CsvColumn<Record> TextColumn(std::string name, std::string Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::Text, .textMember = member};
}

template <class Record>
CsvColumn<Record> LineBreakColumn(std::string name, std::string Record::*member) {
    return {.name = std::move(name), .kind = CsvColumnKind::LineBreaks, .textMember = member};
}

// The column held to the range its users accept, for the use named. A bound is written here, beside
// the column's reader, only for a use that needs it, never from the range the bundle's values span.
template <class Record>
CsvColumn<Record> Bounded(CsvColumn<Record> column, int64_t least, int64_t most, const char* use) {
    column.least = least;
    column.most = most;
    column.use = use;
    return column;
}

// Keeps the row under its key: a repeated key keeps the later row, whole. Returns the stored record.
template <class Record>
Record& StoreLastWins(std::map<int32_t, Record>& table, CsvRow<Record>& row) {
    if (row.inPlace) {
        if (row.inPlace->KeepInPlace(row.key)) return row.rec;
        row.node = row.inPlace->DetachInPlace();
        row.inPlace = nullptr;
    }
    row.node.key() = row.key;
    // Rows mostly come in key order, where the end is the right place at once. A failed insert
    // leaves the node with the row.
    const auto at = table.insert(table.end(), std::move(row.node));
    if (row.node) at->second = std::move(row.node.mapped());
    return at->second;
}

// Keeps the row after the rows already under its key.
template <class Record>
void StoreAlongside(std::multimap<int32_t, Record>& table, CsvRow<Record>& row) {
    row.node.key() = row.key;
    table.insert(std::move(row.node));
}

// Makes a text-keyed table hold exactly the rows (key, value), a repeated key keeping its last row.
// The rows are sorted first and the table is walked once beside them: an earlier entry under a key
// read again is updated where it stands, so a reload of the same keys allocates nothing and does
// not touch the tree, where a look-up per row compared a key on every level of it.
template <class Table, class Key>
void RefillUnderTextKeys(Table& table, std::vector<std::pair<Key, typename Table::mapped_type>>& rows) {
    const auto byKey = [](const auto& a, const auto& b) {
        return std::string_view(a.first) < std::string_view(b.first);
    };
    std::stable_sort(rows.begin(), rows.end(), byKey);
    auto at = table.begin();
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string_view key = rows[i].first;
        if (i + 1 < rows.size() && std::string_view(rows[i + 1].first) == key) continue;
        while (at != table.end() && std::string_view(at->first) < key) at = table.erase(at);
        if (at != table.end() && at->first == key) {
            at->second = std::move(rows[i].second);
            ++at;
        } else {
            table.emplace_hint(at, std::string(key), std::move(rows[i].second));
        }
    }
    table.erase(at, table.end());
}

// The common store step: a row whose key is 0 is dropped, a repeated key keeps the later row.
template <class Record>
void StoreUnderNonZeroKey(std::map<int32_t, Record>& table, CsvRow<Record>& row) {
    if (row.key != 0) StoreLastWins(table, row);
}

// The start key of the tables whose rows can carry a key of 0: a row still holding it named no key.
constexpr int32_t kCsvKeyNotRead = -1;

// Loads a table file. Null, with a log line naming the file, when it is missing or has no bytes.
FileDataPtr LoadTableFile(std::string_view fileName);

// Reads every row of a table file: each row starts as a new record with the key `startKey`, the
// columns set what the row carries, and `store` decides what to keep. Rows are built in the spare
// nodes, when given, before new ones. Returns false when the file is missing.
template <class Record>
bool ReadCsvTable(std::string_view fileName, QuoteRule rowRule, std::span<const CsvColumnSet<Record>> sets,
                  int32_t startKey, const std::function<void(CsvRow<Record>&, int32_t fieldCount)>& store,
                  CsvSpareNodes<Record>* spare = nullptr) {
    FileDataPtr file = LoadTableFile(fileName);
    if (!file) return false;
    // The header is matched against views of the columns' own names: nothing is copied per column.
    std::vector<CsvColumnGroup> groups;
    groups.reserve(sets.size());
    std::vector<const CsvColumn<Record>*> columns;
    for (const CsvColumnSet<Record>& set : sets) {
        CsvColumnGroup group{{}, set.takeAllMatching, set.skipAbsentNames, set.onlyUntakenFields};
        group.names.reserve(set.columns.size());
        for (const CsvColumn<Record>& column : set.columns) {
            group.names.push_back(column.name);
            columns.push_back(&column);
        }
        groups.push_back(std::move(group));
    }
    CsvTableReader reader(file->view(), rowRule, std::move(groups));
    const CsvColumn<Record>* const* const byIndex = columns.data();
    // A table being checked hears each row's id where the reader reads by a key column.
    CsvTableAudit* const audit = reader.Audit();
    const auto keyColumn = std::find_if(columns.begin(), columns.end(), [](const CsvColumn<Record>* column) {
        return column->kind == CsvColumnKind::Key || column->kind == CsvColumnKind::TextKey;
    });
    const bool textKey = keyColumn != columns.end() && (*keyColumn)->kind == CsvColumnKind::TextKey;
    const bool keyed = audit != nullptr && keyColumn != columns.end();
    if (audit != nullptr) {
        for (const CsvColumn<Record>* column : columns) {
            if (column->use != nullptr)
                audit->NoteBound(column->name, column->least, column->most, column->use);
        }
    }
    CsvRecordNode<Record> node;
    if (spare) spare->BeginInPlace();
    while (reader.NextLine()) {
        Record* const earlier = spare ? spare->NextInPlace() : nullptr;
        if (earlier) {
            *earlier = Record{};
        } else {
            ResetRecordNode<Record>(node, spare);
        }
        CsvRow<Record> row =
            earlier ? CsvRow<Record>(startKey, node, *earlier, *spare) : CsvRow<Record>(startKey, node);
        const int32_t fieldCount = reader.ForEachField(
            [&row, byIndex](int32_t column, std::string_view field) { byIndex[column]->Set(row, field); });
        if (keyed && reader.Line().find_first_not_of(" \t\r;") != std::string_view::npos)
            audit->NoteRowId(textKey ? std::string(row.textKey) : std::to_string(row.key));
        store(row, fieldCount);
    }
    if (spare) spare->EndInPlace();
    return true;
}

template <class Record>
bool ReadCsvTable(std::string_view fileName, QuoteRule rowRule, const std::vector<CsvColumnSet<Record>>& sets,
                  int32_t startKey, const std::function<void(CsvRow<Record>&, int32_t fieldCount)>& store,
                  CsvSpareNodes<Record>* spare = nullptr) {
    return ReadCsvTable<Record>(fileName, rowRule, std::span<const CsvColumnSet<Record>>(sets), startKey,
                                store, spare);
}

template <class Record>
bool ReadCsvTable(std::string_view fileName, QuoteRule rowRule, std::vector<CsvColumn<Record>> columns,
                  int32_t startKey, const std::function<void(CsvRow<Record>&, int32_t fieldCount)>& store,
                  CsvSpareNodes<Record>* spare = nullptr) {
    const CsvColumnSet<Record> set{std::move(columns)};
    return ReadCsvTable<Record>(fileName, rowRule, std::span<const CsvColumnSet<Record>>(&set, 1), startKey,
                                store, spare);
}
