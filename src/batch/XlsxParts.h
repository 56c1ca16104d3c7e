#pragma once

// The parts of an .xlsx workbook as expat hands their events over: its relationships, its
// workbook (the worksheets by name), its styles (each style's number format), its shared
// strings, and a worksheet, whose rows go out as records. Internal to the batch library: the
// archive they come from is XlsxReader's.
//   RelationshipsOf("xl/workbook.xml") == "xl/_rels/workbook.xml.rels"
//   Resolve("xl/", "worksheets/sheet1.xml") == "xl/worksheets/sheet1.xml"
//   Resolve("xl/worksheets/", "../sharedStrings.xml") == "xl/sharedStrings.xml"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/SheetValues.h"
#include "batch/XlsxReader.h"
#include "batch/XmlEvents.h"

namespace batch::xlsx {

inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

using xml::Attribute;
using xml::Integer;
using XmlHandler = xml::Handler;

struct Relationship {
  std::string type;
  std::string target;
};

class RelationshipsHandler final : public XmlHandler {
 public:
  std::map<std::string, Relationship> byId;
  void Start(std::string_view name, const char** attributes) override {
    if (name != "Relationship") return;
    const char* id = Attribute(attributes, "Id");
    const char* type = Attribute(attributes, "Type");
    const char* target = Attribute(attributes, "Target");
    if (id && type && target) byId[id] = {type, target};
  }
  void End(std::string_view) override {}
  // The target of the first relationship whose type ends so, or "".
  std::string TargetOfType(std::string_view typeEnd) const {
    for (const auto& [id, relation] : byId)
      if (std::string_view(relation.type).ends_with(typeEnd)) return relation.target;
    return "";
  }
};

class WorkbookHandler final : public XmlHandler {
 public:
  std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id
  bool date1904 = false;
  void Start(std::string_view name, const char** attributes) override {
    if (name == "workbookPr") {
      const char* flag = Attribute(attributes, "date1904");
      date1904 = flag && (std::string_view(flag) == "1" || std::string_view(flag) == "true");
    }
    if (name != "sheet") return;
    const char* sheetName = Attribute(attributes, "name");
    const char* id = Attribute(attributes, "id", kRelationshipsNamespace);
    if (sheetName && id) sheets.emplace_back(sheetName, id);
  }
  void End(std::string_view) override {}
};

class StylesHandler final : public XmlHandler {
 public:
  std::vector<int> formatOfStyle;  // cellXfs: each style's number format
  std::map<int, std::string> codes;
  void Start(std::string_view name, const char** attributes) override {
    if (name == "cellXfs") inCellStyles_ = true;
    if (name == "numFmt") {
      const std::optional<long> id = Integer(Attribute(attributes, "numFmtId"));
      const char* code = Attribute(attributes, "formatCode");
      if (id && code) codes[static_cast<int>(*id)] = code;
    }
    if (name == "xf" && inCellStyles_)
      formatOfStyle.push_back(
          static_cast<int>(Integer(Attribute(attributes, "numFmtId")).value_or(0)));
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") inCellStyles_ = false;
  }

 private:
  bool inCellStyles_ = false;
};

// Shared strings and inline strings alike: the text of <t> elements, runs joined, phonetic
// guides left out.
class StringCollector {
 public:
  void Start(std::string_view name) {
    if (name == "rPh") ++phonetic_;
    if (name == "t" && phonetic_ == 0) inText_ = true;
  }
  void End(std::string_view name) {
    if (name == "rPh") --phonetic_;
    if (name == "t") inText_ = false;
  }
  void Text(std::string_view text) {
    if (inText_) text_.append(text);
  }
  std::string Take() {
    std::string text = DecodeEscapes(std::move(text_));
    text_.clear();
    return text;
  }

 private:
  std::string text_;
  int phonetic_ = 0;
  bool inText_ = false;
};

// The shared strings, each charged to the unpack budget by what it holds in memory beyond its
// text: a part of a million empty "<si/>" unpacks to 5 MB and would take 32 MB as strings.
class SharedStringsHandler final : public XmlHandler {
 public:
  explicit SharedStringsHandler(std::size_t& budget) : budget_(budget) {}
  std::vector<std::string> strings;
  bool exhausted = false;
  void Start(std::string_view name, const char**) override { collector_.Start(name); }
  void End(std::string_view name) override {
    collector_.End(name);
    if (name != "si" || exhausted) return;
    if (budget_ < sizeof(std::string)) {
      exhausted = true;
      return;
    }
    budget_ -= sizeof(std::string);
    strings.push_back(collector_.Take());
  }
  void Text(std::string_view text) override { collector_.Text(text); }

 private:
  std::size_t& budget_;
  StringCollector collector_;
};

class SheetHandler final : public XmlHandler {
 public:
  SheetHandler(const std::vector<std::string>& strings, const StylesHandler& styles, bool date1904,
               const XlsxReader::RecordHandler& handler)
      : strings_(strings), styles_(styles), handler_(handler), date1904_(date1904) {}

  void Start(std::string_view name, const char** attributes) override;
  void End(std::string_view name) override;
  void Text(std::string_view text) override;

 private:
  void EndCell();

  const std::vector<std::string>& strings_;
  const StylesHandler& styles_;
  const XlsxReader::RecordHandler& handler_;
  bool date1904_;
  SheetRow cells_;  // the row being read
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  std::size_t nextColumn_ = 0;
  std::size_t style_ = 0;
  std::string type_;
  std::string value_;
  bool hasValue_ = false;
  std::string problem_;     // why the row being read cannot be taken
  bool emptyText_ = false;  // the row being read has a cell of empty text
  bool hasFormula_ = false;
  bool inValue_ = false;
  bool inInline_ = false;
  StringCollector inline_;
};

// A part's path from a relationship's target, relative to the folder of the part that has it.
std::string Resolve(std::string_view folder, std::string_view target);
// The folder of a part, with its "/", or "".
std::string FolderOf(std::string_view path);
// The part that holds a part's relationships.
std::string RelationshipsOf(std::string_view part);

}  // namespace batch::xlsx
