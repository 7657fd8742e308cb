#pragma once
// The checked reader of one table of a TOML source, at any depth. It hands
// out the table's values by key, a number only when it is finite and
// inside the range its reader names, and remembers every value asked for
// in the whole source, so that a key no reader takes (a misspelling, on
// top or deep in an inline table) stops the build instead of being
// silently ignored. Messages name the source, the table and the key's
// path below it: voices[1].lowpass.

#include <toml++/toml.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace databuilder {

// The numbers a value may take: finite, from mLow to mHigh, and whole
// where it counts or names something. SourceRanges.h names them.
struct NumberRange {
  double mLow;
  double mHigh;
  bool mWhole = false;
};

// The path of an array's element: path[index].
std::string ElementPath(const std::string& path, size_t index);

class SourceTable {
 public:
  // The top table of a source; where names it (the file, the recipe).
  SourceTable(toml::table table, std::string where);

  // Whether the key is there; asking does not read it.
  bool Has(std::string_view key) const;
  // The table's keys in order; listing them reads none.
  std::vector<std::string> Keys() const;
  // The value, read; null when it is missing.
  const toml::node* Get(std::string_view key) const;

  // Each typed read throws BuildError naming the key when the value is
  // missing (without a fallback), of another type or outside its range.
  double Number(std::string_view key, const NumberRange& range) const;
  double Number(std::string_view key, const NumberRange& range, double fallback) const;
  // count numbers in the range; any count when it is 0.
  std::vector<double> Numbers(std::string_view key, const NumberRange& range,
                              size_t count = 0) const;
  // One number per range, the i-th in ranges[i].
  std::vector<double> Numbers(std::string_view key, std::span<const NumberRange> ranges) const;
  // An array of such arrays.
  std::vector<std::vector<double>> NumberRows(std::string_view key,
                                              std::span<const NumberRange> columns) const;
  std::string String(std::string_view key) const;
  std::string String(std::string_view key, const std::string& fallback) const;
  // One of the options; the first when the key is missing.
  std::string Choice(std::string_view key, std::initializer_list<std::string_view> options) const;
  bool Flag(std::string_view key, bool fallback) const;
  // The table of the key.
  SourceTable Table(std::string_view key) const;
  // The tables of an array; none when the key is missing.
  std::vector<SourceTable> Tables(std::string_view key) const;
  // A table its reader found among this table's values (a row's field),
  // at that path below this table. Paths are this table's: "rows[2][1]".
  SourceTable Within(const toml::table& table, const std::string& path) const;
  // The same table, named on its own in messages (a script by its name).
  SourceTable Named(std::string where) const;

  // The number of a value its reader found below this table.
  double NumberAt(const toml::node& node, const std::string& path, const NumberRange& range) const;
  // Throws BuildError unless the number its reader made of the value at
  // that path lies within the range.
  void RequireInRange(double value, const std::string& path, const NumberRange& range) const;
  // "source: path" of the table and "source: path.key" of one of its
  // keys, for messages.
  std::string Where() const;
  std::string Where(std::string_view key) const;
  // "source: path" of a path below this table, as "rows[2][1].vector".
  std::string WhereAt(const std::string& path) const;

  // Throws BuildError naming the first key, at any depth below this
  // table, that no reader asked for.
  void RequireEveryKeyRead() const;

 private:
  struct Source {
    toml::table mTop;
    std::set<const toml::node*> mRead;
  };

  SourceTable(std::shared_ptr<Source> source, const toml::table* table, std::string where,
              std::string path);
  const toml::node& Need(std::string_view key) const;
  std::vector<double> NumbersAt(const toml::node& node, const std::string& path,
                                std::span<const NumberRange> ranges) const;
  void RequireRead(const toml::node& node, const std::string& path) const;

  std::shared_ptr<Source> mSource;
  const toml::table* mTable;
  std::string mWhere;
  std::string mPath;  // of this table below the one where names; empty for that one
};

}  // namespace databuilder
