/*
 * Wraps a parsed TOML table for the builder's readers. Each getter reads a key, checks its type
 * (and, for a number, a NumberRange), and throws BuildError at a location made of the source name
 * and a dotted path. Every SourceTable made from one parse, through Table, Tables, Within or
 * Named, shares one Source that holds the top table and the set of nodes read so far. This lets
 * RequireEveryKeyRead, called after the readers, name any key nobody read.
 */
#include "tools/databuilder/SourceTable.h"

#include "tools/databuilder/BuildError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace databuilder {

namespace {

// A whole number in full, another in the shortest text that reads back
// as it.
std::string NumberText(double value) {
  // A whole value with magnitude below 1e15 prints as an integer; every such integer is exact in a
  // double (below 2^53), so the cast loses nothing. For example, 32767.0 prints as 32767.
  constexpr double kExactWhole = 1e15;
  if (value == std::floor(value) && std::fabs(value) < kExactWhole) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char text[32];
  // to_chars without a format writes the shortest text that reads back as the same double, which
  // fits in 32 characters.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A key with a dot in it is quoted in a path, as TOML writes it.
std::string Quoted(std::string_view key) {
  // For example, the key a.b is written as "a.b" in a path, so it is not read as two nested keys.
  return key.find('.') == std::string_view::npos ? std::string(key)
                                                 : "\"" + std::string(key) + "\"";
}

std::string Join(const std::string& path, const std::string& more) {
  // An empty path gives the key alone, so a top-level key gets no leading dot.
  return path.empty() ? more : path + "." + more;
}

}  // namespace

std::string ElementPath(const std::string& path, size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

// The table is moved into the shared Source, and mTable points at that stored copy, which every
// view made from this one keeps alive.
SourceTable::SourceTable(toml::table table, std::string where)
    : mSource(std::make_shared<Source>(Source{std::move(table), {}})),
      mTable(&mSource->mTop),
      mWhere(std::move(where)) {}

SourceTable::SourceTable(std::shared_ptr<Source> source, const toml::table* table,
                         std::string where, std::string path)
    : mSource(std::move(source)), mTable(table), mWhere(std::move(where)), mPath(std::move(path)) {}

// Has does not mark the key as read; only Get, and so Need and the getters, does. A key that is
// only tested with Has still counts as unknown.
bool SourceTable::Has(std::string_view key) const { return mTable->contains(key); }

std::vector<std::string> SourceTable::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : *mTable) keys.emplace_back(key.str());
  return keys;
}

const toml::node* SourceTable::Get(std::string_view key) const {
  const toml::node* node = mTable->get(key);
  // Marks the node by its address, so RequireRead later matches by identity within the same shared
  // tree.
  if (node != nullptr) mSource->mRead.insert(node);
  return node;
}

std::string SourceTable::WhereAt(const std::string& path) const {
  // For example, where "scripts/a.toml", path def[0] and key model give "scripts/a.toml:
  // def[0].model".
  return mWhere + ": " + Join(mPath, path);
}

std::string SourceTable::Where() const { return mPath.empty() ? mWhere : mWhere + ": " + mPath; }

std::string SourceTable::Where(std::string_view key) const { return WhereAt(Quoted(key)); }

// A missing key always throws here; the getters that take a fallback test Has first.
const toml::node& SourceTable::Need(std::string_view key) const {
  const toml::node* node = Get(key);
  if (node == nullptr) throw BuildError(Where(key) + " is missing");
  return *node;
}

double SourceTable::NumberAt(const toml::node& node, const std::string& path,
                             const NumberRange& range) const {
  // Any node that does not yield a double, such as a string, throws before the range is checked.
  const std::optional<double> value = node.value<double>();
  if (!value) throw BuildError(WhereAt(path) + " must be a number");
  RequireInRange(*value, path, range);
  return *value;
}

void SourceTable::RequireInRange(double value, const std::string& path,
                                 const NumberRange& range) const {
  const std::string at = WhereAt(path) + " = " + NumberText(value);
  // The comparison is written negated so that NaN, which fails every comparison, also counts as
  // outside the range.
  if (!(value >= range.mLow && value <= range.mHigh)) {
    throw BuildError(at + " lies outside " + NumberText(range.mLow) + ".." +
                     NumberText(range.mHigh));
  }
  // The whole-number test follows the range test. For example, 0.5 under kSwitch lies within 0..1
  // but throws as not whole.
  if (range.mWhole && value != std::floor(value)) throw BuildError(at + " is not a whole number");
}

double SourceTable::Number(std::string_view key, const NumberRange& range) const {
  return NumberAt(Need(key), Quoted(key), range);
}

double SourceTable::Number(std::string_view key, const NumberRange& range, double fallback) const {
  // The fallback is returned as given, with no range check.
  return Has(key) ? Number(key, range) : fallback;
}

std::vector<double> SourceTable::NumbersAt(const toml::node& node, const std::string& path,
                                           std::span<const NumberRange> ranges) const {
  const toml::array* array = node.as_array();
  // A value that is not an array and an array of the wrong length give the same message.
  if (array == nullptr || array->size() != ranges.size()) {
    throw BuildError(WhereAt(path) + " must be " + std::to_string(ranges.size()) + " numbers");
  }
  std::vector<double> numbers;
  for (size_t i = 0; i < ranges.size(); ++i) {
    numbers.push_back(NumberAt((*array)[i], ElementPath(path, i), ranges[i]));
  }
  return numbers;
}

std::vector<double> SourceTable::Numbers(std::string_view key, const NumberRange& range,
                                         size_t count) const {
  const toml::node& node = Need(key);
  const toml::array* array = node.as_array();
  // A count of 0 takes the array's own length, so any length passes. A non-array with a count of 0
  // asks for zero numbers and still throws in NumbersAt, because its array is null.
  const size_t given = count == 0 && array != nullptr ? array->size() : count;
  return NumbersAt(node, Quoted(key), std::vector<NumberRange>(given, range));
}

std::vector<double> SourceTable::Numbers(std::string_view key,
                                         std::span<const NumberRange> ranges) const {
  return NumbersAt(Need(key), Quoted(key), ranges);
}

std::vector<std::vector<double>> SourceTable::NumberRows(
    std::string_view key, std::span<const NumberRange> columns) const {
  const toml::array* array = Need(key).as_array();
  // Each element is then checked as a row with exactly one number per column.
  if (array == nullptr) throw BuildError(Where(key) + " must list rows of numbers");
  std::vector<std::vector<double>> rows;
  for (size_t i = 0; i < array->size(); ++i) {
    rows.push_back(NumbersAt((*array)[i], ElementPath(Quoted(key), i), columns));
  }
  return rows;
}

std::string SourceTable::String(std::string_view key) const {
  const std::optional<std::string> value = Need(key).value<std::string>();
  if (!value) throw BuildError(Where(key) + " must be a string");
  return *value;
}

std::string SourceTable::String(std::string_view key, const std::string& fallback) const {
  return Has(key) ? String(key) : fallback;
}

std::string SourceTable::Choice(std::string_view key,
                                std::initializer_list<std::string_view> options) const {
  // An absent key takes the first option. A given value must match one option exactly.
  const std::string value = String(key, std::string(*options.begin()));
  if (std::find(options.begin(), options.end(), value) == options.end()) {
    throw BuildError(Where(key) + ": \"" + value + "\" is none of its choices");
  }
  return value;
}

bool SourceTable::Flag(std::string_view key, bool fallback) const {
  // An absent key returns the fallback without marking anything as read.
  if (!Has(key)) return fallback;
  const std::optional<bool> value = Need(key).value<bool>();
  if (!value) throw BuildError(Where(key) + " must be true or false");
  return *value;
}

SourceTable SourceTable::Table(std::string_view key) const {
  const toml::table* table = Need(key).as_table();
  if (table == nullptr) throw BuildError(Where(key) + " must be a table");
  return Within(*table, Quoted(key));
}

std::vector<SourceTable> SourceTable::Tables(std::string_view key) const {
  std::vector<SourceTable> tables;
  // Unlike Table, a missing key yields an empty list rather than an error.
  const toml::node* node = Get(key);
  if (node == nullptr) return tables;
  const toml::array* array = node->as_array();
  if (array == nullptr) throw BuildError(Where(key) + " must list tables");
  for (size_t i = 0; i < array->size(); ++i) {
    const toml::table* table = (*array)[i].as_table();
    const std::string path = ElementPath(Quoted(key), i);
    if (table == nullptr) throw BuildError(WhereAt(path) + " must be a table");
    tables.push_back(Within(*table, path));
  }
  return tables;
}

SourceTable SourceTable::Within(const toml::table& table, const std::string& path) const {
  // Shares the Source and extends the path, so a sub-table's messages and read marks belong to the
  // same parse.
  return SourceTable(mSource, &table, mWhere, Join(mPath, path));
}

SourceTable SourceTable::Named(std::string where) const {
  // Keeps the same Source and table but restarts with an empty path, so messages begin with the
  // given name.
  return SourceTable(mSource, mTable, std::move(where), "");
}

void SourceTable::RequireRead(const toml::node& node, const std::string& path) const {
  // Each key of a table must have been read itself. Array elements are only descended into, since
  // an element has no key of its own. A table that was read but has an unread child still fails.
  if (const toml::table* table = node.as_table()) {
    for (const auto& [key, value] : *table) {
      const std::string at = Join(path, Quoted(key.str()));
      if (!mSource->mRead.contains(&value)) {
        throw BuildError(mWhere + ": key \"" + at + "\" is not known");
      }
      RequireRead(value, at);
    }
  } else if (const toml::array* array = node.as_array()) {
    for (size_t i = 0; i < array->size(); ++i) RequireRead((*array)[i], ElementPath(path, i));
  }
}

// Starts from this view's table and path, so it covers only this view's subtree and throws at the
// first unread key it meets.
void SourceTable::RequireEveryKeyRead() const { RequireRead(*mTable, mPath); }

}  // namespace databuilder
