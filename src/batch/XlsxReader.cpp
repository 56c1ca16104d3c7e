#include "batch/XlsxReader.h"

#include "batch/OdsContent.h"
#include "batch/SheetValues.h"
#include "batch/XmlEvents.h"

#include "amount/Amount.h"

#include <expat.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace batch {
namespace {

constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

using xml::Attribute;
using xml::Integer;
using xml::LocalName;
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

  void Start(std::string_view name, const char** attributes) override {
    if (name == "row") {
      row_ = static_cast<std::size_t>(
          Integer(Attribute(attributes, "r")).value_or(static_cast<long>(row_ + 1)));
      width_ = 0;
      nextColumn_ = 0;
    } else if (name == "c") {
      const char* reference = Attribute(attributes, "r");
      column_ = reference ? ColumnOf(reference) : nextColumn_;
      const char* type = Attribute(attributes, "t");
      type_ = type ? type : "n";
      style_ = static_cast<std::size_t>(Integer(Attribute(attributes, "s")).value_or(0));
      value_.clear();
      hasValue_ = hasFormula_ = inValue_ = false;
    } else if (name == "v") {
      inValue_ = hasValue_ = true;
    } else if (name == "f") {
      hasFormula_ = true;
    } else if (name == "is") {
      inInline_ = hasValue_ = true;
    } else if (inInline_) {
      inline_.Start(name);
    }
  }

  void End(std::string_view name) override {
    if (name == "v") {
      inValue_ = false;
    } else if (name == "is") {
      inInline_ = false;
      value_ = inline_.Take();
    } else if (inInline_) {
      inline_.End(name);
    } else if (name == "c") {
      EndCell();
    } else if (name == "row") {
      if (width_ > 0 || emptyText_ || !problem_.empty())
        handler_(Record{fields_, width_, row_, CsvFault::kNone, 0, &cells_, problem_});
      problem_.clear();
      emptyText_ = false;
    }
  }

  void Text(std::string_view text) override {
    if (inValue_) value_.append(text);
    if (inInline_) inline_.Text(text);
  }

 private:
  void EndCell() {
    nextColumn_ = column_ + 1;
    if (column_ >= kSheetColumns) return;
    SheetCell cell;
    std::string text;
    // a text formula's result may be empty ("" from an IF), which is an empty cell
    if (hasFormula_ && (!hasValue_ || (value_.empty() && type_ != "str"))) {
      cell.type = CellType::kFormulaWithoutValue;
    } else if (!hasValue_) {
      return;  // a cell with a style and nothing else
    } else if (type_ == "s") {
      const std::optional<long> index = Integer(value_.c_str());
      if (index && *index >= 0 && static_cast<std::size_t>(*index) < strings_.size()) {
        text = strings_[static_cast<std::size_t>(*index)];
        cell.type = CellType::kText;
      } else {
        // never text of our own in its place: the row is refused
        problem_ =
            fmt::format("cell {} refers to shared string {}, which the workbook does not have",
                        CellName(column_, row_), value_);
        return;
      }
    } else if (type_ == "inlineStr" || type_ == "str") {
      text = type_ == "str" ? DecodeEscapes(value_) : value_;
      cell.type = CellType::kText;
    } else if (type_ == "b") {
      cell.type = CellType::kBoolean;
      cell.number = value_ == "1" ? 1 : 0;
      text = value_ == "1" ? "TRUE" : "FALSE";
    } else if (type_ == "e") {
      cell.type = CellType::kError;
      text = value_;
    } else if (type_ == "d") {
      cell.type = CellType::kDate;
      cell.formatId = kNoNumber;
      text = value_;
    } else {
      const std::size_t start = value_.find_first_not_of(' ');
      const std::size_t end = value_.find_last_not_of(' ');
      const std::string_view digits =
          start == std::string::npos ? "" : std::string_view(value_).substr(start, end - start + 1);
      if (digits.empty()) return;
      const std::optional<double> read = amount::ReadDouble(digits);
      const double number = read.value_or(0);
      if (!read) {
        cell.type = CellType::kError;
        text = value_;
      } else {
        cell.number = number;
        if (style_ < styles_.formatOfStyle.size()) {
          cell.formatId = styles_.formatOfStyle[style_];
          if (const auto code = styles_.codes.find(cell.formatId); code != styles_.codes.end())
            cell.formatCode = code->second;
        } else if (style_ != 0) {
          // its style says whether it is a date or an amount: never guessed
          problem_ = fmt::format("cell {} refers to style {}, which the workbook does not have",
                                 CellName(column_, row_), style_);
          return;
        }
        const bool date = IsDateFormat(cell.formatId, cell.formatCode);
        cell.type = date ? CellType::kDate : CellType::kNumber;
        text = date ? DateText(number, date1904_) : NumberText(number);
      }
    }
    if (cell.type == CellType::kText && text.empty()) {
      emptyText_ = true;  // the row is there, if only blank
      return;
    }
    if (column_ >= width_) {
      if (fields_.size() <= column_) {
        fields_.resize(column_ + 1);
        cells_.resize(column_ + 1);
      }
      for (std::size_t i = width_; i < column_; ++i) {
        fields_[i].clear();
        cells_[i] = SheetCell{};
      }
      width_ = column_ + 1;
    }
    fields_[column_] = std::move(text);
    cells_[column_] = std::move(cell);
  }

  const std::vector<std::string>& strings_;
  const StylesHandler& styles_;
  const XlsxReader::RecordHandler& handler_;
  bool date1904_;
  std::vector<std::string> fields_;
  std::vector<SheetCell> cells_;
  std::size_t row_ = 0;
  std::size_t width_ = 0;  // the row's cells up to its last with a value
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

void XMLCALL OnStart(void* data, const char* name, const char** attributes) {
  static_cast<XmlHandler*>(data)->Start(LocalName(name), attributes);
}
void XMLCALL OnEnd(void* data, const char* name) {
  static_cast<XmlHandler*>(data)->End(LocalName(name));
}
void XMLCALL OnText(void* data, const char* text, int length) {
  static_cast<XmlHandler*>(data)->Text({text, static_cast<std::size_t>(length)});
}

// A part's path from a relationship's target, relative to the folder of the part that has it.
std::string Resolve(std::string_view folder, std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string path(folder);
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    const std::size_t slash = path.empty() ? std::string::npos : path.rfind('/', path.size() - 2);
    path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  }
  return path + std::string(target);
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

std::string RelationshipsOf(std::string_view part) {
  return FolderOf(part) + "_rels/" + std::string(part.substr(FolderOf(part).size())) + ".rels";
}

}  // namespace

bool LooksLikeZip(std::string_view start) {
  return start.starts_with("PK\x03\x04");
}

bool LooksLikeCompoundDocument(std::string_view start) {
  return start.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

bool IsWorkbook(std::string_view name, std::string_view start) {
  if (LooksLikeZip(start)) return true;
  for (const std::string_view extension : {".xlsx", ".ods"}) {
    if (name.size() < extension.size()) continue;
    const std::string_view end = name.substr(name.size() - extension.size());
    if (std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        }))
      return true;
  }
  return false;
}

// The longest single token a part may hold: a cell's text is at most 32,767 characters, and its
// tags and attributes are short.
constexpr std::size_t kTokenAtMost = 1 << 20;

struct XlsxReader::Archive {
  zip_t* zip = nullptr;
  std::size_t budget = 0;  // what its parts may still unpack to
  std::size_t limit = 0;
  ~Archive() {
    if (zip) zip_discard(zip);
  }

  bool Has(const std::string& part) const { return zip_name_locate(zip, part.c_str(), 0) >= 0; }

  std::string BombMessage() const {
    return fmt::format(
        "its parts unpack to more than {} MiB ({} times the file's size, "
        "and at least {} MiB, are read): it is refused as a possible zip bomb",
        limit >> 20, kUnpackedPerPackedByte, kUnpackedAtLeast >> 20);
  }

  // Parses one part as a stream; false with the reason where it cannot be.
  bool Parse(const std::string& part, XmlHandler& handler, const bool& stopped,
             std::string& error) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip, part.c_str(), 0, &stat) != 0) {
      error = fmt::format("it has no part {}", part);
      return false;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      error = "it is encrypted; save it without a password";
      return false;
    }
    zip_file_t* file = zip_fopen(zip, part.c_str(), 0);
    if (!file) {
      error = fmt::format("its part {} cannot be unpacked: {}", part, zip_strerror(zip));
      return false;
    }
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, '|'), XML_ParserFree);
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    std::vector<char> buffer(1 << 16);
    std::size_t fed = 0;
    bool ok = true;
    while (ok && !stopped) {
      const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
      if (got < 0) {
        error = fmt::format("its part {} is damaged: {}", part, zip_file_strerror(file));
        ok = false;
        break;
      }
      const auto size = static_cast<std::size_t>(got);
      if (size > budget) {
        error = BombMessage();
        ok = false;
        break;
      }
      budget -= size;
      fed += size;
      if (XML_Parse(parser.get(), buffer.data(), static_cast<int>(size), size == 0) !=
          XML_STATUS_OK) {
        error = fmt::format("its part {} is not well-formed XML (line {}: {})", part,
                            XML_GetCurrentLineNumber(parser.get()),
                            XML_ErrorString(XML_GetErrorCode(parser.get())));
        ok = false;
      } else if (fed - static_cast<std::size_t>(XML_GetCurrentByteIndex(parser.get())) >
                 kTokenAtMost) {
        // The parser scans an unfinished token (a comment, a tag with its attributes) again
        // with every piece it is given, so a long one would cost its length squared.
        error = fmt::format(
            "its part {} holds one piece of XML (a comment, a tag or an attribute) longer than "
            "{} MiB, which no workbook needs: it is refused",
            part, kTokenAtMost >> 20);
        ok = false;
      }
      if (size == 0) break;
    }
    zip_fclose(file);
    return ok;
  }
};

namespace {

// Why a workbook whose archive could not be opened is not read, from libzip's error and the
// file's first bytes.
std::string NotReadable(zip_error_t* zipError, std::string_view start) {
  if (zip_error_code_zip(zipError) == ZIP_ER_NOZIP && start.starts_with("PK\x03\x04"))
    return "it is cut short: it begins as a zip archive, as a workbook does, but the archive's "
           "directory at its end is missing (was it copied or downloaded whole?)";
  if (zip_error_code_zip(zipError) == ZIP_ER_NOZIP)
    return "it is no workbook: its content is not a zip archive, as .xlsx and .ods files are "
           "(is it CSV under a workbook's name?)";
  return fmt::format("it is not a readable workbook: {}", zip_error_strerror(zipError));
}

}  // namespace

bool XlsxReader::ReadFile(const std::string& path, const std::string& sheet, std::string& error) {
  Archive archive;
  int code = 0;
  archive.zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive.zip) {
    char start[4];
    std::size_t got = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      got = std::fread(start, 1, sizeof start, file);
      std::fclose(file);
    }
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    error = NotReadable(&zipError, {start, got});
    zip_error_fini(&zipError);
    return false;
  }
  struct stat file;
  const std::size_t size =
      stat(path.c_str(), &file) == 0 ? static_cast<std::size_t>(file.st_size) : 0;
  archive.limit = std::max(kUnpackedAtLeast, size * kUnpackedPerPackedByte);
  archive.budget = archive.limit;
  return Read(archive, sheet, error);
}

bool XlsxReader::ReadBytes(std::string_view bytes, const std::string& sheet, std::string& error) {
  Archive archive;
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  if (source) archive.zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
  if (!archive.zip) {
    if (source) zip_source_free(source);
    error = NotReadable(&zipError, bytes.substr(0, 4));
    zip_error_fini(&zipError);
    return false;
  }
  zip_error_fini(&zipError);
  archive.limit = std::max(kUnpackedAtLeast, bytes.size() * kUnpackedPerPackedByte);
  archive.budget = archive.limit;
  return Read(archive, sheet, error);
}

bool XlsxReader::ReadOpenDocument(Archive& archive, const std::string& sheet, std::string& error) {
  OdsContent content(sheet, handler_, stopped_);
  if (!archive.Parse("content.xml", content, stopped_, error)) return false;
  sheetNames_ = content.SheetNames();
  if (content.TooLarge()) {
    error = fmt::format(
        "its table repeats its cells to more than {} of them: it is refused as "
        "a possible bomb",
        OdsContent::kMostCells);
    return false;
  }
  if (!content.Found()) {
    if (sheet.empty()) {
      error = "its spreadsheet has no table: is it an OpenDocument spreadsheet at all?";
    } else {
      std::string names;
      for (const std::string& name : sheetNames_)
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
      error = fmt::format("it has no worksheet named \"{}\"; it has {}", sheet, names);
    }
    return false;
  }
  sheetName_ = content.SheetName();
  return true;
}

bool XlsxReader::Read(Archive& archive, const std::string& sheet, std::string& error) {
  // an OpenDocument spreadsheet has its content in one part and no OOXML package relationships
  if (!archive.Has("_rels/.rels") && archive.Has("content.xml"))
    return ReadOpenDocument(archive, sheet, error);
  const bool never = false;
  RelationshipsHandler package;
  if (!archive.Parse("_rels/.rels", package, never, error)) return false;
  std::string workbook = package.TargetOfType("/officeDocument");
  if (workbook.empty()) {
    error = "it is not a spreadsheet: it names no workbook";
    return false;
  }
  workbook = Resolve("", workbook);
  WorkbookHandler sheets;
  RelationshipsHandler parts;
  if (!archive.Parse(workbook, sheets, never, error) ||
      !archive.Parse(RelationshipsOf(workbook), parts, never, error))
    return false;
  if (sheets.sheets.empty()) {
    error = "its workbook has no worksheet";
    return false;
  }
  for (const auto& [name, id] : sheets.sheets) sheetNames_.push_back(name);
  auto chosen = sheets.sheets.begin();
  if (!sheet.empty()) {
    while (chosen != sheets.sheets.end() && chosen->first != sheet) ++chosen;
    if (chosen == sheets.sheets.end()) {
      std::string names;
      for (const auto& [name, id] : sheets.sheets)
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
      error = fmt::format("it has no worksheet named \"{}\"; it has {}", sheet, names);
      return false;
    }
  }
  sheetName_ = chosen->first;
  const auto relation = parts.byId.find(chosen->second);
  if (relation == parts.byId.end()) {
    error = fmt::format("its worksheet \"{}\" has no part", sheetName_);
    return false;
  }
  const std::string folder = FolderOf(workbook);
  SharedStringsHandler strings(archive.budget);
  if (const std::string target = parts.TargetOfType("/sharedStrings"); !target.empty())
    if (const std::string part = Resolve(folder, target); archive.Has(part)) {
      if (!archive.Parse(part, strings, strings.exhausted, error)) return false;
      if (strings.exhausted) {
        error = archive.BombMessage();
        return false;
      }
    }
  StylesHandler styles;
  if (const std::string target = parts.TargetOfType("/styles"); !target.empty())
    if (const std::string part = Resolve(folder, target);
        archive.Has(part) && !archive.Parse(part, styles, never, error))
      return false;
  SheetHandler rows(strings.strings, styles, sheets.date1904, handler_);
  return archive.Parse(Resolve(folder, relation->second.target), rows, stopped_, error);
}

}  // namespace batch
